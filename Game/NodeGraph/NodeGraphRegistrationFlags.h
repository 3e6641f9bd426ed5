/*
 * Combines the managed runtime's method and field attribute bits into the flag sets that member
 * registrations pass; method sets and field sets are not interchangeable.
 */
#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedMetadata.h"

namespace DerozGame
{
// The member flags the node graph's registrations use.
inline constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
// Extends the virtual set, since managed metadata marks an abstract method as virtual too.
inline constexpr uint16_t kPublicAbstract = kPublicVirtual | kMethodAttributeAbstract;
inline constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
inline constexpr uint16_t kPrivateStaticField = kFieldAttributePrivate | kFieldAttributeStatic;
inline constexpr uint16_t kPublicStaticField = kFieldAttributePublic | kFieldAttributeStatic;
// Same value as kPublicStatic.
inline constexpr uint16_t kStaticMethod = kMethodAttributePublic | kMethodAttributeStatic;
inline constexpr uint16_t kStaticPublicField = kFieldAttributePublic | kFieldAttributeStatic;
} // namespace DerozGame
