// An ordered list of pointers with an optional free-item callback.
#pragma once

#include <cstddef>
#include <vector>

namespace zudivada {

// Ordered list of pointers. When a free-item callback is set the list owns
// its items: clearing (and destroying) the list calls the callback for every
// item before emptying it. Not thread-safe.
template<class T> class TPointerList {
public:
    using FreeItem = void (*)(T*);

    explicit TPointerList(FreeItem freeItem = nullptr)
        : freeItem_(freeItem)
    {
    }
    ~TPointerList() { Clear(); }
    TPointerList(const TPointerList&) = delete;
    TPointerList& operator=(const TPointerList&) = delete;

    // Appends item. An owning list frees the item when appending fails.
    void Add(T* item)
    {
        try {
            items_.push_back(item);
        } catch (...) {
            if (freeItem_ != nullptr)
                freeItem_(item);
            throw;
        }
    }

    int Count() const { return static_cast<int>(items_.size()); }

    // Item i, or null when i is out of range.
    T* Item(int i) const { return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)] : nullptr; }

    void Clear()
    {
        if (freeItem_ != nullptr)
            for (T* item : items_)
                freeItem_(item);
        items_.clear();
    }

private:
    FreeItem freeItem_;
    std::vector<T*> items_;
};

// Free-item callback of lists that own objects created with new.
template<class T> void DeleteListItem(T* item)
{
    delete item;
}

} // namespace zudivada
