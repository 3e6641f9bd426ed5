#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedMetadata.h"

// The member flags and namespace names the toolkit's registration files share.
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
} // namespace DerozEngine::UI::Registration
