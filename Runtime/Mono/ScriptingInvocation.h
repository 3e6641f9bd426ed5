#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/ManagedRuntime/ManagedInvoke.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingTypes.h"

class Object;
template <MemoryLabel kLabel>
class LabelledString;

// How engine code calls managed methods: a prepared call names the method,
// its target and up to ten arguments, runs it and catches whatever managed
// exception it raises. Building and running a call allocates nothing from the
// native heap (string arguments are managed allocations), so invocations are
// built on the caller's stack for each call; hot callers cache the method.

// The argument block: a fixed array of ten slots, values and pointers zeroed
// on construction (the kinds of unclaimed slots are never read).
// Value kinds live in the slot's own cell and the argument pointer points
// there; so a block is never copied (a copy would point into the original).
class ScriptingArguments
{
public:
    static constexpr int kMaxArguments = 10;

    enum Kind : int32_t
    {
        kBoolean = 0,
        kInt = 1,
        kFloat = 2,
        kString = 3,
        kObject = 4,
        kStruct = 5,
        kArray = 6,
        kEnum = 7,
        kInt64 = 8,
        kIntPtr = 9,
    };

    // Only the claimed slots are written (a call fills three of ten, say);
    // the pointers past them are nulled when asked for.
    ScriptingArguments() : m_Slots(0) {}
    ScriptingArguments(const ScriptingArguments&) = delete;
    ScriptingArguments& operator=(const ScriptingArguments&) = delete;

    // Each Add fills the next slot. An eleventh argument is refused with an
    // error and the block stays as it was.
    // The common kinds are inline: an engine call site adds them per call.
    void AddBoolean(bool value) // stored as 0 or 1
    {
        AddValue(kBoolean, value ? 1u : 0u);
    }
    void AddInt(int32_t value) { AddValue(kInt, static_cast<uint32_t>(value)); }
    void AddFloat(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        AddValue(kFloat, bits);
    }
    void AddString(const char* text); // a new managed string of the UTF-8 text
    void AddString(const LabelledString<MemoryLabel::String>& text);
    void AddObject(ScriptingObject object) { AddReference(kObject, object); }
    // The value's address, valid until the call returns.
    void AddStruct(void* value) { AddReference(kStruct, value); }
    void AddArray(ScriptingArray array);
    void AddEnum(int32_t value) { AddValue(kEnum, static_cast<uint32_t>(value)); }
    void AddInt64(int64_t value) { AddValue(kInt64, static_cast<uint64_t>(value)); }
    void AddIntPtr(void* value) { AddValue(kIntPtr, reinterpret_cast<uintptr_t>(value)); }

    // Lowers the count to the method's parameter count when more arguments
    // were added, dropping trailing optional ones; never raises it.
    void AdjustArgCount(ScriptingMethod method);
    int GetCount() const { return static_cast<int>(m_Slots & kKindMask); }
    Kind GetKind(int index) const { return static_cast<Kind>((m_Slots >> (kKindBits * (index + 1))) & kKindMask); }
    // One pointer per parameter, as the runtime's invoke expects: to the value
    // for value kinds, the object itself for references; null past the
    // arguments added, up to parameterCount (at most kMaxArguments).
    void** GetArgumentPointers(const int parameterCount = kMaxArguments)
    {
        for (int slot = GetCount(); slot < parameterCount; ++slot)
            m_Arguments[slot] = nullptr;
        return m_Arguments;
    }
    // The pointers of the arguments added, for a method with that many parameters.
    void** GetAddedArgumentPointers() { return m_Arguments; }

private:
    union ValueCell
    {
        uint8_t boolean;
        int32_t int32;
        float single;
        int64_t int64;
        void* pointer;
    };

    // Claims the next slot; -1 (after the error) when the block is full.
    int ClaimSlot(const Kind kind)
    {
        const int slot = GetCount();
        if (slot >= kMaxArguments)
        {
            RefuseArgument();
            return -1;
        }
        m_Slots += 1 + (static_cast<uint64_t>(kind) << (kKindBits * (slot + 1)));
        return slot;
    }
    // A value kind: its bits, zero-extended, fill the whole cell in one store
    // (a narrower value leaves the rest of its cell zero).
    void AddValue(const Kind kind, const uint64_t bits)
    {
        const int slot = ClaimSlot(kind);
        if (slot < 0)
            return;
        m_Values[slot].int64 = static_cast<int64_t>(bits);
        m_Arguments[slot] = &m_Values[slot];
    }
    void RefuseArgument() const;
    void AddReference(const Kind kind, void* pointer)
    {
        const int slot = ClaimSlot(kind);
        if (slot < 0)
            return;
        m_Values[slot].int64 = 0;
        m_Arguments[slot] = pointer;
    }

    // The count in the low four bits, then the kinds, four bits a slot: a
    // call's count and kinds are one store.
    static constexpr int kKindBits = 4;
    static constexpr uint64_t kKindMask = 0xF;
    static_assert((kMaxArguments + 1) * kKindBits <= 64 && kMaxArguments <= kKindMask);

    ValueCell m_Values[kMaxArguments];
    void* m_Arguments[kMaxArguments];
    uint64_t m_Slots;
};

// A call without arguments. Set the target (null for static methods), the
// context instance identifier (the engine object an exception is logged
// against) and the logging flag before invoking.
class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(const ScriptingMethod calledMethod) : method(calledMethod) {}
    ScriptingInvocationNoArgs(const ScriptingInvocationNoArgs&) = delete;
    ScriptingInvocationNoArgs& operator=(const ScriptingInvocationNoArgs&) = delete;

    // Runs the method. A managed exception never reaches the caller: it is
    // stored in `exception` and in *exceptionOut, logged when logException is
    // set, and the result is null. Callers check the method first wherever a
    // look-up may have failed (or use InvokeChecked). Not virtual: a call
    // built on the stack stores no vtable; ScriptingInvocation has its own
    // Invoke, Check and the forms built on them.
    ScriptingObject Invoke(ScriptingException* exceptionOut);
    // True when the call can be made as prepared.
    bool Check() const { return true; }

    ScriptingObject InvokeDiscardingException();
    // Null without calling when Check fails.
    ScriptingObject InvokeChecked();

    ScriptingMethod method;
    ScriptingObject target = nullptr;
    int32_t contextInstanceID = 0;
    bool logException = true;

private:
    // Zeroed with the two fields before it: the defaults are one store.
    uint8_t m_Unused[3] = {};

public:
    ScriptingException exception = nullptr;

protected:
    // The shared call: the runtime's invoke with these argument pointers.
    ScriptingObject InvokeWith(void** arguments, ScriptingException* exceptionOut);
    // A raised exception kept and, when asked, logged.
    void RecordException(ScriptingException const raised)
    {
        exception = raised;
        if (logException)
            LogScriptingException(raised, contextInstanceID, "");
    }
};

// A call with up to ten arguments, added in parameter order.
class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(const ScriptingMethod calledMethod) : ScriptingInvocationNoArgs(calledMethod) {}
    // The method of that name (any parameter count) in the target's class or
    // its base classes; the target is set.
    ScriptingInvocation(ScriptingObject targetObject, const char* methodName);
    // The same look-up in the class; no target.
    ScriptingInvocation(ScriptingClass klass, const char* methodName);
    // The class by name, then the method; null method (no message) when
    // either is missing.
    ScriptingInvocation(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

    // Inline for a resolved method given its target (none when static) and
    // exactly as many arguments as it has parameters (the engine's per-call
    // path); every other call is made by InvokeGeneral.
    ScriptingObject Invoke(ScriptingException* exceptionOut)
    {
        const ManagedMethod* const resolved = method.method;
        if (resolved != nullptr && method.extra == nullptr && (target != nullptr || resolved->IsStatic()) &&
            resolved->parameters.size() == static_cast<size_t>(m_Arguments.GetCount())) [[likely]]
        {
            ScriptingObject const result =
                ManagedMethodInvokeResolved(resolved, target, m_Arguments.GetAddedArgumentPointers(), exceptionOut);
            if (*exceptionOut == nullptr) [[likely]]
                return result;
            RecordException(*exceptionOut);
            return nullptr;
        }
        return InvokeGeneral(exceptionOut);
    }
    // The call as prepared, whatever the method, target and arguments: missing
    // arguments are passed as null, extra ones dropped, a missing target
    // raises the NullReferenceException, a missing method is refused.
    ScriptingObject InvokeGeneral(ScriptingException* exceptionOut);
    // The base check, and as many arguments as the method has parameters.
    bool Check() const
    {
        return ScriptingInvocationNoArgs::Check() && method.method != nullptr &&
               method.method->parameters.size() == static_cast<size_t>(m_Arguments.GetCount());
    }

    ScriptingObject InvokeDiscardingException()
    {
        ScriptingException discarded = nullptr;
        return Invoke(&discarded);
    }
    // Null without calling when Check fails.
    ScriptingObject InvokeChecked()
    {
        if (!Check())
            return nullptr;
        ScriptingException discarded = nullptr;
        return Invoke(&discarded);
    }

    // False on an exception, else the boolean result (any non-zero byte is true).
    bool InvokeReturningBool(ScriptingException* exceptionOut);
    // 0 on an exception, else the 32-bit integer result.
    int32_t InvokeReturningInt(ScriptingException* exceptionOut);

    void AdjustArgCount() { m_Arguments.AdjustArgCount(method); }
    ScriptingArguments& Arguments() { return m_Arguments; }
    const ScriptingArguments& Arguments() const { return m_Arguments; }

    void AddBoolean(bool value) { m_Arguments.AddBoolean(value); }
    void AddInt(int32_t value) { m_Arguments.AddInt(value); }
    void AddFloat(float value) { m_Arguments.AddFloat(value); }
    void AddString(const char* text) { m_Arguments.AddString(text); }
    void AddString(const LabelledString<MemoryLabel::String>& text) { m_Arguments.AddString(text); }
    void AddObject(ScriptingObject object) { m_Arguments.AddObject(object); }
    void AddStruct(void* value) { m_Arguments.AddStruct(value); }
    void AddArray(ScriptingArray array) { m_Arguments.AddArray(array); }
    void AddEnum(int32_t value) { m_Arguments.AddEnum(value); }
    void AddInt64(int64_t value) { m_Arguments.AddInt64(value); }
    void AddIntPtr(void* value) { m_Arguments.AddIntPtr(value); }

private:
    ScriptingArguments m_Arguments;
};

// A void static method with these parameters, called straight through its
// C++ function when it was registered from one of exactly this convention
// and keeps the invoker registered with it (IsDirect): the frame and
// exception boundary of an invocation without its argument block. Callers
// keep the invocation for the other case.
template <class... A>
class ScriptingStaticCall
{
public:
    ScriptingStaticCall() = default;
    explicit ScriptingStaticCall(const ScriptingMethod calledMethod)
        : m_Method(calledMethod.extra == nullptr ? calledMethod.method : nullptr),
          m_Function(ManagedMethodStaticFunction<void (*)(A...)>(m_Method)),
          m_Invoker(m_Function != nullptr ? m_Method->invoker : nullptr)
    {
    }

    // The invoker is read on each call: it may be replaced after the look-up.
    bool IsDirect() const { return m_Function != nullptr && m_Method->invoker == m_Invoker; }
    // As InvokeChecked of an invocation with these arguments: an exception
    // is logged against the context instance. IsDirect must hold.
    void Invoke(const int32_t contextInstanceID, const A... args) const
    {
        ScriptingException const raised = ManagedMethodCallStatic(m_Method, m_Function, args...);
        if (raised != nullptr) [[unlikely]]
            LogScriptingException(raised, contextInstanceID, "");
    }
    // The same call in a raised run (see ManagedCallFrameRun::Raise); the
    // frame is lowered while an exception is logged.
    void InvokeRaised(ManagedCallFrameRun& run, const int32_t contextInstanceID, const A... args) const
    {
        ScriptingException const raised = ManagedMethodCallStaticRaised(run, m_Method, m_Function, args...);
        if (raised != nullptr) [[unlikely]]
        {
            run.Lower();
            LogScriptingException(raised, contextInstanceID, "");
            run.Raise();
        }
    }

private:
    const ManagedMethod* m_Method = nullptr;
    void (*m_Function)(A...) = nullptr;
    ManagedInvoker m_Invoker = nullptr;
};

// Calls the static method with the wrapper of the engine object as its one
// argument, logging an exception; the result of the call.
ScriptingObject CallMethodWithObjectArgument(ScriptingMethod method, Object* object);
