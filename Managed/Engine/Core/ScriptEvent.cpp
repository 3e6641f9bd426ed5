/*
 * Keeps the listeners of an event and finds the methods that its stored listeners name. An
 * invocation first resolves the persistent listeners into calls if they are marked dirty, then
 * refreshes the snapshot and runs over that. Two separate dirty flags drive this: one on the event
 * for the persistent group, one on the call list for the snapshot. Each change to either source
 * list must set the snapshot flag, or the next invocation would run the old calls. Method lookup
 * walks from the target's class towards the root and answers null when nothing fits.
 */
#include "Managed/Engine/Core/ScriptEvent.h"

#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::Events
{
namespace
{
// Allocation and construction are two steps, and the list is usable only after both.
ListenerCallListOf* NewListenerCallListOf()
{
    ListenerCallListOf* const list = ManagedNew<ListenerCallListOf>();
    list->Construct();
    return list;
}

// Order is kept. The source count is read again on each turn, so source and destination must be
// different lists, or the loop would chase its own additions.
void AppendCalls(ListenerCallListOf* destination, const ListenerCallListOf* source)
{
    for (int32_t index = 0; index < source->get_Count(); ++index)
        destination->Add(source->_items->Data()[index]);
}

bool IsPrimitiveClass(const ManagedClass* klass)
{
    // An enum counts as non-primitive whatever type code it carries.
    if (klass == nullptr || !klass->isValueType || klass->isEnum)
        return false;
    const uint8_t code = klass->byValue.typeCode;
    return (code >= kManagedTypeBoolean && code <= kManagedTypeR8) || code == kManagedTypeI || code == kManagedTypeU;
}

// The default binder: a value-type argument needs its own class or object
// (boxing), a reference argument a class it can be assigned to.
bool ParameterTakes(const ManagedType* parameter, ManagedClass* argumentClass)
{
    ManagedClass* const parameterClass = parameter->GetClass();
    // By-reference parameters are refused outright, as is a class missing on either side.
    if (parameter->byRef || parameterClass == nullptr || argumentClass == nullptr)
        return false;
    // Value types must be identical, with no widening: a float parameter does not take an int
    // argument.
    if (parameterClass->isValueType)
        return parameterClass == argumentClass;
    return ManagedIsAssignableTo(argumentClass, parameterClass);
}

bool IsPublicMethod(const ManagedMethod* method)
{
    // The low three bits hold one access value, not separate flags, so they are masked out and
    // compared as a whole.
    return (method->flags & 0x7) == kMethodAttributePublic;
}
} // namespace

// ListenerCallList.

void ListenerCallList::Construct()
{
    m_FromPersistent = NewListenerCallListOf();
    m_FromRuntime = NewListenerCallListOf();
    m_Snapshot = NewListenerCallListOf();
    m_SnapshotDirty = true;
}

ListenerCallList* ListenerCallList::New()
{
    ListenerCallList* const list = ManagedNew<ListenerCallList>();
    list->Construct();
    return list;
}

void ListenerCallList::AddPersistentCall(ListenerCall* call)
{
    m_FromPersistent->Add(call);
    m_SnapshotDirty = true;
}

void ListenerCallList::AddListener(ListenerCall* call)
{
    m_FromRuntime->Add(call);
    m_SnapshotDirty = true;
}

void ListenerCallList::RemoveListener(System::Object* target, const ManagedMethod* method)
{
    // The first pass only collects matches. A null entry raises here, before the runtime list has
    // been touched.
    ListenerCallListOf* const found = NewListenerCallListOf();
    for (int32_t index = 0; index < m_FromRuntime->get_Count(); ++index)
    {
        ListenerCall* const call = m_FromRuntime->get_Item(index);
        if (NullCheck(call)->Find(target, method))
            found->Add(call);
    }
    // RemoveAll by reference: every element the found list contains.
    int32_t kept = 0;
    // Compacts in place: kept never passes index, so no unread entry is overwritten. With [a1, b,
    // a2] and both a entries found, b moves to slot 0, giving [b, b, a2] with kept at 1, and the
    // loop below cuts the tail to [b].
    for (int32_t index = 0; index < m_FromRuntime->get_Count(); ++index)
    {
        ListenerCall* const call = m_FromRuntime->get_Item(index);
        if (found->IndexOf(call) < 0)
            m_FromRuntime->set_Item(kept++, call);
    }
    while (m_FromRuntime->get_Count() > kept)
        m_FromRuntime->RemoveAt(m_FromRuntime->get_Count() - 1);
    m_SnapshotDirty = true;
}

// Only runtime calls go; persistent ones have their own method.
void ListenerCallList::Clear()
{
    m_FromRuntime->Clear();
    m_SnapshotDirty = true;
}

void ListenerCallList::ClearPersistent()
{
    m_FromPersistent->Clear();
    m_SnapshotDirty = true;
}

void ListenerCallList::FillSnapshot()
{
    // The list object is reused, so it has to be emptied before both sources are appended.
    m_Snapshot->Clear();
    AppendCalls(m_Snapshot, m_FromPersistent);
    AppendCalls(m_Snapshot, m_FromRuntime);
    m_SnapshotDirty = false;
}

void ListenerCallList::InvokeCall(ListenerCall* call, ObjectArray* arguments)
{
    call->Invoke(arguments);
}

void ListenerCallList::Invoke(ObjectArray* arguments)
{
    // A listener that adds or removes calls during the loop changes the source lists and sets the
    // flag; the snapshot itself changes at the next refresh.
    RefreshSnapshot();
    for (int32_t index = 0; index < m_Snapshot->get_Count(); ++index)
        NullCheck(m_Snapshot->_items->Data()[index])->Invoke(arguments);
}

// ScriptEventBase.

void ScriptEventBase::ConstructBase()
{
    // Starts dirty so that the first invocation builds the persistent calls.
    m_ListenersDirty = true;
    m_ListenerCalls = ListenerCallList::New();
    m_PersistentListenerGroup = PersistentListenerGroup::New();
    StoreEventTypeName();
}

void ScriptEventBase::StoreEventTypeName()
{
    const ManagedClass* const klass = GetManagedClass();
    if (klass == nullptr)
    {
        m_EventTypeName = nullptr; // an event class that was never registered
        return;
    }
    const std::string name = klass->fullName + ", " + (klass->image != nullptr ? klass->image->name : std::string()) +
                             ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    m_EventTypeName = System::String::NewUtf8(name.c_str());
}

System::String* ScriptEventBase::ToString()
{
    System::String* const root = System::Object::ToString();
    const std::string suffix = " " + GetManagedClass()->fullName;
    return System::String::Concat(root, System::String::NewUtf8(suffix.c_str()));
}

void ScriptEventBase::AddCall(ListenerCall* call)
{
    m_ListenerCalls->AddListener(call);
}

void ScriptEventBase::RemoveListener(System::Object* target, const ManagedMethod* method)
{
    m_ListenerCalls->RemoveListener(target, method);
}

void ScriptEventBase::RemoveAllListeners()
{
    m_ListenerCalls->Clear();
}

void ScriptEventBase::Invoke(ObjectArray* arguments)
{
    // Has to come before the list's Invoke, which refreshes its snapshot from the calls present at
    // that moment.
    RebuildPersistentCalls();
    m_ListenerCalls->Invoke(arguments);
}

// Drops the persistent calls at once but leaves rebuilding to the next invocation. Runtime calls
// stay.
void ScriptEventBase::MarkPersistentCallsDirty()
{
    m_ListenerCalls->ClearPersistent();
    m_ListenersDirty = true;
}

void ScriptEventBase::BuildPersistentCalls()
{
    m_PersistentListenerGroup->Initialize(m_ListenerCalls, this);
    // Cleared last: if Initialize throws, the flag stays set and the next invocation tries again.
    m_ListenersDirty = false;
}

void ScriptEventBase::OnAfterDeserialize()
{
    // Calls built before loading may not match the group just read, so they are discarded.
    MarkPersistentCallsDirty();
    StoreEventTypeName();
}

const ManagedMethod* ScriptEventBase::FindValidMethod(System::Object* target, System::String* name,
                                                      ManagedClass* const* argumentClasses, const int32_t argumentCount)
{
    const ManagedClass* type = NullCheck(target)->GetManagedClass();
    char nameText[512];
    ManagedStringToUtf8(NullCheck(name), nameText, sizeof(nameText));
    // Stops below the root, so a method that only System::Object declares is not found. The most
    // derived class is searched first, so its match wins over one in a base.
    while (type != nullptr && type != System::Object::s_Class)
    {
        for (const ManagedMethod* method : type->methods)
        {
            if (method->IsStatic() || method->name != nameText ||
                static_cast<int32_t>(method->parameters.size()) != argumentCount)
                continue;
            bool takes = true;
            for (int32_t index = 0; takes && index < argumentCount; ++index)
                takes = ParameterTakes(method->parameters[static_cast<size_t>(index)], argumentClasses[index]);
            if (!takes)
                continue;
            // Can fail where assignability alone passed: an object parameter may accept an int
            // argument, yet only the int is primitive.
            bool primitivesAgree = true;
            for (int32_t index = 0; primitivesAgree && index < argumentCount; ++index)
                primitivesAgree = IsPrimitiveClass(method->parameters[static_cast<size_t>(index)]->GetClass()) ==
                                  IsPrimitiveClass(argumentClasses[index]);
            if (primitivesAgree)
                return method;
            break; // the binder's one match disagrees: try the base class
        }
        type = type->parent;
    }
    return nullptr;
}

const ManagedMethod* ScriptEventBase::FindMethod(PersistentListener* listener)
{
    // Worked out for every mode, though only ObjectArgument reads it.
    ManagedClass* const argumentClass = PersistentListener::ObjectArgumentClass(listener->m_Arguments);
    // The lookup ends at its first match, so a non-public method in a derived class also hides a
    // public one of that name in a base.
    const ManagedMethod* const method =
        FindMethod(listener->m_MethodName, listener->m_Instance, listener->m_Mode, argumentClass);
    if (method == nullptr || IsPublicMethod(method))
        return method;
    if (!listener->m_NonPublicReported)
    {
        // Set before logging, so later lookups through the same listener stay silent.
        listener->m_NonPublicReported = true;
        const std::string message = "The persistent listener method '" + method->klass->fullName + "::" + method->name +
                                    "' is not public and is not called.";
        Debug::LogWarning(System::String::NewUtf8(message.c_str()));
    }
    return nullptr;
}

const ManagedMethod* ScriptEventBase::FindMethod(System::String* name, System::Object* target,
                                                 const ListenerArgumentMode mode, ManagedClass* argumentClass)
{
    // One slot is enough, since a stored listener passes at most one argument; the event's own
    // arguments go through FindEventMethod instead.
    ManagedClass* classes[1] = {nullptr};
    switch (mode)
    {
    case ListenerArgumentMode::EventArguments:
        return FindEventMethod(name, target);
    case ListenerArgumentMode::NoArguments:
        // A count of 0 means that the null slot is not read.
        return FindValidMethod(target, name, classes, 0);
    case ListenerArgumentMode::ObjectArgument:
        // Without a stored class, the method must accept the engine's base Object.
        classes[0] = argumentClass != nullptr ? argumentClass : DerozEngine::Object::s_Class;
        break;
    case ListenerArgumentMode::IntArgument:
        classes[0] = ManagedClassOf<int32_t>();
        break;
    case ListenerArgumentMode::FloatArgument:
        classes[0] = ManagedClassOf<float>();
        break;
    case ListenerArgumentMode::StringArgument:
        classes[0] = System::String::s_Class;
        break;
    case ListenerArgumentMode::BoolArgument:
        classes[0] = ManagedClassOf<bool>();
        break;
    default:
        return nullptr;
    }
    return FindValidMethod(target, name, classes, 1);
}
} // namespace DerozEngine::Events
