/*
 * Decides for each pair of shapes whether they collide and what is reported, from the filter words
 * that Collider writes. Word0 holds the layer in its low byte and report requests above it, word2
 * the continuous and suppression bits, and words 1 and 3 the collider's address.
 */
#include "Runtime/Physics/CollisionFilter.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

Collider* ColliderFromFilterData(const uint32_t lowHalf, const uint32_t highHalf)
{
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    const uintptr_t address = static_cast<uintptr_t>((static_cast<uint64_t>(highHalf) << 32) | lowHalf);
    return reinterpret_cast<Collider*>(address);
}

void SplitColliderIdentity(const Collider* collider, uint32_t& lowHalf, uint32_t& highHalf)
{
    // 0x0000012345678900 splits into low 0x45678900 and high 0x00000123.
    const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(collider));
    lowHalf = static_cast<uint32_t>(address);
    highHalf = static_cast<uint32_t>(address >> 32);
}

// Only the first collider's list is searched, so the answer is independent of order only while
// both lists hold the pair.
bool IsPairIgnored(const PhysicsKit::FilterData& a, const PhysicsKit::FilterData& b)
{
    const Collider* const asker = ColliderFromFilterData(a.word1, a.word3);
    const Collider* const other = ColliderFromFilterData(b.word1, b.word3);
    if (asker == nullptr || other == nullptr)
        return false;
    return asker->IsIgnoring(*other);
}

uint16_t PhysicsSimulationFilter(const uint32_t attributes0, const PhysicsKit::FilterData filterData0,
                                 const uint32_t attributes1, const PhysicsKit::FilterData filterData1,
                                 uint16_t& pairFlags, const void*, uint32_t)
{
    // Both tests run before any early exit: the layer test logs bad layers.
    const PhysicsManager* const manager = GetPhysicsManagerPtr();
    const bool layersIgnored =
        manager != nullptr && manager->IgnoresLayers(static_cast<int>(filterData0.word0 & kFilterLayerMask),
                                                     static_cast<int>(filterData1.word0 & kFilterLayerMask));
    const bool pairIgnored = IsPairIgnored(filterData0, filterData1);
    if ((filterData0.word2 & kFilterCollisionSuppressed) != 0 || layersIgnored || pairIgnored ||
        (filterData1.word2 & kFilterCollisionSuppressed) != 0)
        return PhysicsKit::kFilterSuppress;

    // The shift drops the layer byte and leaves pair flags; a request from either side is enough.
    const uint32_t requested = (filterData0.word0 | filterData1.word0) >> 8;
    uint32_t flags = 0;
    if (((attributes0 | attributes1) & PhysicsKit::kFilterObjectTrigger) == 0)
        flags = PhysicsKit::kPairSolveContact | PhysicsKit::kPairDetectDiscreteContact | requested;
    else
        flags = PhysicsKit::kPairNotifyTouchFound | PhysicsKit::kPairNotifyTouchLost | requested;

    // One side asks for continuous collision against the other's kind.
    const uint32_t a = filterData0.word2;
    const uint32_t b = filterData1.word2;
    // Each request bit meets the other side's kind bit two places higher: a = 1 and b = 4 give 1 &
    // (4 >> 2) = 1. The mask drops bits 2 and 3 of the result.
    if ((((a & (b >> 2)) | (b & (a >> 2))) & 0x3FF3u) != 0)
        flags |= PhysicsKit::kPairSolveContact | PhysicsKit::kPairDetectCcdContact;
    pairFlags = static_cast<uint16_t>(flags);
    return PhysicsKit::kFilterDefault;
}
