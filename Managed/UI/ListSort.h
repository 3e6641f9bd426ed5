#pragma once

#include <cstdint>
#include <utility>

#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozEngine::UI
{
// The toolkit's in-place, unstable list sort: a heap sort whose elements only
// ever swap, so it stays inside the list and loses no element whatever the
// comparison answers or raises.
template <class T>
void SortItems(T* const items, const int32_t count, System::Comparison<T>* comparison)
{
    NullCheck(comparison);
    const auto siftDown = [items, comparison](int32_t root, const int32_t end)
    {
        for (int32_t child = 2 * root + 1; child < end; child = 2 * root + 1)
        {
            if (child + 1 < end && comparison->Invoke(items[child], items[child + 1]) < 0)
                ++child;
            if (comparison->Invoke(items[root], items[child]) >= 0)
                return;
            std::swap(items[root], items[child]);
            root = child;
        }
    };
    for (int32_t start = count / 2 - 1; start >= 0; --start)
        siftDown(start, count);
    for (int32_t end = count - 1; end > 0; --end)
    {
        std::swap(items[0], items[end]);
        siftDown(0, end);
    }
}

template <class T>
void SortList(System::Collections::Generic::List<T>* list, System::Comparison<T>* comparison)
{
    SortItems(NullCheck(list)->GetItems()->Data(), list->get_Count(), comparison);
}
} // namespace DerozEngine::UI
