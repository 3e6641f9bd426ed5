/*
 * Feeds hand-made filter records to the simulation filter and checks its verdict and pair flags,
 * then reads records from real box shapes to see that they lead back to their collider. In a
 * record, word0 holds the layer with the report bits above it, words 1 and 3 name the collider,
 * and word2 describes the actor. The ignored-layer matrix lives in the manager and not in the
 * filter's arguments, so a test sets it there before calling the filter.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics/CollisionFilter.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
using CollisionFilterTests = PhysicsSceneTest;

struct FilterCase
{
    const char* name;
    uint32_t attributes0;
    PhysicsKit::FilterData data0;
    uint32_t attributes1;
    PhysicsKit::FilterData data1;
    uint16_t result;
    uint16_t pairFlags;
};

TEST_F(CollisionFilterTests, FilterShaderClassifiesPairs)
{
    // Set once for 8 and 9, yet the first two cases expect both orders to be suppressed.
    m_Manager->SetIgnoreLayerCollision(8, 9, true);
    const uint32_t trigger = PhysicsKit::kFilterObjectTrigger;
    // Solid pairs start from 0x401 and trigger pairs from 0x14. Report bits are added shifted down
    // by eight: 0x21C00 becomes 0x21C, and the layer 3 in 0x21400 | 3 leaves no trace. In word2, 1
    // is static, 2 is dynamic and 0x10 suppresses the pair. A 6 against a static, or a 14 against
    // a dynamic, adds 0x801.
    const FilterCase cases[] = {
        {"ignored layers", 0, {8, 0, 1, 0}, 0, {9, 0, 1, 0}, PhysicsKit::kFilterSuppress, 0xEEEE},
        {"ignored layers, other order", 0, {9, 0, 2, 0}, 0, {8, 0, 1, 0}, PhysicsKit::kFilterSuppress, 0xEEEE},
        {"colliding layers", 0, {8, 0, 1, 0}, 0, {8, 0, 2, 0}, 0, 0x401},
        {"suppressed first", 0, {0, 0, 0x11, 0}, 0, {0, 0, 1, 0}, PhysicsKit::kFilterSuppress, 0xEEEE},
        {"suppressed second", 0, {0, 0, 1, 0}, 0, {0, 0, 0x12, 0}, PhysicsKit::kFilterSuppress, 0xEEEE},
        {"trigger vs solid", trigger, {0, 0, 1, 0}, 0, {0, 0, 1, 0}, 0, 0x14},
        {"solid vs trigger", 0, {0, 0, 1, 0}, trigger, {0, 0, 1, 0}, 0, 0x14},
        {"stay script", 0, {0x21C00, 0, 1, 0}, 0, {0, 0, 2, 0}, 0, 0x401 | 0x21C},
        {"enter script on the trigger", trigger, {0x21400 | 3, 0, 1, 0}, 0, {3, 0, 2, 0}, 0, 0x14 | 0x214},
        {"static vs continuous dynamic", 0, {0, 0, 1, 0}, 0, {0, 0, 6, 0}, 0, 0x401 | 0x801},
        {"continuous dynamic vs static", 0, {0, 0, 6, 0}, 0, {0, 0, 1, 0}, 0, 0x401 | 0x801},
        {"static vs dynamic", 0, {0, 0, 1, 0}, 0, {0, 0, 2, 0}, 0, 0x401},
        {"dynamic vs dynamic continuous", 0, {0, 0, 2, 0}, 0, {0, 0, 14, 0}, 0, 0x401 | 0x801},
    };
    for (const FilterCase& c : cases)
    {
        // The marker is set anew for each case. A suppressed pair must leave it untouched, and a
        // value left by the previous case cannot pass for a result.
        uint16_t pairFlags = 0xEEEE;
        const uint16_t result =
            PhysicsSimulationFilter(c.attributes0, c.data0, c.attributes1, c.data1, pairFlags, nullptr, 0);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(pairFlags, c.pairFlags) << c.name;
    }
}

TEST_F(CollisionFilterTests, ALayerBeyondTheMatrixIsLoggedAndCollides)
{
    ErrorLogCapture log;
    uint16_t pairFlags = 0;
    // Layer 32 is the first one outside 0 to 31. It counts as not ignored, so the pair gets the
    // ordinary solid flags.
    const uint16_t result = PhysicsSimulationFilter(0, PhysicsKit::FilterData{32, 0, 1, 0}, 0,
                                                    PhysicsKit::FilterData{0, 0, 1, 0}, pairFlags, nullptr, 0);
    EXPECT_EQ(result, PhysicsKit::kFilterDefault);
    EXPECT_EQ(pairFlags, 0x401);
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 1u);
    EXPECT_FALSE(m_Manager->IgnoresLayers(-1, 3));
    // The count runs on from the filter call above: one message there, one for layer -1.
    EXPECT_EQ(log.Count("layer numbers must be between 0 and 31"), 2u);
}

TEST_F(CollisionFilterTests, FilterRecordsNameTheirCollider)
{
    TestBoxCollider& box = MakeBox("Box");
    ASSERT_NE(box.GetShape(), nullptr);
    const PhysicsKit::FilterData data = box.GetShape()->GetSimulationFilterData();
    EXPECT_EQ(ColliderFromFilterData(data.word1, data.word3), &box);
    const PhysicsKit::FilterData query = box.GetShape()->GetQueryFilterData();
    EXPECT_EQ(ColliderFromFilterData(query.word1, query.word3), &box);
    // Nobody ignores anybody unless asked.
    TestBoxCollider& other = MakeBox("Other");
    EXPECT_FALSE(IsPairIgnored(data, other.GetShape()->GetSimulationFilterData()));
    EXPECT_FALSE(IsPairIgnored(PhysicsKit::FilterData{}, data));
}
} // namespace
