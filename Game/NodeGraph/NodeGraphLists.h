#pragma once

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozGame
{
// A new empty List<T> with its managed constructor run.
template <class T>
System::Collections::Generic::List<T>* NewEmptyList()
{
    System::Collections::Generic::List<T>* const list = ManagedNew<System::Collections::Generic::List<T>>();
    list->Construct();
    return list;
}
} // namespace DerozGame
