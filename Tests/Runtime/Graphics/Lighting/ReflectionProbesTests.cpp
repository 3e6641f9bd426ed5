#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class ReflectionProbesTest : public LightingTest
{
protected:
    void RegisterTestClasses() override
    {
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(ReflectionProbe::kClassID, &ReflectionProbe::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // An active cube probe of the box size at the position; registered.
    ReflectionProbe& MakeProbe(const Vector3f& position, const Vector3f& size, const int32_t importance = 1)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("probe", {ReflectionProbe::kClassID}, false);
        ReflectionProbe& probe = ComponentOf<ReflectionProbe>(*gameObject);
        probe.m_BoxSize = size;
        probe.m_Importance = importance;
        TransformOf(*gameObject).SetPosition(position);
        gameObject->Activate();
        Manager().RebuildProbeData();
        return probe;
    }

    static ReflectionProbes& Manager() { return *GetReflectionProbes(); }

    static ReflectionBlendInfo Blend(const AABB& bounds, const int32_t usage, const int32_t anchor = 0)
    {
        ReflectionBlendInfo info;
        Manager().ComputeBlendInfo(bounds, anchor, usage, info);
        return info;
    }
};
} // namespace

TEST_F(ReflectionProbesTest, WithoutProbesEveryRendererGetsTheDefaultReflection)
{
    Manager().SetDefaultReflection(0, 1.0f);
    const ReflectionBlendInfo info = Blend(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 1);
    EXPECT_EQ(info.blend, 0.0f);
    EXPECT_TRUE(std::isinf(info.entries[0].boxExtents.x));
    EXPECT_TRUE(std::isinf(info.entries[1].boxExtents.z));
    EXPECT_EQ(info.entries[0].boxCenter.y, 0.0f);
    EXPECT_EQ(info.entries[0].textureID, Manager().GetDefaultTextureID());

    // Usage 0 keeps the fallback.
    ReflectionBlendInfo fallback;
    ReflectionProbes::ResetBlendInfo(fallback);
    fallback.blend = 0.25f;
    ReflectionBlendInfo out;
    Manager().GetRendererBlendInfo(RendererProbeInputs{kReflectionProbeUsageOff, 0}, AABB(), fallback, out);
    EXPECT_EQ(out.blend, 0.25f);
}

TEST_F(ReflectionProbesTest, BlendWeightsFollowTheSharesOfTheRendererVolume)
{
    MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // Half of the renderer lies in the box.
    const AABB half(Vector3f(1, 0, 0), Vector3f(1, 1, 1));
    ReflectionBlendInfo info = Blend(half, kReflectionProbeUsageBlendProbesAndSkybox);
    EXPECT_FLOAT_EQ(info.blend, 0.5f);
    EXPECT_EQ(info.entries[0].boxCenter.x, 0.0f);
    EXPECT_TRUE(std::isinf(info.entries[1].boxExtents.x));
    // Plain blending of one probe takes it whole.
    EXPECT_EQ(Blend(half, kReflectionProbeUsageBlendProbes).blend, 1.0f);
    // Outside every box: the default.
    EXPECT_TRUE(std::isinf(Blend(AABB(Vector3f(9, 0, 0), Vector3f(1, 1, 1)), 1).entries[0].boxExtents.x));

    // Equal importance, the small box inside the large one: the contained probe's share.
    MakeProbe(Vector3f(0, 0, 0), Vector3f(8, 8, 8));
    info = Blend(half, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxExtents.x, 4.0f);
    EXPECT_EQ(info.entries[1].boxExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(info.blend, 1.0f - 0.5f);

    // Higher importance wins the first entry whatever the overlap.
    MakeProbe(Vector3f(1.5f, 0, 0), Vector3f(1, 2, 2), 5);
    info = Blend(half, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxCenter.x, 1.5f);
    EXPECT_FLOAT_EQ(info.blend, 4.0f / 8.0f);
}

TEST_F(ReflectionProbesTest, NearlyEqualWeightsFallBackToTheNearerBox)
{
    MakeProbe(Vector3f(1.2f, 0, 0), Vector3f(2.4f, 2, 2));
    MakeProbe(Vector3f(-1.0f, 0, 0), Vector3f(2, 2, 2));
    // The renderer overlaps both boxes by 8: the nearer box centre comes first.
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(2.0f, 1, 1));
    const ReflectionBlendInfo info = Blend(bounds, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxCenter.x, -1.0f);
    EXPECT_EQ(info.entries[1].boxCenter.x, 1.2f);
    EXPECT_FLOAT_EQ(info.blend, 0.5f);
}

TEST_F(ReflectionProbesTest, AnAnchoredProbeIsForcedAndBoxProjectionGrowsTheBox)
{
    ReflectionProbe& far = MakeProbe(Vector3f(50, 0, 0), Vector3f(2, 2, 2));
    ReflectionProbe& near = MakeProbe(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    near.m_BoxProjection = true;
    Manager().RebuildProbeData();
    const int32_t anchor = TransformOf(far.GetGameObject()).GetInstanceID();
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(3, 3, 3));
    ReflectionBlendInfo info = Blend(bounds, kReflectionProbeUsageBlendProbes, anchor);
    EXPECT_EQ(info.blend, 1.0f);
    EXPECT_EQ(info.entries[0].boxCenter.x, 50.0f);

    // The box-projected probe hands out its box grown to the renderer's bounds.
    info = Blend(bounds, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxExtents.x, 3.0f);
    EXPECT_EQ(info.entries[0].boxProjection, 1.0f);

    // A transform without a probe only moves the bounds there.
    Deroz::GameObject* const marker = MakeGameObject("marker", {});
    TransformOf(*marker).SetPosition(Vector3f(50, 0, 0));
    info = Blend(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), kReflectionProbeUsageBlendProbes,
                 TransformOf(*marker).GetInstanceID());
    EXPECT_EQ(info.entries[0].boxCenter.x, 50.0f);
}

TEST_F(ReflectionProbesTest, ProbesFillTheirArraysAndUnknownModesAreErrors)
{
    ReflectionProbe& cube = MakeProbe(Vector3f(1, 2, 3), Vector3f(-4, 2, 2));
    cube.m_BoxOffset = Vector3f(1, 0, 0);
    cube.m_Importance = 7;
    Manager().RebuildProbeData();
    ASSERT_EQ(Manager().GetCubeBoxes().size(), 1u);
    EXPECT_EQ(Manager().GetCubeBoxes()[0].m_Center.x, 2.0f);
    EXPECT_EQ(Manager().GetCubeBoxes()[0].m_Extent.x, 2.0f);
    EXPECT_EQ(Manager().GetCubeData()[0].importance, 7);
    EXPECT_EQ(Manager().GetCubeData()[0].position.z, 3.0f);
    EXPECT_EQ(cube.blendIndex, 0);

    ReflectionProbe& card = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    card.m_Type = ReflectionProbe::kTypeCard;
    Manager().RebuildProbeData();
    EXPECT_EQ(Manager().GetCardFrames().size(), 1u);
    EXPECT_EQ(card.blendIndex, 0);

    LogCapture capture;
    cube.m_Mode = 9;
    EXPECT_EQ(Manager().GetProbeTextureID(cube), 0);
    EXPECT_NE(capture.Text().find("Unknown probe mode: 9"), std::string::npos);

    // A disabled probe leaves the arrays.
    cube.SetEnabled(false);
    EXPECT_TRUE(Manager().GetCubeBoxes().empty());
    EXPECT_EQ(cube.blendIndex, -1);
}
