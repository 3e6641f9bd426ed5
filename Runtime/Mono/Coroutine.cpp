#include "Runtime/Mono/Coroutine.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

namespace
{
// Delayed-call modes of the waits: the dynamic pass of the next frame, the
// fixed pass, the end-of-frame pass.
constexpr int kCoroutineNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;
constexpr int kCoroutineFixedMode = kRunFixedFrameRate;
constexpr int kCoroutineEndOfFrameMode = kEndOfFrame;
constexpr int kStaticFieldFlag = 0x10;

// The value of the first instance field (WaitForSeconds' seconds); 0 when the
// class has none of that size.
float ReadFirstInstanceFloat(ScriptingObject object)
{
    ScriptingClass const klass = ScriptingObjectGetClass(object);
    const int count = ScriptingClassGetFieldCount(klass);
    for (int index = 0; index < count; ++index)
    {
        ScriptingField const field = ScriptingClassGetField(klass, index);
        if ((ScriptingFieldGetFlags(field) & kStaticFieldFlag) != 0)
            continue;
        float value = 0.0f;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + ScriptingFieldGetOffset(field), sizeof(value));
        return value;
    }
    return 0.0f;
}

// The native pointer in the first instance field (m_Ptr); null for a class
// without one.
void* ReadNativePointerField(ScriptingObject object)
{
    if (object == nullptr)
        return nullptr;
    ScriptingField const field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(object));
    if (field == nullptr)
        return nullptr;
    void* pointer = nullptr;
    std::memcpy(&pointer, reinterpret_cast<const uint8_t*>(object) + ScriptingFieldGetOffset(field), sizeof(pointer));
    return pointer;
}

bool IsInstanceOf(ScriptingClass klass, ScriptingClass base)
{
    // The waits are yielded as themselves far more often than as subclasses.
    return base != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

// The three waits, in the order HandleYieldedValue tests them.
enum class WaitKind : uint8_t
{
    kSeconds,
    kFixedUpdate,
    kEndOfFrame,
    kOther,
};

// Which wait an object of the class counts as. A routine yields the same
// class step after step: the last class's answer is kept while every class's
// parents and the core classes (the layout epoch) are unchanged.
[[gnu::always_inline]] inline WaitKind ClassifyWait(ScriptingClass const klass)
{
    struct Remembered
    {
        ScriptingClass klass;
        uint32_t epoch;
        WaitKind kind;
    };
    static thread_local Remembered remembered{};
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    if (remembered.klass == klass && remembered.epoch == epoch) [[likely]]
        return remembered.kind;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    WaitKind kind = WaitKind::kOther;
    if (IsInstanceOf(klass, core.waitForSeconds))
        kind = WaitKind::kSeconds;
    else if (IsInstanceOf(klass, core.waitForFixedUpdate))
        kind = WaitKind::kFixedUpdate;
    else if (IsInstanceOf(klass, core.waitForEndOfFrame))
        kind = WaitKind::kEndOfFrame;
    remembered = Remembered{klass, epoch, kind};
    return kind;
}

// The helper whose invocation a native iterator's step makes inline, or null
// when the step goes through the invokers. Kept under the layout epoch, which
// the core table's builds and every method registration advance.
[[gnu::always_inline]] inline const ManagedMethod* InlineStepHelper()
{
    struct Kept
    {
        const ManagedMethod* helper;
        uint32_t epoch;
    };
    static thread_local Kept kept{};
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    if (kept.epoch == epoch) [[likely]]
        return kept.helper;
    const ScriptingMethod invokeMoveNext = GetCoreScriptingClasses().setupCoroutineInvokeMoveNext;
    const ManagedMethod* const helper = invokeMoveNext.method;
    const bool inlineStep = helper != nullptr && helper->stepsEnumerator && invokeMoveNext.extra == nullptr;
    kept = Kept{inlineStep ? helper : nullptr, epoch};
    return kept.helper;
}

int32_t BehaviourInstanceID(const MonoBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}
} // namespace

void CoroutineListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

void CoroutineListNode::PushBack(CoroutineListNode& node)
{
    node.RemoveFromList();
    node.previous = previous;
    node.next = this;
    previous->next = &node;
    previous = &node;
}

const char* Coroutine::GetMethodName() const
{
    return m_CoroutineMethod.IsNull() ? "" : ScriptingMethodGetName(m_CoroutineMethod);
}

// Inlined in the step: a native iterator's step is the common one.
[[gnu::always_inline]] inline void Coroutine::InvokeMoveNext(ScriptingException* exception, bool* keepLooping)
{
    *keepLooping = false;
    const ManagedMethod* const helper = m_NativeIterator != nullptr ? InlineStepHelper() : nullptr;
    if (helper != nullptr)
    {
        // What the helper's invocation does for a native iterator, inline: its
        // frame, the iterator's step and the exception boundary.
        const int32_t contextInstanceID = BehaviourInstanceID(m_Behaviour);
        *exception = nullptr;
        try
        {
            const ManagedCallFrameScope frame(helper);
            *keepLooping = m_NativeIterator->MoveNext();
        }
        catch (const AotExceptionWrapper& wrapper)
        {
            *exception = wrapper.GetException();
            LogScriptingException(*exception, contextInstanceID, "");
        }
        return;
    }
    InvokeMoveNextThroughInvokers(GetCoreScriptingClasses().setupCoroutineInvokeMoveNext, exception, keepLooping);
}

void Coroutine::InvokeMoveNextThroughInvokers(const ScriptingMethod invokeMoveNext, ScriptingException* exception,
                                              bool* keepLooping)
{
    if (invokeMoveNext.IsNull())
    {
        // An engine API without the helper: MoveNext directly.
        ScriptingInvocation invocation(m_MoveNext);
        invocation.target = m_CoroutineEnumerator;
        invocation.contextInstanceID = BehaviourInstanceID(m_Behaviour);
        *keepLooping = invocation.InvokeReturningBool(exception);
        return;
    }
    ScriptingInvocation invocation(invokeMoveNext);
    invocation.contextInstanceID = BehaviourInstanceID(m_Behaviour);
    invocation.AddObject(m_CoroutineEnumerator);
    invocation.AddIntPtr(keepLooping);
    invocation.Invoke(exception);
}

[[gnu::always_inline]] inline void Coroutine::ScheduleContinuation(const int mode)
{
    DelayedCallManager* const delayedCalls = GetDelayedCallManager();
    if (delayedCalls == nullptr || m_Behaviour == nullptr)
    {
        Release(this);
        return;
    }
    delayedCalls->CallWithoutDelay(&ContinueCallback, m_Behaviour->GetInstanceID(), this, &Release, mode, nullptr,
                                   &ContinueAndRelease);
}

// The waits a routine yields step after step stay in the caller; the rest go out of line.
[[gnu::always_inline]] inline void Coroutine::HandleYieldedValue(ScriptingObject value)
{
    ScriptingClass const klass = value->GetManagedClass();
    switch (ClassifyWait(klass))
    {
    case WaitKind::kSeconds:
        ++m_RefCount;
        ScheduleContinuation(kCoroutineNextFrameMode, ReadFirstInstanceFloat(value));
        return;
    case WaitKind::kFixedUpdate:
        ++m_RefCount;
        ScheduleContinuation(kCoroutineFixedMode);
        return;
    case WaitKind::kEndOfFrame:
        ++m_RefCount;
        ScheduleContinuation(kCoroutineEndOfFrameMode, -1.0f);
        return;
    case WaitKind::kOther:
        break;
    }
    HandleOtherYieldedValue(value, klass);
}

[[gnu::always_inline]] inline void Coroutine::ProcessCurrent()
{
    if (m_NativeIterator != nullptr)
    {
        // The iterator's own getter only reads the value (no frame sees it).
        ScriptingObject const current = m_NativeIterator->get_Current();
        if (current != nullptr)
            HandleYieldedValue(current);
        else
        {
            ++m_RefCount;
            ScheduleContinuation(kCoroutineNextFrameMode);
        }
        return;
    }
    ProcessCurrentThroughInvoker();
}

void Coroutine::ProcessCurrentThroughInvoker()
{
    ScriptingInvocation invocation(m_Current);
    invocation.target = m_CoroutineEnumerator;
    invocation.contextInstanceID = BehaviourInstanceID(m_Behaviour);
    ScriptingException exception = nullptr;
    ScriptingObject const current = invocation.Invoke(&exception);
    if (exception != nullptr)
        return;
    if (current != nullptr)
    {
        HandleYieldedValue(current);
        return;
    }
    ++m_RefCount;
    ScheduleContinuation(kCoroutineNextFrameMode);
}

[[gnu::always_inline]] inline void Coroutine::AfterStep(const bool keepLooping)
{
    if (!keepLooping)
    {
        Coroutine* const waiter = m_ContinueWhenFinished;
        if (waiter == nullptr)
            return;
        waiter->m_WaitingFor = nullptr;
        m_ContinueWhenFinished = nullptr;
        if (waiter->m_Behaviour != nullptr)
            Run(waiter);
        Release(waiter);
        return;
    }

    if (m_Behaviour != nullptr)
        ProcessCurrent();
}

void Coroutine::Run(Coroutine* coroutine)
{
    ++coroutine->m_RefCount;
    ScriptingException exception = nullptr;
    bool keepLooping = false;
    coroutine->InvokeMoveNext(&exception, &keepLooping);

    const int heldBefore = coroutine->m_RefCount;
    Release(coroutine);
    // Nothing else held it (the record may be gone now), or the step raised.
    if (heldBefore == 1 || exception != nullptr)
        return;
    coroutine->AfterStep(keepLooping);
}

int Coroutine::ContinueAndRelease(Object* object, void* userData)
{
    Coroutine* const coroutine = static_cast<Coroutine*>(userData);
    // The manager steps live objects only: a stopped coroutine's (null) behaviour differs too.
    if (object != coroutine->m_Behaviour) [[unlikely]]
    {
        ContinueCallback(object, userData);
        Release(coroutine);
        return 0;
    }
    // The delayed call's reference holds the record through the step, and
    // with it the native iterator and its frame (they go only with the last
    // reference).
    void* const iteratorFrame = coroutine->m_NativeFrame;
    const ManagedMethod* const helper = iteratorFrame != nullptr ? InlineStepHelper() : nullptr;
    if (helper == nullptr) [[unlikely]]
        return ContinueThroughInvokers(coroutine);
    // InvokeMoveNext's inline step, for the behaviour called for.
    const int32_t contextInstanceID = object->GetInstanceID();
    bool keepLooping;
    ScriptingObject current = nullptr;
    try
    {
        const ManagedCallFrameScope frame(helper);
        keepLooping = ManagedIteratorEnumerator::AdvanceFrame(iteratorFrame, current);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        LogScriptingException(wrapper.GetException(), contextInstanceID, "");
        coroutine->EndStep(false, false);
        return 0;
    }
    // The next frame or physics step: the manager schedules the next
    // continuation, which takes the reference over (the behaviour is still
    // the object it was called for).
    if (keepLooping && coroutine->m_Behaviour != nullptr)
    {
        if (current == nullptr)
            return kCoroutineNextFrameMode;
        // A yielded wait is constructed: its class is the one its monitor word keeps.
        if (ClassifyWait(current->GetManagedClassCached()) == WaitKind::kFixedUpdate)
            return kCoroutineFixedMode;
    }
    coroutine->EndStep(true, keepLooping);
    return 0;
}

int Coroutine::ContinueThroughInvokers(Coroutine* const coroutine)
{
    ScriptingException exception = nullptr;
    bool keepLooping = false;
    coroutine->InvokeMoveNext(&exception, &keepLooping);
    if (exception == nullptr && keepLooping && coroutine->m_Behaviour != nullptr &&
        coroutine->m_NativeIterator != nullptr)
    {
        ScriptingObject const current = coroutine->m_NativeIterator->get_Current();
        if (current == nullptr)
            return kCoroutineNextFrameMode;
        if (ClassifyWait(current->GetManagedClassCached()) == WaitKind::kFixedUpdate)
            return kCoroutineFixedMode;
    }
    coroutine->EndStep(exception == nullptr, keepLooping);
    return 0;
}

void Coroutine::EndStep(const bool raisedNothing, const bool keepLooping)
{
    if (raisedNothing)
        AfterStep(keepLooping);
    Release(this);
}

void Coroutine::ScheduleContinuation(const int mode, const float delay)
{
    DelayedCallManager* const delayedCalls = GetDelayedCallManager();
    if (delayedCalls == nullptr || m_Behaviour == nullptr)
    {
        // No pass would ever run it: the wait's reference goes at once.
        Release(this);
        return;
    }
    delayedCalls->CallDelayed(&ContinueCallback, m_Behaviour->GetInstanceID(), this, &Release, mode, delay, 0.0f);
}

void Coroutine::HandleOtherYieldedValue(ScriptingObject value, ScriptingClass const klass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    if (common != nullptr && IsInstanceOf(klass, common->iEnumerator))
    {
        ++m_RefCount;
        Coroutine* const child = m_Behaviour->CreateCoroutine(value, ScriptingMethod{});
        if (child != nullptr)
        {
            child->m_ContinueWhenFinished = this;
            m_WaitingFor = child;
            return;
        }
        // The child ended in its first step: resume next frame on the
        // reference already taken.
        ScheduleContinuation(kCoroutineNextFrameMode);
        return;
    }

    if (IsInstanceOf(klass, core.coroutine))
    {
        Coroutine* const awaited = FromManaged(value);
        if (awaited == nullptr || awaited->m_DoneRunning)
        {
            // A new step within this call; the current step's reference keeps
            // this record alive meanwhile.
            ContinueCallback(m_Behaviour, this);
            return;
        }
        if (awaited->m_ContinueWhenFinished != nullptr)
        {
            LogMessageString("Another coroutine is already waiting for this coroutine!\n"
                             "Currently only one coroutine can wait for another coroutine!",
                             kLogModeMessage, __LINE__, BehaviourInstanceID(m_Behaviour));
            return;
        }
        ++m_RefCount;
        awaited->m_ContinueWhenFinished = this;
        m_WaitingFor = awaited;
        return;
    }

    ++m_RefCount;
    if (IsInstanceOf(klass, core.asyncOperation))
    {
        AsyncOperation* const operation = static_cast<AsyncOperation*>(ReadNativePointerField(value));
        if (operation != nullptr && !operation->IsDone())
        {
            if (!operation->HasCompletionCallback())
            {
                operation->SetCompletionCallback(&ContinueCallback, m_Behaviour, this, &Release);
                operation->Retain();
                if (m_AsyncOperation != nullptr)
                    m_AsyncOperation->Release();
                m_AsyncOperation = operation;
                return;
            }
            ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                              "asynchronous operation can only be yielded once.",
                              BehaviourInstanceID(m_Behaviour));
        }
    }
    ScheduleContinuation(kCoroutineNextFrameMode);
}

void Coroutine::ContinueCallback(Object* object, void* userData)
{
    Coroutine* const coroutine = static_cast<Coroutine*>(userData);
    ErrorAndReturnIf(coroutine->m_Behaviour == nullptr || object != coroutine->m_Behaviour,
                     "Coroutine continue failure");
    Run(coroutine);
}

void Coroutine::Release(void* userData)
{
    Coroutine* const coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;

    coroutine->m_DoneRunning = true;
    if (Coroutine* const waiter = coroutine->m_ContinueWhenFinished)
    {
        coroutine->m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        Release(waiter);
    }
    if (Coroutine* const awaited = coroutine->m_WaitingFor)
    {
        coroutine->m_WaitingFor = nullptr;
        awaited->m_ContinueWhenFinished = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* const operation = coroutine->m_AsyncOperation)
    {
        coroutine->m_AsyncOperation = nullptr;
        // This release may be the operation's own cleanup: clearing the
        // callback then finds nothing to clean up.
        operation->SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    if (coroutine->m_CoroutineEnumeratorHandle != kScriptingGCHandleNone)
    {
        ScriptingGCHandleFree(coroutine->m_CoroutineEnumeratorHandle);
        coroutine->m_CoroutineEnumeratorHandle = kScriptingGCHandleNone;
    }
    coroutine->m_CoroutineEnumerator = nullptr;
    coroutine->m_NativeIterator = nullptr;
    coroutine->m_NativeFrame = nullptr;
    if (!coroutine->m_IsReferencedByManaged)
        coroutine->Free();
}

void Coroutine::Stop(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (Coroutine* const awaited = coroutine->m_WaitingFor)
    {
        awaited->m_ContinueWhenFinished = nullptr;
        coroutine->m_WaitingFor = nullptr;
        Release(coroutine);
        return;
    }
    if (AsyncOperation* const operation = coroutine->m_AsyncOperation)
    {
        // The operation's callback would step a stopped coroutine: it goes,
        // and its cleanup drops the reference the wait held.
        coroutine->m_AsyncOperation = nullptr;
        operation->CancelCompletionCallback();
        operation->Release();
    }
}

ScriptingObject Coroutine::CreateManagedCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    ScriptingClass const klass = GetCoreScriptingClasses().coroutine;
    ScriptingField const field = klass != nullptr ? ScriptingClassGetNativePointerField(klass) : nullptr;
    ScriptingObject const managed = field != nullptr ? ScriptingObjectNew(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    coroutine->m_IsReferencedByManaged = true;
    void* const address = coroutine;
    std::memcpy(reinterpret_cast<uint8_t*>(managed) + ScriptingFieldGetOffset(field), &address, sizeof(address));
    return managed;
}

Coroutine* Coroutine::FromManaged(ScriptingObject managedCoroutine)
{
    return static_cast<Coroutine*>(ReadNativePointerField(managedCoroutine));
}

void Coroutine::ReleaseFromManaged(Coroutine* coroutine)
{
    if (coroutine == nullptr || !coroutine->m_IsReferencedByManaged)
        return;
    if (coroutine->m_RefCount > 0)
    {
        coroutine->m_IsReferencedByManaged = false;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    coroutine->Free();
}

namespace
{
// Freed records, kept on the main thread for the coroutines started next: a
// frame that starts about as many as it ends allocates none.
constexpr int kKeptRecords = 256;
void* s_KeptRecords[kKeptRecords];
int s_KeptRecordCount = 0;
} // namespace

Coroutine* Coroutine::New()
{
    void* memory = nullptr;
    if (s_KeptRecordCount > 0 && Thread::CurrentThreadIsMainThread())
        memory = s_KeptRecords[--s_KeptRecordCount];
    else
        memory =
            NewWithLabel(sizeof(Coroutine), MemoryLabel::Mono,
                         alignof(Coroutine) > kDefaultMemoryAlignment ? alignof(Coroutine) : kDefaultMemoryAlignment,
                         __FILE__, __LINE__);
    return memory != nullptr ? ::new (memory) Coroutine() : nullptr;
}

void Coroutine::ReleaseKeptRecords()
{
    while (s_KeptRecordCount > 0)
        DeleteWithLabel(s_KeptRecords[--s_KeptRecordCount], MemoryLabel::Mono);
}

void Coroutine::Free()
{
    static_assert(std::is_trivially_destructible_v<Coroutine>);
    if (s_KeptRecordCount < kKeptRecords && Thread::CurrentThreadIsMainThread())
        s_KeptRecords[s_KeptRecordCount++] = this;
    else
        DeleteWithLabel(static_cast<void*>(this), MemoryLabel::Mono);
}

bool CoroutineHasMethodName(void* callUserData, void* methodName)
{
    const Coroutine* const coroutine = static_cast<const Coroutine*>(callUserData);
    return std::strcmp(coroutine->GetMethodName(), static_cast<const char*>(methodName)) == 0;
}

bool CoroutineHasEnumerator(void* callUserData, void* enumerator)
{
    return static_cast<const Coroutine*>(callUserData)->m_CoroutineEnumerator == enumerator;
}

bool CoroutineIs(void* callUserData, void* coroutine)
{
    return callUserData == coroutine;
}
