/*
 * Builds, joins, splits, calls and compares delegates. A delegate is either one target and method,
 * or carries an array of such single delegates. Combine and Remove flatten their operands with
 * GetInvocationList, assemble a new array and pass it to FromList, which picks the smallest form
 * for the result. Neither changes its operands, so a delegate already handed out keeps its calls.
 */
#include "Platform/ManagedRuntime/ManagedDelegate.h"

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace System
{
namespace
{
// Targets are compared by reference, not with their own Equals, so two equal but distinct objects
// make different delegates.
bool SameSingle(const Delegate* first, const Delegate* second)
{
    return first->get_Target() == second->get_Target() && first->GetMethod() == second->GetMethod();
}
} // namespace

Delegate* Delegate::Create(ManagedClass* delegateClass, Object* target, const ManagedMethod* method)
{
    Object* const object = ManagedObjectNew(delegateClass);
    // Every delegate of one class is the same C++ type: the cast is remembered.
    Delegate* const delegate = ManagedCrossCast<Delegate*>(object);
    // The cast yields null when delegateClass is not a Delegate type. m_InvocationList is not
    // written below: a new object must already hold null there to count as a single call.
    if (delegate == nullptr)
        return nullptr;
    delegate->m_Target = target;
    delegate->m_Method = method;
    return delegate;
}

ArrayOf<Delegate*>* Delegate::GetInvocationList()
{
    if (m_InvocationList != nullptr)
        return m_InvocationList;
    // This array is not stored in the delegate, since a non-null m_InvocationList would make
    // IsSingle false.
    ArrayOf<Delegate*>* const list = ArrayOf<Delegate*>::From(Array::New(Delegate::s_Class, 1));
    list->Data()[0] = this;
    return list;
}

// Entries must be single delegates, because InvokeList runs InvokeSingle on them and that ignores
// any list an entry carries. No entries give null, and one entry is returned itself rather than
// wrapped.
Delegate* Delegate::FromList(ManagedClass* delegateClass, Delegate* const* entries, const intptr_t count)
{
    if (count == 0)
        return nullptr;
    if (count == 1)
        return entries[0];
    // The combined delegate shows the target and method of its last entry. GetHashCode reads those
    // two fields, so combined delegates with equal lists also hash alike.
    Delegate* const last = entries[count - 1];
    Delegate* const combined = Create(delegateClass, last->m_Target, last->m_Method);
    ArrayOf<Delegate*>* const list =
        ArrayOf<Delegate*>::From(Array::New(Delegate::s_Class, static_cast<uintptr_t>(count)));
    for (intptr_t index = 0; index < count; ++index)
        list->Data()[index] = entries[index];
    combined->m_InvocationList = list;
    return combined;
}

Delegate* Delegate::Combine(Delegate* first, Delegate* second)
{
    if (first == nullptr)
        return second;
    if (second == nullptr)
        return first;
    // The result takes the class of first, so both operands must share it.
    if (first->GetManagedClass() != second->GetManagedClass())
        ThrowArgumentException("Delegates must be of the same type.");

    ArrayOf<Delegate*>* const firstList = first->GetInvocationList();
    ArrayOf<Delegate*>* const secondList = second->GetInvocationList();
    const intptr_t count = firstList->Length() + secondList->Length();
    ArrayOf<Delegate*>* const merged =
        ArrayOf<Delegate*>::From(Array::New(Delegate::s_Class, static_cast<uintptr_t>(count)));
    for (int32_t index = 0; index < firstList->Length(); ++index)
        merged->Data()[index] = firstList->Data()[index];
    for (int32_t index = 0; index < secondList->Length(); ++index)
        merged->Data()[firstList->Length() + index] = secondList->Data()[index];
    return FromList(first->GetManagedClass(), merged->Data(), count);
}

Delegate* Delegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;

    ArrayOf<Delegate*>* const list = source->GetInvocationList();
    ArrayOf<Delegate*>* const removed = value->GetInvocationList();
    const int32_t count = list->Length();
    const int32_t removedCount = removed->Length();
    // Starting at the highest possible position finds the last occurrence first. Removing A, B
    // from A, B, C, A, B starts at 5 - 2 = 3, matches there and leaves A, B, C. A value longer
    // than source makes start negative, so the loop is skipped.
    for (int32_t start = count - removedCount; start >= 0; --start)
    {
        bool matches = true;
        for (int32_t offset = 0; offset < removedCount && matches; ++offset)
            matches = SameSingle(list->Data()[start + offset], removed->Data()[offset]);
        if (!matches)
            continue;

        const intptr_t remaining = count - removedCount;
        ArrayOf<Delegate*>* const kept = ArrayOf<Delegate*>::From(
            Array::New(Delegate::s_Class, static_cast<uintptr_t>(remaining > 0 ? remaining : 0)));
        intptr_t written = 0;
        for (int32_t index = 0; index < count; ++index)
        {
            if (index < start || index >= start + removedCount)
                kept->Data()[written++] = list->Data()[index];
        }
        // With nothing remaining this returns null, and with one entry left it returns that single
        // delegate.
        return FromList(source->GetManagedClass(), kept->Data(), remaining);
    }
    return source;
}

// Needs a non-null m_InvocationList, which DynamicInvoke checks. The entries share one args array,
// and an exception from one leaves the later ones uncalled.
Object* Delegate::InvokeList(void** args)
{
    Object* result = nullptr;
    for (int32_t index = 0; index < m_InvocationList->Length(); ++index)
        result = m_InvocationList->Data()[index]->InvokeSingle(args);
    return result;
}

bool Delegate::Equals(Object* other)
{
    Delegate* const delegate = dynamic_cast<Delegate*>(other);
    // The class takes part in equality: the same target and method under two delegate classes are
    // unequal. A null other fails the cast and ends here too.
    if (delegate == nullptr || delegate->GetManagedClass() != GetManagedClass())
        return false;
    ArrayOf<Delegate*>* const list = GetInvocationList();
    ArrayOf<Delegate*>* const otherList = delegate->GetInvocationList();
    if (list->Length() != otherList->Length())
        return false;
    for (int32_t index = 0; index < list->Length(); ++index)
    {
        if (!SameSingle(list->Data()[index], otherList->Data()[index]))
            return false;
    }
    return true;
}

int32_t Delegate::GetHashCode()
{
    // The shift drops the low four address bits, which alignment tends to make alike, before the
    // target's hash is mixed in.
    const uintptr_t method = reinterpret_cast<uintptr_t>(m_Method);
    return static_cast<int32_t>(method >> 4) ^ (m_Target != nullptr ? m_Target->GetHashCode() : 0);
}
} // namespace System
