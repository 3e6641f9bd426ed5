#pragma once

#include <cstdint>

#include "Managed/Engine/Attributes.h"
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
inline constexpr uint32_t kSerializableClass = kTypeAttributePublic | kTypeAttributeSerializable;

// The attribute of a field that older scene data stored under another name.
template <const char* FormerName>
System::Object* NewFormerlySerializedAs()
{
    FormerlySerializedAsAttribute* const attribute = ManagedNew<FormerlySerializedAsAttribute>();
    attribute->Construct(System::String::NewUtf8(FormerName));
    return attribute;
}
} // namespace DerozEngine::UI::Registration
