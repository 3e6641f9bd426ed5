#include "Platform/ManagedRuntime/ManagedIterator.h"

#include "Platform/ManagedRuntime/ManagedException.h"

void ManagedIteratorEnumerator::Reset()
{
    ThrowNotSupportedException();
}
