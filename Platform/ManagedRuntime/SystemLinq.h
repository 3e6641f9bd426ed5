#pragma once

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"

// What First raises when nothing matches.
[[noreturn]] inline void ThrowNoMatchingElement()
{
    ThrowInvalidOperationException("Sequence contains no matching element");
}

// The class library's Enumerable.First(predicate) over arrays and lists: the
// first element that matches; none raises InvalidOperationException, a null
// source ArgumentNullException.
template <class T, class Predicate>
T EnumerableFirst(System::ArrayOf<T>* source, Predicate predicate)
{
    if (source == nullptr)
        ThrowArgumentNullException("source");
    for (int32_t index = 0; index < source->Length(); ++index)
    {
        if (predicate(source->Data()[index]))
            return source->Data()[index];
    }
    ThrowNoMatchingElement();
}

template <class T, class Predicate>
T EnumerableFirst(System::Collections::Generic::List<T>* source, Predicate predicate)
{
    if (source == nullptr)
        ThrowArgumentNullException("source");
    for (int32_t index = 0; index < source->get_Count(); ++index)
    {
        if (predicate(source->get_Item(index)))
            return source->get_Item(index);
    }
    ThrowNoMatchingElement();
}
