/*
 * Describes the Event class to the managed runtime, so that its field, constructors and methods
 * can be found by name in the image. RegisterDerozEngineIMGUIClasses is the entry point and passes
 * the caller's image on to EventRegistration. The names given here are plain strings, so renaming
 * a C++ method does not change what managed lookups see.
 */
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/IMGUI/Event.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozEngine
{
struct EventRegistration
{
    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        // The two constructors share the name ".ctor" and differ in their parameters, so
        // static_cast picks the overload for each. Methods without flags take the default of
        // Method; static ones and the overrides GetHashCode, Equals and ToString must state
        // theirs. A method added to Event needs a line here before it can be found by name.
        RegisterManagedClass<Event>(image, "DerozEngine", "Event")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Finalizer()
            .Field("m_Ptr", offsetof(Event, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<static_cast<void (Event::*)()>(&Event::Construct)>(".ctor")
            .Method<static_cast<void (Event::*)(int32_t)>(&Event::Construct)>(".ctor")
            .Method<&Event::get_rawType>("get_rawType")
            .Method<&Event::get_type>("get_type")
            .Method<&Event::set_type>("set_type")
            .Method<&Event::GetTypeForControl>("GetTypeForControl")
            .Method<&Event::get_mousePosition>("get_mousePosition")
            .Method<&Event::get_mouseDelta>("get_mouseDelta")
            .Method<&Event::set_mouseDelta>("set_mouseDelta")
            .Method<&Event::get_button>("get_button")
            .Method<&Event::get_modifiers>("get_modifiers")
            .Method<&Event::set_modifiers>("set_modifiers")
            .Method<&Event::get_clickCount>("get_clickCount")
            .Method<&Event::get_character>("get_character")
            .Method<&Event::set_character>("set_character")
            .Method<&Event::get_keyCode>("get_keyCode")
            .Method<&Event::set_keyCode>("set_keyCode")
            .Method<&Event::get_commandName>("get_commandName")
            .Method<&Event::set_displayIndex>("set_displayIndex")
            .Method<&Event::get_shiftDown>("get_shiftDown")
            .Method<&Event::get_altDown>("get_altDown")
            .Method<&Event::get_isKeyEvent>("get_isKeyEvent")
            .Method<&Event::get_isMouseEvent>("get_isMouseEvent")
            .Method<&Event::Use>("Use")
            .Method<&Event::get_current>("get_current", kPublicStatic)
            .Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", kPublicStatic)
            .Method<&Event::Internal_SetNativeEvent>("Internal_SetNativeEvent", kPublicStatic)
            .Method<&Event::PopEvent>("PopEvent", kPublicStatic)
            .Method<&Event::ParseKeyboardEvent>("ParseKeyboardEvent", kPublicStatic)
            .Method<&Event::GetHashCode>("GetHashCode", kPublicVirtual)
            .Method<&Event::Equals>("Equals", kPublicVirtual)
            .Method<&Event::ToString>("ToString", kPublicVirtual);
    }
};
} // namespace DerozEngine

// The image must exist before this call. Unlike RegisterDerozEngineImage, it has no early return,
// so each call registers the class again.
void RegisterDerozEngineIMGUIClasses(ManagedImage* const image)
{
    DerozEngine::EventRegistration::Register(image);
}
