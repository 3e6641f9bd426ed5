#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// The base of operations that run over several frames and that scripts can
// watch (loads, scene loads, asset-bundle loads, platform requests). Holders
// share it by reference count; the last Release destroys it and frees it
// under the label Create made it with. One completion
// callback fires once when the owner reports the operation finished. The
// count may change on any thread; the callback fields belong to the main
// thread.
class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* target, void* userData);
    using CleanupCallback = void (*)(void* userData);

    // Makes an operation under its owner's label; the caller holds the first
    // reference. Null only when the allocation failed (already reported).
    template <typename T, typename... Arguments>
    static T* Create(const MemoryLabelAtSite label, Arguments&&... arguments)
    {
        T* const operation = NewWithLabel<T>(label, static_cast<Arguments&&>(arguments)...);
        if (operation != nullptr)
            static_cast<AsyncOperation*>(operation)->m_MemoryLabel = label.label;
        return operation;
    }

    // The last Release frees under the label Create recorded, so a plain new
    // would be freed through the wrong path: it does not compile.
    static void* operator new(size_t) = delete;
    static void* operator new[](size_t) = delete;

    AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    // A callback still set is cleaned up here, so a waiter's userData is never lost.
    virtual ~AsyncOperation();

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    virtual void SetPriority(int32_t priority) { (void)priority; }
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool allow) { (void)allow; }
    // The work step, run on the loading thread.
    virtual void Perform() = 0;

    void Retain();
    // Destroys the operation when the count reaches 0.
    void Release();
    int32_t GetReferenceCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Four nulls clear the callback.
    void SetCompletionCallback(CompletionCallback completion, Object* target, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Calls the completion callback (when its target still exists), then the cleanup; once.
    void InvokeCompletionCallback();
    // Runs only the cleanup of a callback that will not be delivered; once.
    void CancelCompletionCallback();

private:
    std::atomic<int32_t> m_RefCount;
    MemoryLabel m_MemoryLabel;
    CompletionCallback m_CompletionCallback;
    CleanupCallback m_CleanupCallback;
    void* m_UserData;
    PPtr<Object> m_Target;
};
