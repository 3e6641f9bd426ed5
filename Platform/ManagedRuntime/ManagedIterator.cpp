#include "Platform/ManagedRuntime/ManagedIterator.h"

#include "Platform/ManagedRuntime/ManagedException.h"

std::coroutine_handle<ManagedIteratorPromise> ManagedIteratorEnumerator::GetHandle() const
{
    return std::coroutine_handle<ManagedIteratorPromise>::from_address(m_Frame);
}

bool ManagedIteratorEnumerator::IsFinished() const
{
    return m_Frame == nullptr || GetHandle().done();
}

bool ManagedIteratorEnumerator::MoveNext()
{
    if (IsFinished())
        return false;
    GetHandle().resume();
    return !GetHandle().done();
}

System::Object* ManagedIteratorEnumerator::get_Current()
{
    return m_Frame != nullptr ? GetHandle().promise().m_Current : nullptr;
}

void ManagedIteratorEnumerator::Reset()
{
    ThrowNotSupportedException();
}
