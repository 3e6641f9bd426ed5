/*
 * Keeps an operation's reference count and its one completion slot, which counts as filled while
 * the completion pointer is not null. Invoking and cancelling both empty the slot before calling
 * out, so whichever comes first leaves the other nothing to do.
 */
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

AsyncOperation::AsyncOperation()
    : m_RefCount(1), m_MemoryLabel(MemoryLabel::NewDelete), m_CompletionCallback(nullptr), m_CleanupCallback(nullptr),
      m_UserData(nullptr)
{
}

AsyncOperation::~AsyncOperation()
{
    CancelCompletionCallback();
}

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call gave up the last
    // reference, and just one thread can see it.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        DeleteWithLabel(this, m_MemoryLabel);
}

void AsyncOperation::SetCompletionCallback(const CompletionCallback completion, Object* target, void* userData,
                                           const CleanupCallback cleanup)
{
    m_CompletionCallback = completion;
    m_Target = PPtr<Object>(target);
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    // Consumed before the calls: a callback that reaches this operation again
    // (or sets a new callback on it) does not disturb the one running.
    const CompletionCallback completion = m_CompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    const PPtr<Object> target = m_Target;
    m_CompletionCallback = nullptr;

    // Resolved only now: a target that is gone skips the completion, but the cleanup below still
    // gets userData.
    if (Object* object = target)
        completion(object, userData);
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::CancelCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    m_CompletionCallback = nullptr;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
}
