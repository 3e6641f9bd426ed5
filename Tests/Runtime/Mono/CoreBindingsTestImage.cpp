/*
 * Implements the script classes used by the core-binding tests and registers them as a managed
 * image of their own. The receivers leave their results in static fields, which the tests read and
 * reset, so no receiver has to be passed back. Small factory functions build the component-rule
 * attributes, and registration takes them by address. Base classes are registered ahead of the
 * classes that name them as parent.
 */
#include "Tests/Runtime/Mono/CoreBindingsTestImage.h"

#include "Managed/Engine/Animation/Playable.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace CoreBindingsTestScripts
{
using DerozEngine::RequiresComponentsAttribute;

System::String* Plain::ToString()
{
    // Counts conversions, so that a test can tell that logging an object turned it into text
    // exactly once.
    ++s_ToStringCalls;
    return System::String::NewUtf8("plain");
}

void LogReceiver::OnMain(System::String* text, System::String*, DerozEngine::LogType type)
{
    char buffer[128];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    // The log type is written as its number: the text "on" with type Error is recorded as "main on
    // 0". The stack trace is ignored.
    s_Calls.push_back("main " + std::string(buffer) + " " + std::to_string(static_cast<int>(type)));
}

void LogReceiver::OnThreaded(System::String* text, System::String*, DerozEngine::LogType type)
{
    char buffer[128];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    // Both handlers append to one list under different prefixes, which makes the order between
    // them visible.
    s_Calls.push_back("threaded " + std::string(buffer) + " " + std::to_string(static_cast<int>(type)));
}

void LogReceiver::Throws(System::String*, System::String*, DerozEngine::LogType)
{
    // The call is recorded before the throw, so the list shows that the handler was reached even
    // though it never returns normally.
    s_Calls.push_back("throws");
    ThrowInvalidOperationException("handler failed");
}

void SampleReceiver::Fill(System::ArrayOf<float>* data)
{
    // Every element gets a value other than the zero of a new array, so a test may look at any
    // index to see that the callback ran.
    for (int32_t index = 0; index < data->Length(); ++index)
        data->Data()[index] = 0.5f;
}

namespace
{
System::Type* TypeOfClass(ManagedClass* klass)
{
    return ManagedClassGetSystemType(klass);
}

System::Object* RequireTransform()
{
    auto* const attribute = ManagedNew<RequiresComponentsAttribute>();
    attribute->Construct(TypeOfClass(DerozEngine::Transform::s_Class));
    return attribute;
}

System::Object* RequireComponent()
{
    auto* const attribute = ManagedNew<RequiresComponentsAttribute>();
    attribute->Construct(TypeOfClass(DerozEngine::Component::s_Class));
    return attribute;
}

System::Object* RequireBehaviourAndTransform()
{
    auto* const attribute = ManagedNew<RequiresComponentsAttribute>();
    // The middle slot stays null. Code that merges several attributes has to skip it: NeedsTwo
    // yields one type from its first attribute and two from this one, three in all.
    attribute->Construct(TypeOfClass(DerozEngine::Behaviour::s_Class), nullptr,
                         TypeOfClass(DerozEngine::Transform::s_Class));
    return attribute;
}
} // namespace

void RegisterCoreBindingsTestScripts()
{
    // Each test's set-up calls this function, so finding the image by name makes all later calls
    // do nothing.
    if (ManagedImageFind("CoreBindingsTestScripts") != nullptr)
        return;
    ManagedImage* const image = ManagedImageCreate("CoreBindingsTestScripts", "CoreBindingsTestScripts.dll");
    RegisterManagedClass<NeedsOne>(image, "", "NeedsOne")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Attribute(RequiresComponentsAttribute::s_Class, &RequireTransform);
    // The order of the two attributes matters, since the expected list of required types follows
    // it: Transform, then Behaviour and Transform.
    RegisterManagedClass<NeedsTwo>(image, "", "NeedsTwo")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Attribute(RequiresComponentsAttribute::s_Class, &RequireTransform)
        .Attribute(RequiresComponentsAttribute::s_Class, &RequireBehaviourAndTransform);
    RegisterManagedClass<NeedsMore>(image, "", "NeedsMore")
        .Parent(NeedsOne::s_Class)
        .Attribute(RequiresComponentsAttribute::s_Class, &RequireComponent);
    RegisterManagedClass<SingleBase>(image, "", "SingleBase")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Attribute<DerozEngine::SingleComponentAttribute>();
    // The attribute is on this class as well as on its parent, so a search for the class that
    // forbids duplicates has two candidates to choose between.
    RegisterManagedClass<SingleDerived>(image, "", "SingleDerived")
        .Parent(SingleBase::s_Class)
        .Attribute<DerozEngine::SingleComponentAttribute>()
        .Attribute<DerozEngine::RunInEditModeAttribute>();
    RegisterManagedClass<Plain>(image, "", "Plain");
    // Delegates are built by looking methods up by these strings and their parameter count, so a
    // renamed method must keep its string or change it in the tests too.
    RegisterManagedClass<LogReceiver>(image, "", "LogReceiver")
        .Method<&LogReceiver::OnMain>("OnMain")
        .Method<&LogReceiver::OnThreaded>("OnThreaded")
        .Method<&LogReceiver::Throws>("Throws");
    RegisterManagedClass<SampleReceiver>(image, "", "SampleReceiver")
        .Method<&SampleReceiver::Fill>("Fill")
        .Method<&SampleReceiver::Seek>("Seek");
    // The tests create managed lists of these two element types, and each element type needs a
    // list class of its own.
    RegisterManagedListInstance<DerozEngine::Component*>();
    RegisterManagedListInstance<DerozEngine::Experimental::Director::Playable*>();
}
} // namespace CoreBindingsTestScripts
