#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Cameras/WindZone/LocalWindManager.h"
#include "Runtime/Graphics/Cameras/WindZone/TreeWind.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"

namespace
{
class WindZoneTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        SetTreeWindRandomState(kTreeWindRandomStart);
        FastPropertyName::InitializeNameTable();
    }

    void TearDown() override
    {
        SceneObjectTest::TearDown();
        FastPropertyName::CleanupNameTable();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(WindZone::kClassID, &WindZone::RegisterClassInfo, &WindZone::InitializeClass, nullptr,
                               &WindZone::CleanupClass);
    }

    static WindZone& MakeZone(const char* name, const int32_t mode, const Vector3f& position, const float main = 1.0f)
    {
        Deroz::GameObject* gameObject = MakeGameObject(name, {WindZone::kClassID});
        WindZone& zone = ComponentOf<WindZone>(*gameObject);
        zone.m_Mode = mode;
        zone.m_WindMain = main;
        static_cast<Transform*>(gameObject->QueryTransform())->SetPosition(position);
        return zone;
    }

    static Transform& TransformOf(WindZone& zone)
    {
        return *static_cast<Transform*>(zone.GetGameObject().QueryTransform());
    }
};

const AABB kTreeBounds(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
} // namespace

TEST_F(WindZoneTest, ZonesListMostRecentlyEnabledFirst)
{
    WindZone& a = MakeZone("a", WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    WindZone& b = MakeZone("b", WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<const WindZone*> order;
    const auto collect = [&order]
    {
        order.clear();
        ForEachWindZone([&order](const WindZone& zone) { order.push_back(&zone); });
        return order;
    };
    EXPECT_EQ(collect(), (std::vector<const WindZone*>{&b, &a}));
    a.SetEnabled(false);
    EXPECT_EQ(collect(), (std::vector<const WindZone*>{&b}));
    a.SetEnabled(true);
    EXPECT_EQ(collect(), (std::vector<const WindZone*>{&a, &b}));
}

TEST_F(WindZoneTest, SphericalReachIsAllOrNothing)
{
    WindZone& zone = MakeZone("sphere", WindZone::kSpherical, Vector3f(4.0f, 1.0f, 0.0f), 3.0f);
    zone.m_Radius = 3.5f;
    Vector3f sum = SumWindZones(kTreeBounds, WindZone::kSpherical);
    EXPECT_NEAR(Magnitude(sum), 3.0f, 1e-5f);
    // Toward the point half-way up the bounds from the zone.
    EXPECT_LT(sum.x, 0.0f);

    zone.m_Radius = 2.99f;
    EXPECT_EQ(SumWindZones(kTreeBounds, WindZone::kSpherical), Vector3f(0.0f, 0.0f, 0.0f));
    zone.m_Radius = 0.0f;
    EXPECT_EQ(SumWindZones(kTreeBounds, WindZone::kSpherical), Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(WindZoneTest, TreesWithoutWindOrWithCancellingZones)
{
    // Start-up filled the player loop's wind entry.
    EXPECT_EQ(GetPlayerLoopHooks().windUpdate, &LocalWindManager::FrameHook);
    LocalWindManager& manager = *LocalWindManager::Get();
    LocalTreeWind* tree = manager.CreateLocalWind(kTreeBounds);
    ASSERT_NE(tree, nullptr);
    tree->wind.strengthResponse = 0.0f;
    tree->wind.directionResponse = 0.0f;

    tree->usedThisFrame = true;
    manager.Update(1.0);
    EXPECT_EQ(tree->wind.GetCurrentStrength(), 0.0f);

    // One zone along +z, then an equal opposite one: strength 0, the last
    // target direction kept.
    MakeZone("forward", WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    tree->usedThisFrame = true;
    manager.Update(2.0);
    EXPECT_EQ(tree->wind.GetCurrentStrength(), 0.5f);
    EXPECT_EQ(tree->wind.GetTargetDirection(), Vector3f(0.0f, 0.0f, 1.0f));

    WindZone& back = MakeZone("back", WindZone::kDirectional, Vector3f(0.0f, 0.0f, 0.0f), 0.5f);
    TransformOf(back).SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    tree->usedThisFrame = true;
    manager.Update(3.0);
    EXPECT_EQ(tree->wind.GetCurrentStrength(), 0.0f);
    EXPECT_EQ(tree->wind.GetTargetDirection(), Vector3f(0.0f, 0.0f, 1.0f));
    manager.DestroyLocalWind(tree);
}

TEST_F(WindZoneTest, TreeWindCurvesBlendsAndFirstAdvance)
{
    TreeWind wind;
    for (int i = 0; i < 10; ++i)
        wind.parameters[i] = float(i + 1);
    EXPECT_EQ(wind.SampleCurve(0, 1.0f), 10.0f);
    EXPECT_EQ(wind.SampleCurve(0, 0.5f), 5.5f);
    EXPECT_EQ(wind.SampleCurve(0, 0.0f), 1.0f);

    // The first Advance sees elapsed 0: no accumulator moves.
    wind.strengthResponse = 0.0f;
    wind.directionResponse = 2.0f;
    wind.parameters[TreeWind::kGlobalMotionSpeed] = 1.0f;
    wind.SetDirectionAndStrength(Vector3f(1.0f, 0.0f, 0.0f), 0.8f);
    wind.Advance(true, 5.0);
    EXPECT_EQ(wind.GetVector(1)[0], 0.0f);
    // A zero strength response jumps to the target; never NaN.
    EXPECT_EQ(wind.GetCurrentStrength(), 0.8f);
    EXPECT_EQ(wind.GetVector(0)[3], 0.8f);

    // A quarter turn blends over 0.75 of the direction response time.
    wind.SetDirectionAndStrength(Vector3f(0.0f, 0.0f, 1.0f), 0.8f);
    wind.Advance(true, 5.5);
    EXPECT_GT(wind.GetVector(1)[0], 0.0f);
    const Vector3f direction = wind.GetCurrentDirection();
    EXPECT_GT(direction.z, 0.0f);
    EXPECT_LT(direction.z, 1.0f);
    EXPECT_NEAR(Magnitude(direction), 1.0f, 1e-5f);
    wind.Advance(true, 6.5);
    EXPECT_NEAR(wind.GetCurrentDirection().z, 1.0f, 1e-6f);

    wind.Advance(false, 11.0);
    EXPECT_EQ(wind.GetVector(0)[0], 1.0f);
    EXPECT_EQ(wind.GetVector(1)[2], 1.0f);
    EXPECT_EQ(wind.GetVector(14)[3], 1.0f);
}

TEST_F(WindZoneTest, GustsStayInRangeAndDefaultSheetsDiffer)
{
    TreeWind wind;
    wind.gustsEnabled = true;
    wind.strengthResponse = 1.0f;
    wind.parameters[TreeWind::kGustFrequency] = 1000.0f;
    wind.parameters[TreeWind::kGustStrengthMin] = 0.2f;
    wind.parameters[TreeWind::kGustStrengthMax] = 0.6f;
    wind.parameters[TreeWind::kGustDurationMax] = 0.5f;
    wind.parameters[TreeWind::kGustRiseScalar] = 1.0f;
    wind.parameters[TreeWind::kGustFallScalar] = 1.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        wind.Advance(true, frame * 0.05);
        const float gust = wind.GetCurrentGust();
        ASSERT_GE(gust, 0.0f);
        ASSERT_LE(gust, 1.0f);
        largest = gust > largest ? gust : largest;
    }
    EXPECT_GT(largest, 0.1f);

    EXPECT_NE(LocalWindManager::GetDefaultSheetHash(), 0u);
    EXPECT_NE(LocalWindManager::GetDefaultSheetHash(), LocalWindManager::GetReducedDefaultSheetHash());
}
