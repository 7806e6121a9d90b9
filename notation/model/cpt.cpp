/*
 * Keeps the doubly linked chain of items behind a cell: unlinking, appending, replacing, deleting
 * and copying. Both directions must agree after each change, because a node's destructor repairs
 * its neighbours through these links.
 */
#include "notation/model/cpt.h"

void CPT::Unlink()
{
    if (prev != nullptr)
        prev->next = next;
    if (next != nullptr)
        next->prev = prev;
    // Clearing the links makes a second call harmless, such as the one from the destructor.
    prev = nullptr;
    next = nullptr;
}

void CPT::DeleteChain()
{
    CPT* node = next;
    next = nullptr;
    while (node != nullptr) {
        // The successor is saved and the links cleared before `delete`, so the destructor finds no
        // neighbours to rewrite.
        CPT* following = node->next;
        node->next = nullptr;
        node->prev = nullptr;
        delete node;
        node = following;
    }
}

// The old chain is deleted first, so `chain` must not be part of it.
void CPT::SetChain(CPT* chain)
{
    DeleteChain();
    next = chain;
    if (chain != nullptr)
        chain->prev = this;
}

CPT* CPT::AppendItem(const ITM& source)
{
    CPT* last = this;
    while (last->next != nullptr)
        last = last->next;
    CPT* node = new CPT(source);
    node->prev = last;
    last->next = node;
    return node;
}

CPT* CPT::CloneChain() const
{
    if (next == nullptr)
        return nullptr;
    CPT* first = new CPT(next->item);
    CPT* last = first;
    try {
        for (const CPT* node = next->next; node != nullptr; node = node->next) {
            CPT* copy = new CPT(node->item);
            copy->prev = last;
            last->next = copy;
            last = copy;
        }
    } catch (...) {
        // Free the partial copy and pass the failure on.
        CPT holder;
        holder.SetChain(first);
        throw;
    }
    return first;
}
