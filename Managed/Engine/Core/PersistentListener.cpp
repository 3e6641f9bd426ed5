/*
 * Turns listeners stored with a scene into calls that an event can run.
 * PersistentListenerGroup::Initialize empties the persistent part of a call list, walks the stored
 * records in order and asks each usable one for its call. GetRuntimeCall has the event find the
 * method, then picks the kind of call from the stored argument mode. For object arguments the
 * stored type name is resolved to a class by FindClassByTypeName, and that class decides whether
 * the stored object may be passed.
 */
#include "Managed/Engine/Core/PersistentListener.h"

#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::Events
{
namespace
{
// Converts a managed string to UTF-8, giving an empty string for null, so callers need no null
// check of their own.
std::string ListenerUtf8(const System::String* text)
{
    if (text == nullptr)
        return std::string();
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for its two
    // units. A name of 10 units therefore gets 31 bytes, the last for the terminator.
    const size_t size = static_cast<size_t>(text->GetLength()) * 3 + 1;
    std::string buffer(size, '\0');
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    // Shrinks the worst-case buffer to the text actually written, which ends at the first zero
    // byte.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// Strips spaces at both ends, but no other white space. For " Foo " first is 1 and the last
// non-space is 3, so three characters are kept.
std::string TrimTypeNameBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Splits at the last dot, so "A.B.C" is sought as class C in namespace "A.B". A name without a dot
// is sought in the empty namespace. A null image gives null, which lets callers pass on a failed
// image lookup.
ManagedClass* ClassInImage(const ManagedImage* image, const std::string& fullName)
{
    if (image == nullptr)
        return nullptr;
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    return ManagedClassFromName(image, nameSpace.c_str(), name.c_str());
}
} // namespace

ManagedClass* FindClassByTypeName(const System::String* typeName)
{
    const std::string text = ListenerUtf8(typeName);
    const size_t comma = text.find(',');
    // Without a comma the position is npos, and substr then takes the whole text.
    const std::string fullName = TrimTypeNameBlanks(text.substr(0, comma));
    if (fullName.empty())
        return nullptr;
    if (comma == std::string::npos)
    {
        // The engine's image is tried first, so its class wins over one of the same full name
        // elsewhere.
        if (ManagedClass* const own = ClassInImage(GetDerozEngineImage(), fullName))
            return own;
        const size_t dot = fullName.rfind('.');
        const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
        const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
        return ManagedFindClass(nameSpace.c_str(), name.c_str());
    }
    // Keeps only the part between the first and second commas: "A.B, Asm, Version=1" gives the
    // assembly "Asm".
    std::string assembly = TrimTypeNameBlanks(text.substr(comma + 1));
    assembly = TrimTypeNameBlanks(assembly.substr(0, assembly.find(',')));
    ManagedImage* image = ManagedImageFind(assembly.c_str());
    if (image == nullptr)
        image = ManagedImageFindByAssemblyName((assembly + ".dll").c_str());
    // Once an assembly is named, the search stays in it; there is no fallback to the other images.
    return ClassInImage(image, fullName);
}

// ListenerArguments.

void ListenerArguments::TidyAssemblyTypeName()
{
    if (System::String::IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
        return;
    // The three parts may come in any order or be partly absent, so each is searched for and the
    // earliest position wins.
    static const char16_t* const kMarkers[] = {u", Version=", u", Culture=", u", PublicKeyToken="};
    const std::u16string_view name(m_ObjectArgumentAssemblyTypeName->GetChars(),
                                   static_cast<size_t>(m_ObjectArgumentAssemblyTypeName->GetLength()));
    // npos is the largest size_t, so any hit is smaller, and a marker that is not found never
    // replaces the cut. In "A.B, Asm, Version=1, Culture=x" the cut is 8, leaving "A.B, Asm".
    size_t cut = std::u16string_view::npos;
    for (const char16_t* marker : kMarkers)
    {
        const size_t position = name.find(marker);
        if (position < cut)
            cut = position;
    }
    // A new string is made only when something is cut. The result holds no marker, so running this
    // again on the next save or load changes nothing.
    if (cut != std::u16string_view::npos)
        m_ObjectArgumentAssemblyTypeName = System::String::New(name.data(), static_cast<int32_t>(cut));
}

// PersistentListener.

void PersistentListener::Construct()
{
    m_Arguments = ManagedNew<ListenerArguments>();
    m_ListenerState = ListenerCallState::On;
}

PersistentListener* PersistentListener::New()
{
    PersistentListener* const listener = ManagedNew<PersistentListener>();
    listener->Construct();
    return listener;
}

bool PersistentListener::IsValid()
{
    // op_Implicit is used in place of a null comparison, because a non-null pointer may refer to
    // an engine object that is no longer live.
    return DerozEngine::Object::op_Implicit(m_Instance) && !System::String::IsNullOrEmpty(m_MethodName);
}

// A missing arguments object, an empty name and a name that resolves to no class all fall back to
// DerozEngine.Object, the widest class for the later assignability check.
ManagedClass* PersistentListener::ObjectArgumentClass(ListenerArguments* arguments)
{
    System::String* const typeName = arguments != nullptr ? arguments->m_ObjectArgumentAssemblyTypeName : nullptr;
    if (System::String::IsNullOrEmpty(typeName))
        return DerozEngine::Object::s_Class;
    ManagedClass* const klass = FindClassByTypeName(typeName);
    return klass != nullptr ? klass : DerozEngine::Object::s_Class;
}

ListenerCall* PersistentListener::GetRuntimeCall(ScriptEventBase* event)
{
    if (m_ListenerState == ListenerCallState::Off || event == nullptr)
        return nullptr;
    const ManagedMethod* const method = event->FindMethod(this);
    if (method == nullptr)
        return nullptr;
    // Checked before the switch, so even the modes that use no fixed argument need an arguments
    // object.
    ListenerArguments* const arguments = NullCheck(m_Arguments);
    switch (m_Mode)
    {
    case ListenerArgumentMode::EventArguments:
        // The event builds this call itself, because the argument values are supplied when it is
        // raised and not stored with the listener.
        return event->MakeCall(m_Instance, method);
    case ListenerArgumentMode::NoArguments:
        return ActionCall<>::New(m_Instance, method);
    case ListenerArgumentMode::ObjectArgument:
        return GetObjectCall(m_Instance, method, arguments);
    case ListenerArgumentMode::IntArgument:
    {
        FixedArgumentCall<int32_t>* const call = ManagedNew<FixedArgumentCall<int32_t>>();
        call->Construct(m_Instance, method, arguments->m_IntArgument);
        return call;
    }
    case ListenerArgumentMode::FloatArgument:
    {
        FixedArgumentCall<float>* const call = ManagedNew<FixedArgumentCall<float>>();
        call->Construct(m_Instance, method, arguments->m_FloatArgument);
        return call;
    }
    case ListenerArgumentMode::StringArgument:
    {
        FixedArgumentCall<System::String*>* const call = ManagedNew<FixedArgumentCall<System::String*>>();
        call->Construct(m_Instance, method, arguments->m_StringArgument);
        return call;
    }
    case ListenerArgumentMode::BoolArgument:
    {
        FixedArgumentCall<bool>* const call = ManagedNew<FixedArgumentCall<bool>>();
        call->Construct(m_Instance, method, arguments->m_BoolArgument);
        return call;
    }
    // A stored mode outside 0 to 6 ends here, and Initialize skips the listener.
    default:
        return nullptr;
    }
}

ListenerCall* PersistentListener::GetObjectCall(DerozEngine::Object* target, const ManagedMethod* method,
                                                ListenerArguments* arguments)
{
    ManagedClass* const argumentClass = ObjectArgumentClass(arguments);
    // ObjectArgumentClass accepts null arguments, but this line does not. A live object of the
    // wrong class is replaced by null, and the call is still built. The op_Implicit test comes
    // first so that GetManagedClass is not called on a null argument.
    DerozEngine::Object* argument = NullCheck(arguments)->m_ObjectArgument;
    if (DerozEngine::Object::op_Implicit(argument) &&
        !ManagedIsAssignableTo(argument->GetManagedClass(), argumentClass))
        argument = nullptr;
    // One instantiation serves every engine-object argument class: the
    // method's parameter class goes to the delegate check instead.
    FixedArgumentCall<DerozEngine::Object*>* const call = ManagedNew<FixedArgumentCall<DerozEngine::Object*>>();
    call->Construct(target, method, argument, argumentClass);
    return call;
}

// PersistentListenerGroup.

void PersistentListenerGroup::Construct()
{
    // ManagedNew does not stand in for the managed constructor, so the list is constructed in a
    // separate step.
    m_ListenerRecords = ManagedNew<System::Collections::Generic::List<PersistentListener*>>();
    m_ListenerRecords->Construct();
}

PersistentListenerGroup* PersistentListenerGroup::New()
{
    PersistentListenerGroup* const group = ManagedNew<PersistentListenerGroup>();
    group->Construct();
    return group;
}

void PersistentListenerGroup::Initialize(ListenerCallList* calls, ScriptEventBase* event)
{
    // A build an exception interrupted left its calls behind; drop them so
    // that rebuilding does not pile them up.
    calls->ClearPersistent();
    // Returning after the clear leaves the list without persistent calls when there are no
    // records.
    if (m_ListenerRecords == nullptr)
        return;
    for (int32_t index = 0; index < m_ListenerRecords->get_Count(); ++index)
    {
        PersistentListener* const listener = m_ListenerRecords->get_Item(index);
        // Empty slots and unusable listeners are skipped, as is a null call below, so one broken
        // listener does not keep the rest from being added.
        if (listener == nullptr || !listener->IsValid())
            continue;
        ListenerCall* const call = listener->GetRuntimeCall(event);
        if (call != nullptr)
            calls->AddPersistentCall(call);
    }
}
} // namespace DerozEngine::Events
