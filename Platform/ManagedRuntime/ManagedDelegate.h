#pragma once

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedCoreLibrary;
struct ManagedLayoutChecks;

namespace System
{
// Target at 16, method at 24, invocation list at 32 (null for a single call).
class Delegate : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Object* get_Target() const { return m_Target; }
    const ManagedMethod* GetMethod() const { return m_Method; }
    // True for a single call (no invocation list).
    bool IsSingle() const { return m_InvocationList == nullptr; }
    // The single delegates in call order (a one-element array for a single call).
    ArrayOf<Delegate*>* GetInvocationList();

    // New delegate of the given class (a class derived from Delegate).
    static Delegate* Create(ManagedClass* delegateClass, Object* target, const ManagedMethod* method);
    // a followed by b; null when both are null.
    static Delegate* Combine(Delegate* first, Delegate* second);
    // source without the last occurrence of value's invocation list; null when
    // nothing is left.
    static Delegate* Remove(Delegate* source, Delegate* value);

    // Calls every target in order and returns the last result; exceptions
    // propagate to the caller. A single call is inline: its frame and the
    // method's invoker.
    Object* DynamicInvoke(void** args)
    {
        if (m_InvocationList == nullptr)
            return InvokeSingle(args);
        return InvokeList(args);
    }

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

private:
    friend struct ::ManagedCoreLibrary;
    friend struct ::ManagedLayoutChecks;
    static Delegate* FromList(ManagedClass* delegateClass, Delegate* const* entries, intptr_t count);
    Object* InvokeSingle(void** args)
    {
        const ManagedCallFrameScope frame(m_Method);
        return m_Method->invoker(m_Method, m_Target, args);
    }
    Object* InvokeList(void** args);

    Object* m_Target;
    const ManagedMethod* m_Method;
    ArrayOf<Delegate*>* m_InvocationList;
};

class MulticastDelegate : public Delegate
{
    DEROZ_MANAGED_CLASS()
};
} // namespace System
