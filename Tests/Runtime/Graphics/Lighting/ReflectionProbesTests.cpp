/*
 * Checks how the reflection probe manager chooses and weighs probes for a renderer, fills its
 * per-probe arrays and renders realtime probes over several updates. The first fixture makes
 * probes and asks for blend results; the second switches realtime probes on and drives the request
 * queues through UpdateRealtimeProbes. The arrays are filled from the probes' fields, so a test
 * that changes a field later calls RebuildProbeData before it looks at them. A sliced render is a
 * row of queued steps that holds a pool entry while it runs and ends with a texture belonging to
 * the probe.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Runtime/Player/Settings/QualitySettings.h"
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
        // The rebuild comes after activation, so the arrays already hold the new probe when the
        // reference is handed out. Fields the caller changes afterwards need another rebuild to
        // show up there.
        Manager().RebuildProbeData();
        return probe;
    }

    static ReflectionProbes& Manager() { return *GetReflectionProbes(); }

    // An anchor of 0 stands for no anchor transform, so the bounds are tested where they are.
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
    // The blend value is the weight of entries[0]; entries[1] gets the rest. Here both are the
    // default reflection, told by its infinite extents.
    EXPECT_EQ(info.blend, 0.0f);
    EXPECT_TRUE(std::isinf(info.entries[0].boxExtents.x));
    EXPECT_TRUE(std::isinf(info.entries[1].boxExtents.z));
    EXPECT_EQ(info.entries[0].boxCenter.y, 0.0f);
    EXPECT_EQ(info.entries[0].textureID, Manager().GetDefaultTextureID());

    // Usage 0 keeps the fallback.
    ReflectionBlendInfo fallback;
    ReflectionProbes::ResetBlendInfo(fallback);
    // A value set by hand: finding it in out shows that the fallback was passed on and no blend
    // was computed.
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
    // The box spans x from -1 to 1 and the renderer from 0 to 2, so 1 * 2 * 2 = 4 of the
    // renderer's volume of 8 overlap. The probe gets 4 / 8 and the default reflection the other
    // half.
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
    // The large box spans -4 to 4 and covers the whole renderer, yet the small one keeps its share
    // of 0.5 and the large one gets what is left. A plain ratio of the overlaps 8 and 4 would give
    // 8 / 12 instead.
    info = Blend(half, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxExtents.x, 4.0f);
    EXPECT_EQ(info.entries[1].boxExtents.x, 1.0f);
    EXPECT_FLOAT_EQ(info.blend, 1.0f - 0.5f);

    // Higher importance wins the first entry whatever the overlap.
    MakeProbe(Vector3f(1.5f, 0, 0), Vector3f(1, 2, 2), 5);
    // The new box spans x from 1 to 2 and overlaps by 4, less than the 8 of the large box, but
    // importance 5 against 1 decides the order first. Its weight is still its share of the volume,
    // 4 of 8.
    info = Blend(half, kReflectionProbeUsageBlendProbes);
    EXPECT_EQ(info.entries[0].boxCenter.x, 1.5f);
    EXPECT_FLOAT_EQ(info.blend, 4.0f / 8.0f);
}

TEST_F(ReflectionProbesTest, NearlyEqualWeightsFallBackToTheNearerBox)
{
    // The boxes span x from 0 to 2.4 and from -2 to 0, with centres 1.2 and 1.0 away from the
    // renderer's. The nearer probe is made second, so the order of creation alone would give the
    // opposite result.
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
    // The projection flag was set after MakeProbe had rebuilt the arrays, so they need another
    // rebuild to carry it.
    Manager().RebuildProbeData();
    const int32_t anchor = TransformOf(far.GetGameObject()).GetInstanceID();
    const AABB bounds(Vector3f(0, 0, 0), Vector3f(3, 3, 3));
    // The bounds reach from -3 to 3 and the far box from 49 to 51. They share no volume, so the
    // anchor alone brings that probe in, and at full weight.
    ReflectionBlendInfo info = Blend(bounds, kReflectionProbeUsageBlendProbes, anchor);
    EXPECT_EQ(info.blend, 1.0f);
    EXPECT_EQ(info.entries[0].boxCenter.x, 50.0f);

    // The box-projected probe hands out its box grown to the renderer's bounds.
    info = Blend(bounds, kReflectionProbeUsageBlendProbes);
    // The probe's own box has extents of 1; the renderer's 3 replaces them because the box must
    // enclose the bounds.
    EXPECT_EQ(info.entries[0].boxExtents.x, 3.0f);
    EXPECT_EQ(info.entries[0].boxProjection, 1.0f);

    // A transform without a probe only moves the bounds there.
    Deroz::GameObject* const marker = MakeGameObject("marker", {});
    TransformOf(*marker).SetPosition(Vector3f(50, 0, 0));
    // Moved to x = 50, the bounds span 49.5 to 50.5 and lie inside the far box, while the near box
    // is out of reach.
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
    // The centre is position plus offset, 1 + 1 = 2. The extent is half the size without its sign,
    // 4 / 2 = 2, so a negative size doesn't turn the box inside out.
    EXPECT_EQ(Manager().GetCubeBoxes()[0].m_Center.x, 2.0f);
    EXPECT_EQ(Manager().GetCubeBoxes()[0].m_Extent.x, 2.0f);
    EXPECT_EQ(Manager().GetCubeData()[0].importance, 7);
    EXPECT_EQ(Manager().GetCubeData()[0].position.z, 3.0f);
    EXPECT_EQ(cube.blendIndex, 0);

    ReflectionProbe& card = MakeProbe(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    card.m_Type = ReflectionProbe::kTypeCard;
    Manager().RebuildProbeData();
    EXPECT_EQ(Manager().GetCardFrames().size(), 1u);
    // Cubes and cards are numbered in arrays of their own, so an index has a meaning only together
    // with the probe's type.
    EXPECT_EQ(card.blendIndex, 0);

    // The capture must exist before the call that logs. An unknown mode answers texture ID 0 and
    // reports the number instead of passing for a known mode.
    LogCapture capture;
    cube.m_Mode = 9;
    EXPECT_EQ(Manager().GetProbeTextureID(cube), 0);
    EXPECT_NE(capture.Text().find("Unknown probe mode: 9"), std::string::npos);

    // A disabled probe leaves the arrays.
    cube.SetEnabled(false);
    // No rebuild is called here: disabling the probe must update the arrays by itself. An index of
    // -1 marks a probe that has no entry.
    EXPECT_TRUE(Manager().GetCubeBoxes().empty());
    EXPECT_EQ(cube.blendIndex, -1);
}

namespace
{
class RealtimeProbesTest : public ReflectionProbesTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it creates the settings object that is changed next.
        ReflectionProbesTest::SetUp();
        settings->m_ReflectionBounces = 1;
        SetRealtimeProbesEnabled(true);
    }

    void TearDown() override
    {
        // The pool is released before the base TearDown, while the rest of the fixture is still
        // up.
        Manager().ReleaseTexturePool(true);
        ReflectionProbesTest::TearDown();
    }

    // Changes every quality level, so the result doesn't depend on which one is current. The
    // current index and the LOD limit are handed back as they were.
    void SetRealtimeProbesEnabled(const bool enabled)
    {
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
            level.realtimeReflectionProbes = enabled;
        quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
    }

    // Probes made with the same resolution ask for equal textures, which the pool tests rely on.
    ReflectionProbe& MakeRealtimeProbe(const int32_t resolution = 16)
    {
        ReflectionProbe& probe = MakeProbe(Vector3f(0, 0, 0), Vector3f(4, 4, 4));
        probe.m_Mode = ReflectionProbe::kModeRealtime;
        probe.resolution = resolution;
        probe.hdr = false;
        return probe;
    }

    // Updates until the probe holds a finished render; answers how many it took.
    static int UpdatesUntilRendered(ReflectionProbe& probe, const int limit = 20)
    {
        // The flag is checked after an update, so a probe that already holds a valid render would
        // answer 1 as well; pass one that has not been rendered yet. The answer -1 means that the
        // limit ran out.
        for (int update = 1; update <= limit; ++update)
        {
            Manager().UpdateRealtimeProbes();
            if (probe.realtimeTextureValid)
                return update;
        }
        return -1;
    }
};
} // namespace

// One face a frame takes six face steps and two convolution steps; all faces
// at once one face step and the two.
TEST_F(RealtimeProbesTest, TimeSlicedRendersFinishAfterTheirSteps)
{
    const std::pair<int32_t, int> modes[] = {{ReflectionProbe::kSliceIndividualFaces, 8},
                                             {ReflectionProbe::kSliceAllFacesAtOnce, 3}};
    for (const auto& [mode, updates] : modes)
    {
        ReflectionProbe& probe = MakeRealtimeProbe();
        Manager().ScheduleRender(probe, mode, 0, false);
        EXPECT_EQ(UpdatesUntilRendered(probe), updates) << mode;
        EXPECT_NE(probe.realtimeTexture.GetInstanceID(), 0);
        EXPECT_FALSE(probe.renderScheduled);
        // A pool entry is held only while the render runs; a finished probe has let go of it and
        // shows its own texture.
        EXPECT_EQ(probe.poolEntry, nullptr);
        EXPECT_EQ(Manager().GetProbeTextureID(probe), probe.realtimeTexture.GetInstanceID());
    }
}

TEST_F(RealtimeProbesTest, RequestsWaitWhileRealtimeProbesAreOff)
{
    SetRealtimeProbesEnabled(false);
    ReflectionProbe& probe = MakeRealtimeProbe();
    Manager().ScheduleRender(probe, ReflectionProbe::kSliceAllFacesAtOnce, 0, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Manager().UpdateRealtimeProbes());
    // One face step and two convolution steps are still queued after five updates, so waiting
    // loses nothing. Once switched on, the render takes its usual 3 updates.
    EXPECT_EQ(Manager().GetSlicedRequests().size(), 3u);
    SetRealtimeProbesEnabled(true);
    EXPECT_EQ(UpdatesUntilRendered(probe), 3);
}

// Scheduling again without force keeps the queued render and its ID; one
// immediate render per probe and frame.
TEST_F(RealtimeProbesTest, RepeatedRequestsAreDropped)
{
    ReflectionProbe& probe = MakeRealtimeProbe();
    const int32_t id = Manager().ScheduleRender(probe, ReflectionProbe::kSliceIndividualFaces, 0, false);
    EXPECT_EQ(Manager().ScheduleRender(probe, ReflectionProbe::kSliceAllFacesAtOnce, 0, false), id);
    // These are the 6 + 2 steps of the first request; the second one is dropped although it names
    // another mode. Forcing then adds 1 + 2 steps and leaves the earlier ones queued, which makes
    // 11.
    EXPECT_EQ(Manager().GetSlicedRequests().size(), 8u);
    Manager().ScheduleRender(probe, ReflectionProbe::kSliceAllFacesAtOnce, 0, true);
    EXPECT_EQ(Manager().GetSlicedRequests().size(), 11u) << "forced";

    ReflectionProbe& other = MakeRealtimeProbe();
    Manager().RequestRender(other);
    Manager().RequestRender(other);
    EXPECT_EQ(Manager().GetImmediateRequests().size(), 1u);
    EXPECT_TRUE(other.renderPending);
    // An immediate render finishes within this one update, even though sliced steps of another
    // probe are still queued.
    EXPECT_TRUE(Manager().UpdateRealtimeProbes());
    EXPECT_TRUE(other.realtimeTextureValid);
    EXPECT_FALSE(other.renderPending);
}

// Renders of equal settings share one pool entry; another resolution needs
// its own.
TEST_F(RealtimeProbesTest, EqualSettingsReuseTheirTextures)
{
    ReflectionProbe& first = MakeRealtimeProbe();
    ReflectionProbe& second = MakeRealtimeProbe();
    ReflectionProbe& larger = MakeRealtimeProbe(32);
    // Each render runs to its end before the next is requested, so its entry is free again when
    // the next probe needs one. Entries stay in the pool after use and are only marked free.
    Manager().RequestRender(first);
    Manager().UpdateRealtimeProbes();
    Manager().RequestRender(second);
    Manager().UpdateRealtimeProbes();
    EXPECT_EQ(Manager().GetTexturePool().size(), 1u);
    Manager().RequestRender(larger);
    Manager().UpdateRealtimeProbes();
    EXPECT_EQ(Manager().GetTexturePool().size(), 2u);
    for (const ProbeTextureSet* const entry : Manager().GetTexturePool())
        EXPECT_TRUE(entry->free);
}

TEST_F(RealtimeProbesTest, TheProbeCameraIsHiddenAndDisabled)
{
    Camera* const camera = Manager().GetCamera();
    // Stops the test on a null camera, which the lines below dereference.
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(Manager().GetCamera(), camera) << "made once";
    EXPECT_STREQ(camera->GetGameObject().GetName(), "Reflection Probes Camera");
    EXPECT_EQ(camera->GetGameObject().GetHideFlags(), 61);
    EXPECT_FALSE(camera->GetEnabled());
}

// A probe destroyed with steps still queued takes them with it.
TEST_F(RealtimeProbesTest, ADestroyedProbeLeavesNoRequestsBehind)
{
    ReflectionProbe& kept = MakeRealtimeProbe();
    ReflectionProbe& doomed = MakeRealtimeProbe();
    Manager().ScheduleRender(doomed, ReflectionProbe::kSliceIndividualFaces, 0, false);
    // One update starts the sliced render, so the doomed probe now holds a pool entry. The
    // immediate request that follows puts it in the second queue too, and its destruction has to
    // clean up all three places.
    Manager().UpdateRealtimeProbes();
    ASSERT_NE(doomed.poolEntry, nullptr);
    Manager().RequestRender(doomed);
    Manager().ScheduleRender(kept, ReflectionProbe::kSliceAllFacesAtOnce, 0, false);
    DestroyObjectNow(&doomed);
    EXPECT_TRUE(Manager().GetImmediateRequests().empty());
    // Only the 3 steps of the kept probe remain, and it finishes in 3 updates, so no update is
    // spent on a step of the destroyed one.
    EXPECT_EQ(Manager().GetSlicedRequests().size(), 3u);
    EXPECT_EQ(UpdatesUntilRendered(kept), 3);
    EXPECT_EQ(Manager().GetTexturePool().size(), 1u) << "the freed entry was reused";
}

// A probe's deletion leaves the list and frees its rendered texture in the
// main-thread half (unregistering); the destructor, which the batch deleting
// thread may run, touches neither.
TEST_F(RealtimeProbesTest, ADeletedProbeLetsGoOfItsTextureBeforeItsDestructor)
{
    ReflectionProbe& doomed = MakeRealtimeProbe();
    Manager().ScheduleRender(doomed, ReflectionProbe::kSliceAllFacesAtOnce, 0, false);
    ASSERT_EQ(UpdatesUntilRendered(doomed), 3);
    // The ID is saved now because the probe gives up the texture during the cleanup below.
    const int32_t own = doomed.realtimeTexture.GetInstanceID();
    ASSERT_NE(Object::IDToPointer(own), nullptr);
    {
        // The lock on the ID map covers just the unregistering; the scope ends before the lookups
        // and the destructor call.
        AutoLock lock(GetInstanceIDMapMutex());
        Object::UnregisterAndCleanup(&doomed);
    }
    EXPECT_EQ(Object::IDToPointer(own), nullptr);
    EXPECT_EQ(std::count(Manager().GetProbes().begin(), Manager().GetProbes().end(), &doomed), 0);
    // Comes after the checks, so what they found is the work of unregistering alone.
    Object::DestructAndFree(&doomed);
}

namespace
{
// What the probe camera's render loop read of the watched probes' entries.
struct SeenDuringProbeRender
{
    // Record is handed nothing but the camera, so the watch list and the results are static. They
    // last beyond a test and have to be cleared by it.
    static inline std::vector<const ReflectionProbe*> watched;
    static inline std::vector<std::pair<TextureID, Vector4f>> entries;
    static void Record(Camera&)
    {
        for (const ReflectionProbe* const probe : watched)
            entries.push_back(EntryOf(*probe));
    }
    static std::pair<TextureID, Vector4f> EntryOf(const ReflectionProbe& probe)
    {
        const ReflectionProbes& probes = *GetReflectionProbes();
        // The index is looked up anew for each read, since a rebuild may move a probe within its
        // array. Watch only probes that have an entry: an index of -1 would become a huge size_t.
        const size_t index = size_t(probe.blendIndex);
        if (probe.m_Type == ReflectionProbe::kTypeCard)
            return {probes.GetCardData()[index].textureID, probes.GetCardData()[index].hdrDecode};
        return {probes.GetCubeData()[index].textureID, probes.GetCubeData()[index].hdrDecode};
    }
};
} // namespace

// With one bounce every probe a probe sees is black while it renders, baked
// and custom ones too, and has its texture again afterwards; with two they
// keep theirs throughout.
TEST_F(RealtimeProbesTest, WithOneBounceEveryProbeIsBlackWhileAProbeRenders)
{
    // The test needs a first probe whose texture ID differs from black, hence a device that can
    // render to ARGB32 cubemaps of the probe's 16 texels.
    GetGraphicsCaps().hasRenderToCubemap = true;
    GetGraphicsCaps().maxRenderTextureSize = 256;
    GetGraphicsCaps().maxCubeMapSize = 256;
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = 1;
    ReflectionProbe& first = MakeRealtimeProbe();
    Manager().RequestRender(first);
    Manager().UpdateRealtimeProbes();
    ASSERT_TRUE(first.realtimeTextureValid);

    // RGBM textures, whose decode values differ from those of no texture.
    const auto rgbm = [this](const int32_t classID)
    {
        Texture& texture = *static_cast<Texture*>(
            Object::CreateByClassID(classID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        texture.SetLightmapFormat(2);
        // With an ID of 0 the texture could not be told from black, which is the null texture in
        // this test.
        EXPECT_NE(texture.GetTextureID(), 0u);
        return &texture;
    };
    ReflectionProbe& baked = MakeProbe(Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    baked.m_BakedTexture = rgbm(Cubemap::kClassID);
    // An intensity of its own for this probe shows whether the decode value of a black entry still
    // takes the probe's multiplier into account.
    baked.m_IntensityMultiplier = 0.5f;
    ReflectionProbe& custom = MakeProbe(Vector3f(-5, 0, 0), Vector3f(2, 2, 2));
    custom.m_Mode = ReflectionProbe::kModeCustom;
    custom.m_CustomBakedTexture = rgbm(Cubemap::kClassID);
    ReflectionProbe& card = MakeProbe(Vector3f(0, 5, 0), Vector3f(2, 2, 2));
    card.m_Type = ReflectionProbe::kTypeCard;
    card.m_Mode = ReflectionProbe::kModeCustom;
    card.m_CustomBakedTexture = rgbm(Texture2D::kClassID);
    // Brings the textures, modes and types set above into the arrays before the entries are
    // recorded in own as the expected values.
    Manager().RebuildProbeData();

    SeenDuringProbeRender::watched = {&first, &baked, &custom, &card};
    std::vector<std::pair<TextureID, Vector4f>> own;
    for (const ReflectionProbe* const probe : SeenDuringProbeRender::watched)
        own.push_back(SeenDuringProbeRender::EntryOf(*probe));
    // No built-in black textures here: black is the null texture.
    const TextureID black = GetBlackCubeTextureID();
    ASSERT_NE(own[0].first, black);
    ASSERT_EQ(GetBlackTextureID(), black);

    CameraJournal::onRenderLoop = &SeenDuringProbeRender::Record;
    for (const int32_t bounces : {1, 2})
    {
        settings->m_ReflectionBounces = bounces;
        SeenDuringProbeRender::entries.clear();
        ReflectionProbe& second = MakeRealtimeProbe();
        Manager().RequestRender(second);
        Manager().UpdateRealtimeProbes();
        ASSERT_TRUE(second.realtimeTextureValid) << bounces;
        // Six faces (bounce by bounce with two), each reading every watched entry.
        const size_t watched = SeenDuringProbeRender::watched.size();
        ASSERT_GE(SeenDuringProbeRender::entries.size(), 6 * watched) << bounces;
        for (size_t i = 0; i < SeenDuringProbeRender::entries.size(); ++i)
        {
            // Record adds entries in the order of the watch list, so entry i belongs to probe i %
            // 4: entry 6 is the custom probe's, from the second pass.
            const ReflectionProbe& probe = *SeenDuringProbeRender::watched[i % watched];
            const auto& [textureID, decode] = SeenDuringProbeRender::entries[i];
            const auto& expected = own[i % watched];
            // Going black changes more than the ID: the decode value must be that of no texture
            // too, scaled by this probe's intensity, or the shader inputs would describe a texture
            // that isn't bound.
            const Vector4f noTexture = LightmapDecodeValue(0, false, probe.m_IntensityMultiplier);
            EXPECT_EQ(textureID, bounces == 1 ? black : expected.first) << bounces << " probe " << i % watched;
            EXPECT_EQ(decode.x, bounces == 1 ? noTexture.x : expected.second.x) << bounces << " probe " << i % watched;
        }
        for (size_t p = 0; p < watched; ++p)
        {
            const auto entry = SeenDuringProbeRender::EntryOf(*SeenDuringProbeRender::watched[p]);
            EXPECT_EQ(entry.first, own[p].first) << "back after the render, probe " << p;
            EXPECT_EQ(entry.second.x, own[p].second.x) << "back after the render, probe " << p;
        }
    }
    // The hook and the raw probe pointers are static and outlast this test. Left in place, a later
    // render would read probes that no longer exist.
    CameraJournal::onRenderLoop = nullptr;
    SeenDuringProbeRender::watched.clear();
}
