#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;
class ManagedIteratorEnumerator;
class MonoBehaviour;
class Object;

// Links of a behaviour's coroutine list. The list root is a node of its own,
// circular; a node whose previous link is null is in no list.
struct CoroutineListNode
{
    CoroutineListNode* previous;
    CoroutineListNode* next;

    bool IsInList() const { return previous != nullptr; }
    // Unlinks the node when it is in a list.
    void RemoveFromList();
    // Appends node before this root.
    void PushBack(CoroutineListNode& node);
    bool IsEmptyRoot() const { return next == this; }
    void InitRoot()
    {
        previous = this;
        next = this;
    }
};

// One running script coroutine: the enumerator the engine steps and the wait
// that suspends it. Every pending reason to resume holds one reference (a
// delayed-call entry, a parent's link from its child, an operation's
// completion callback); a step holds one while it runs, the creating call one
// until it returns. At 0 the coroutine is over: it leaves its list, its
// enumerator handle is freed, and the record is freed unless a managed
// DerozEngine.Coroutine still points at it (its finalizer frees it then).
// Records are freed only on the main thread and never while in a list.
class Coroutine : public CoroutineListNode
{
public:
    ScriptingObject m_CoroutineEnumerator;
    ScriptingGCHandle m_CoroutineEnumeratorHandle;
    // The script method that made the enumerator; null when started from an
    // enumerator. Its second word travels with it.
    ScriptingMethod m_CoroutineMethod;
    ScriptingMethod m_MoveNext;
    ScriptingMethod m_Current;
    // The enumerator as a native iterator whose m_Current is its own getter
    // (see ManagedIteratorOf), or null: its steps then skip the invokers.
    ManagedIteratorEnumerator* m_NativeIterator;
    // Its frame (see GetFrame), null without one: a step reads it here, next
    // to the behaviour, and leaves the iterator unread.
    void* m_NativeFrame;
    // Null once the coroutine was stopped.
    MonoBehaviour* m_Behaviour;
    int m_RefCount;
    bool m_IsReferencedByManaged;
    bool m_DoneRunning;
    // The coroutine waiting for this one, and the one this one waits for.
    Coroutine* m_ContinueWhenFinished;
    Coroutine* m_WaitingFor;
    // The operation this one waits for; a reference to it is held.
    AsyncOperation* m_AsyncOperation;

    // One step: MoveNext, then the wait for the value it yielded.
    static void Run(Coroutine* coroutine);
    // The delayed-call and completion callback: steps the coroutine when the
    // object is still its behaviour.
    static void ContinueCallback(Object* object, void* userData);
    // ContinueCallback, then Release, in one: the delayed call's reference
    // serves the step and goes on to the next continuation the step schedules,
    // or to the one it answers (the mode of a continuation without delay for
    // the delayed-call manager to schedule; 0 for none).
    static int ContinueAndRelease(Object* object, void* userData);
    // Drops one reference; the last one ends the coroutine.
    static void Release(void* userData);
    // Takes the coroutine out of its behaviour and drops the wait it held.
    // The caller has cancelled its delayed continuations first.
    static void Stop(Coroutine* coroutine);

    // A DerozEngine.Coroutine for the record (null for null); the record is
    // then freed only through ReleaseFromManaged.
    static ScriptingObject CreateManagedCoroutine(Coroutine* coroutine);
    // The managed handle's finalizer.
    static void ReleaseFromManaged(Coroutine* coroutine);
    // The record a DerozEngine.Coroutine points at; null for null.
    static Coroutine* FromManaged(ScriptingObject managedCoroutine);

    // The method name, empty without a method.
    const char* GetMethodName() const;

    // A zeroed record; null when the allocation failed.
    static Coroutine* New();
    // Frees the records kept for reuse; the scripting runtime's cleanup calls it last.
    static void ReleaseKeptRecords();

private:
    void InvokeMoveNext(ScriptingException* exception, bool* keepLooping);
    // What a step that raised nothing does after it: the waiter's step once
    // this one is done, else the wait for the value yielded.
    void AfterStep(bool keepLooping);
    // ContinueAndRelease's step of an enumerator it does not step inline.
    [[gnu::noinline]] static int ContinueThroughInvokers(Coroutine* coroutine);
    // The end of a step ContinueAndRelease schedules nothing for: AfterStep
    // unless the step raised, then the step's reference goes.
    [[gnu::noinline]] void EndStep(bool raisedNothing, bool keepLooping);
    // The steps of enumerators that are not native iterators.
    void InvokeMoveNextThroughInvokers(ScriptingMethod invokeMoveNext, ScriptingException* exception,
                                       bool* keepLooping);
    void ProcessCurrent();
    void ProcessCurrentThroughInvoker();
    void HandleYieldedValue(ScriptingObject value);
    // The values that are not one of the three waits.
    void HandleOtherYieldedValue(ScriptingObject value, ScriptingClass klass);
    // Schedules the continuation with the delayed-call manager; the caller
    // has taken the reference that the entry holds.
    void ScheduleContinuation(int mode, float delay);
    // The same without delay.
    void ScheduleContinuation(int mode);
    void Free();
};

// Predicates of the delayed-call manager's cancel, selecting continuations of
// coroutines by method name, by enumerator and by record.
bool CoroutineHasMethodName(void* callUserData, void* methodName);
bool CoroutineHasEnumerator(void* callUserData, void* enumerator);
bool CoroutineIs(void* callUserData, void* coroutine);
