#pragma once

#include <cstdint>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/TooltipAttribute.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// The member flags, namespace names and attribute makers the toolkit's
// registration files share.
namespace DerozEngine::UI::Registration
{
inline constexpr char kEventSystemsNamespace[] = "DerozEngine.EventSystems";
inline constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
inline constexpr uint16_t kPublicAbstract = kPublicVirtual | kMethodAttributeAbstract;
// Protected members (member access "family").
inline constexpr uint16_t kProtected = 0x4;
inline constexpr uint16_t kProtectedVirtual = kProtected | kMethodAttributeVirtual;
inline constexpr uint16_t kProtectedStatic = kProtected | kMethodAttributeStatic;
inline constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
inline constexpr uint16_t kPrivateStatic = kMethodAttributePrivate | kMethodAttributeStatic;
inline constexpr uint16_t kPrivateStaticField = kFieldAttributePrivate | kFieldAttributeStatic;
inline constexpr uint16_t kSerializedPrivate = kFieldAttributePrivate;
inline constexpr uint16_t kTransientPrivate = kFieldAttributePrivate | kFieldAttributeNotSerialized;
inline constexpr uint32_t kSerializableClass = kTypeAttributePublic | kTypeAttributeSerializable;

// The attribute of a field that older scene data stored under another name.
template <const char* FormerName>
System::Object* NewFormerlySerializedAs()
{
    FormerlySerializedAsAttribute* const attribute = ManagedNew<FormerlySerializedAsAttribute>();
    attribute->Construct(System::String::NewUtf8(FormerName));
    return attribute;
}

// The add-component menu entry of a component class.
template <const char* MenuPath, int32_t Order = 0>
System::Object* NewComponentMenu()
{
    ComponentMenuAttribute* const attribute = ManagedNew<ComponentMenuAttribute>();
    attribute->Construct(System::String::NewUtf8(MenuPath), Order);
    return attribute;
}

// The mark of a class or member that should no longer be used; an error-level
// mark makes a use an error.
template <const char* Message, bool Error = false>
System::Object* NewObsolete()
{
    System::ObsoleteAttribute* const attribute = ManagedNew<System::ObsoleteAttribute>();
    attribute->Construct(System::String::NewUtf8(Message), Error);
    return attribute;
}

// The editor tooltip of a serialized field.
template <const char* Text>
System::Object* NewTooltip()
{
    TooltipAttribute* const attribute = ManagedNew<TooltipAttribute>();
    attribute->Construct(System::String::NewUtf8(Text));
    return attribute;
}
} // namespace DerozEngine::UI::Registration
