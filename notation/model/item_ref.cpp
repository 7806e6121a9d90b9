/*
 * Moves an ItemRef along a cell's doubly linked chain, searches the chain with item tests and
 * edits its contents. The head is found by following `prev` to its end, so whole-chain operations
 * work from whichever node the reference holds. StepTo and the named steps build on FindNext,
 * which sets the node only on a hit. The edits move items between nodes and leave the nodes in
 * place; just RemoveItem frees one.
 */
#include "notation/model/item_ref.h"

#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"

bool ItemRefNext(ItemRef& ref)
{
    if (ref.Node() == nullptr || ref.Node()->next == nullptr)
        return false;
    ref.SetNode(ref.Node()->next);
    return true;
}

bool ItemRefPrev(ItemRef& ref)
{
    if (ref.Node() == nullptr || ref.Node()->prev == nullptr)
        return false;
    ref.SetNode(ref.Node()->prev);
    return true;
}

bool ItemRefToHead(ItemRef& ref)
{
    CPT* head = ref.HeadNode();
    if (head == nullptr || head == ref.Node())
        return false;
    ref.SetNode(head);
    return true;
}

// Unlike the searches, this moves the reference even when it returns false. In a chain of three
// nodes, n = 5 stops on the tail with i = 2, and a negative n goes to the head.
bool ItemRefToIndex(ItemRef& ref, int n)
{
    CPT* node = ref.HeadNode();
    if (node == nullptr)
        return false;
    int i = 0;
    while (i < n && node->next != nullptr) {
        node = node->next;
        ++i;
    }
    ref.SetNode(node);
    return i == n;
}

int ItemRefIndex(const ItemRef& ref)
{
    int i = 0;
    for (const CPT* node = ref.Node(); node != nullptr && node->prev != nullptr; node = node->prev)
        ++i;
    return i;
}

CPT* ItemRef::HeadNode() const
{
    CPT* node = node_;
    while (node != nullptr && node->prev != nullptr)
        node = node->prev;
    return node;
}

int ItemRef::ChainLength() const
{
    int n = 0;
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next)
        ++n;
    return n;
}

bool ItemRef::ToTail()
{
    if (node_ == nullptr || node_->next == nullptr)
        return false;
    while (node_->next != nullptr)
        node_ = node_->next;
    return true;
}

// --- Searches --------------------------------------------------------------------------

bool ItemRef::Find(ItemTest test, int flags)
{
    return FindNext(*this, test, flags);
}

// `from` may be this same reference, as it is when Find calls: its node is read before `node_` is
// written.
bool ItemRef::FindNext(const ItemRef& from, ItemTest test, int flags)
{
    CPT* node = from.node_;
    if (node == nullptr || test == nullptr)
        return false;
    if (flags & 2)
        node = node->next;
    for (; node != nullptr; node = node->next) {
        if (test(&node->item.word)) {
            node_ = node;
            return true;
        }
    }
    return false;
}

bool ItemRef::StepTo(ItemTest test)
{
    ItemRef copy(HeadNode());
    if (!copy.Find(test, 0))
        return false;
    *this = copy;
    return true;
}

bool ItemRef::ChainHas(ItemTest test) const
{
    if (node_ == nullptr || test == nullptr)
        return false;
    if (test(&node_->item.word))
        return true;
    ItemRef copy(HeadNode());
    return copy.Find(test, 0);
}

bool ItemRef::ToMainItem()
{
    return StepTo(ItemIsTimedOrGrace);
}
bool ItemRef::ToFirstPitched()
{
    return StepTo(ItemIsPitched);
}
bool ItemRef::ToGrace()
{
    return StepTo(ItemIsGrace);
}
bool ItemRef::ToNoteOrGrace()
{
    return StepTo(ItemIsNoteOrGrace);
}
bool ItemRef::StepToBarline()
{
    return StepTo(ItemIsBarline);
}

// --- Changing the chain -------------------------------------------------------------------

void ItemRef::SwapItems(ItemRef& other)
{
    if (node_ == nullptr || other.node_ == nullptr || node_ == other.node_)
        return;
    const ITM held = node_->item;
    node_->item = other.node_->item;
    other.node_->item = held;
}

void ItemRef::RotateToTail()
{
    if (node_ == nullptr || node_->next == nullptr)
        return;
    const ITM moving = node_->item;
    // Each node takes its follower's item, so `moving` must hold the first one before it is
    // overwritten. Started at B in A B C D, the nodes end up holding A C D B.
    CPT* node = node_;
    for (; node->next != nullptr; node = node->next)
        node->item = node->next->item;
    node->item = moving;
}

int ItemRef::MoveZombiesToTail()
{
    CPT* tail = node_;
    if (tail == nullptr)
        return 0;
    while (tail->next != nullptr)
        tail = tail->next;
    int moved = 0;
    // Going backward, a rotation shifts only items that were already examined, so none is missed.
    // Z1 A Z2 B becomes Z1 A B Z2 and then A B Z2 Z1, which returns 2; a zombie already on the
    // tail is not counted.
    for (CPT* node = tail->prev; node != nullptr; node = node->prev) {
        if (ItemIsZombie(&node->item.word)) {
            ItemRef(node).RotateToTail();
            ++moved;
        }
    }
    return moved;
}

bool ItemRef::RemoveItem(int zombieFlags)
{
    if (node_ == nullptr)
        return false;
    // The head node is the cell itself and has to survive, so its follower gives up its item and
    // is freed in its place.
    if (node_->prev == nullptr) {
        CPT* follower = node_->next;
        if (follower == nullptr) {
            ZombifyItem(&node_->item.word, zombieFlags);
            return false;
        }
        node_->item = follower->item;
        delete follower;
        return true;
    }
    CPT* old = node_;
    node_ = node_->prev;
    delete old;
    return true;
}

bool ItemRef::IsLinked() const
{
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (node->next != nullptr && node->next->prev != node)
            return false;
    }
    return true;
}
