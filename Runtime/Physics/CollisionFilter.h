#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

class Collider;

// The filter records every collider shape carries (simulation and query):
//   word0 bits 0-7 the game object's layer, bits 8 and up the contact-report
//         pair flags its scripts ask for, shifted left by 8;
//   word1 / word3 the low / high half of the collider's address;
//   word2 (simulation) 1 static actor, 2 dynamic actor, 4 continuous
//         collision against statics, 8 also against dynamics, 0x10 collisions
//         suppressed; 0 in the query record.
constexpr uint32_t kFilterLayerMask = 0xFFu;
constexpr uint32_t kFilterStaticActor = 0x1u;
constexpr uint32_t kFilterDynamicActor = 0x2u;
constexpr uint32_t kFilterContinuousStatic = 0x4u;
constexpr uint32_t kFilterContinuousDynamic = 0x8u;
constexpr uint32_t kFilterCollisionSuppressed = 0x10u;
// Requested pair flags, already shifted into word0.
constexpr uint32_t kFilterReportEnterExit = 0x21400u;
constexpr uint32_t kFilterReportStay = 0x21C00u;

// The collider named by words 1 and 3, or null.
Collider* ColliderFromFilterData(uint32_t lowHalf, uint32_t highHalf);
// Words 1 and 3 of a collider.
void SplitColliderIdentity(const Collider* collider, uint32_t& lowHalf, uint32_t& highHalf);
// True when collider a ignores collider b (a's ignore set only).
bool IsPairIgnored(const PhysicsKit::FilterData& a, const PhysicsKit::FilterData& b);

// The main scene's filter shader: suppresses pairs of ignored layers or
// colliders and suppressed shapes, otherwise asks for contacts (or trigger
// touches) plus the reports either side requested and continuous detection
// where one side asks for it against the other's kind.
uint16_t PhysicsSimulationFilter(uint32_t attributes0, PhysicsKit::FilterData filterData0, uint32_t attributes1,
                                 PhysicsKit::FilterData filterData1, uint16_t& pairFlags, const void* constantBlock,
                                 uint32_t constantBlockSize);
