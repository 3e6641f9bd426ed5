/*
 * Checks how a group's level mask and fade are chosen from its limits and a view metric, how timed
 * cross-fades advance for each camera, and how renderers turn the results into their own fade. The
 * manager reads time from a global that the tests move by hand, so refreshes and expiry need no
 * real waiting. Orthographic parameters make the metric a number the test picks directly. Cameras
 * are bare identities under which the manager keeps its state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/LOD/LODGroupManager.h"

namespace
{
// Seconds. It is global because the manager takes its clock as a plain function pointer, which can
// carry no state.
double gLODTestNow = 0.0;
double LODTestClock()
{
    return gLODTestNow;
}

float LODFadeCode(const uint32_t bits)
{
    float value;
    // Copies the bits unchanged: the special fade codes are bit patterns stored in a float field,
    // and a numeric conversion would alter them.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Levels with the given upper limits and fade parameters; culled at the last limit.
LODGroupRecord LODRecord(const std::vector<float>& limits, const std::vector<float>& fades)
{
    LODGroupRecord record;
    // Fields not set below, the forced mask among them, must read as zero. The limits must not be
    // empty, as the last one becomes the culling limit, and there must be at least as many fades
    // as limits.
    std::memset(&record, 0, sizeof(record));
    record.levelCount = int32_t(limits.size());
    for (size_t i = 0; i < limits.size(); ++i)
    {
        record.limits[i] = limits[i];
        record.fades[i] = fades[i];
    }
    record.cullingLimit = limits.back();
    return record;
}

// Orthographic: the metric is twice the size (bias 1).
LODCullingParameters LODOrtho(const float metric)
{
    LODCullingParameters parameters{};
    parameters.orthographic = true;
    parameters.orthographicSize = metric * 0.5f;
    return parameters;
}

const Camera* LODTestCamera(const uintptr_t id)
{
    // No Camera stands behind the pointer, so it serves as a key and must not be dereferenced.
    return reinterpret_cast<const Camera*>(id);
}

class LODGroupManagerTests : public ::testing::Test
{
protected:
    // The time outlives each test, so it is put back before every one.
    void SetUp() override { gLODTestNow = 10.0; }
    LODGroupManager manager{&LODTestClock};
};
} // namespace

TEST_F(LODGroupManagerTests, OnlyTheNullGroupGivesOneZeroEntry)
{
    LODCullingParameters perspective{};
    perspective.fieldOfView = 60.0f;
    const LODMasks result = manager.CalculateLODMasks(perspective, LODTestCamera(1), 0.02f);
    // Entry 0 belongs to the null group; added groups take the entries after it.
    ASSERT_EQ(result.count, 1u);
    EXPECT_EQ(result.masks[0], 0);
    EXPECT_EQ(result.fades[0], 0.0f);
}

TEST_F(LODGroupManagerTests, LevelSelectionByMetric)
{
    const float whole = LODFadeCode(kLODFadeWholeLevel);
    struct Case
    {
        const char* name;
        LODGroupRecord record;
        int maximumLevel;
        float metric;
        uint8_t mask;
        float fade;
    };
    LODGroupRecord forced = LODRecord({1, 2}, {0, 0});
    // Bits 1 and 2. The metric of 0.5 would otherwise choose level 0, mask 1.
    forced.forcedMask = 6;
    // Bit n of a mask stands for level n. With limit 1 and fade 0.5 the band runs from 0.5 to 1,
    // so 0.75 is halfway and shows both levels, mask 3. In the whole-level case level 1 spans 1 to
    // 3, and 2.5 gives (2.5 - 1) / (3 - 1) = 0.75 with mask 2 alone.
    const Case cases[] = {
        {"first level", LODRecord({1, 2, 3}, {0, 0, 0}), 0, 0.5f, 1, 0.0f},
        {"second level", LODRecord({1, 2, 3}, {0, 0, 0}), 0, 1.5f, 2, 0.0f},
        {"beyond the culling limit", LODRecord({1, 2, 3}, {0, 0, 0}), 0, 3.0f, 0, 0.0f},
        {"maximum level 9 of 3", LODRecord({1, 2, 3}, {0, 0, 0}), 9, 0.5f, 0, 0.0f},
        {"maximum level skips finer levels", LODRecord({1, 2, 3}, {0, 0, 0}), 1, 0.5f, 2, 0.0f},
        {"inside a fade band", LODRecord({1, 2}, {0.5f, 0}), 0, 0.75f, 3, 0.5f},
        {"below a fade band", LODRecord({1, 2}, {0.5f, 0}), 0, 0.25f, 1, 0.0f},
        {"fade across the whole level", LODRecord({1, 3}, {0, whole}), 0, 2.5f, 2, 0.75f},
        {"forced mask", forced, 0, 0.5f, 6, 0.0f},
        {"timed fade from a finer level at level 0", LODRecord({1, 2}, {LODFadeCode(kLODFadeCrossFadeBoth), 0}), 0,
         0.5f, 1, 0.0f},
        {"timed fade without a previous level", LODRecord({1, 2}, {LODFadeCode(kLODFadeCrossFade), 0}), 0, 0.5f, 1,
         0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The start bit must fit the 8-bit mask: 1 << 9 would be 512, so levels above 7 start from
        // the top bit.
        const uint32_t start = c.maximumLevel > 7 ? 128u : 1u << c.maximumLevel;
        uint8_t mask = 0;
        float fade = 0.0f;
        CalculateLODGroupMask(c.record, c.maximumLevel, start, c.metric, 0.1f, mask, fade);
        EXPECT_EQ(mask, c.mask);
        EXPECT_FLOAT_EQ(fade, c.fade);
    }

    // Through the manager: maximum level 9 puts every group beyond its last level.
    manager.AddLODGroup(LODRecord({1, 2, 3}, {0, 0, 0}));
    manager.SetMaximumLODLevel(9);
    const LODMasks result = manager.CalculateLODMasks(LODOrtho(0.5f), LODTestCamera(1), 0.1f);
    ASSERT_EQ(result.count, 2u);
    EXPECT_EQ(result.masks[1], 0);
}

TEST_F(LODGroupManagerTests, TimedCrossFadeAdvancesOncePerRefresh)
{
    const int group = manager.AddLODGroup(LODRecord({1, 2}, {LODFadeCode(kLODFadeCrossFade), 0}));
    const Camera* camera = LODTestCamera(1);

    // Far: the coarser level alone. Near: the fade towards the finer level starts.
    EXPECT_EQ(manager.CalculateLODMasks(LODOrtho(1.5f), camera, 0.1f).masks[group], 2);
    // A step of more than a millisecond lets the next call refresh the camera's state.
    gLODTestNow += 0.002;
    LODMasks result = manager.CalculateLODMasks(LODOrtho(0.5f), camera, 0.1f);
    EXPECT_EQ(result.masks[group], 3);
    EXPECT_FLOAT_EQ(result.fades[group], 0.0f);

    gLODTestNow += 0.002;
    result = manager.CalculateLODMasks(LODOrtho(0.5f), camera, 0.1f);
    // The clock moved 0.002 but the fade 0.2, so the step comes from the 0.1 passed in; the clock
    // decides only whether a step is taken.
    EXPECT_FLOAT_EQ(result.fades[group], 0.2f);
    // Culled again within a millisecond: the same selection, no second step.
    gLODTestNow += 0.0005;
    result = manager.CalculateLODMasks(LODOrtho(0.5f), camera, 0.1f);
    EXPECT_EQ(result.masks[group], 3);
    EXPECT_FLOAT_EQ(result.fades[group], 0.2f);

    // Once the fade reaches 1 the finer level shows alone.
    for (int i = 0; i < 4; ++i)
    {
        // Four more steps take the fade through 0.4, 0.6 and 0.8 to 1.
        gLODTestNow += 0.002;
        result = manager.CalculateLODMasks(LODOrtho(0.5f), camera, 0.1f);
    }
    EXPECT_EQ(result.masks[group], 1);
    EXPECT_FLOAT_EQ(result.fades[group], 0.0f);
}

TEST_F(LODGroupManagerTests, CameraStatesAreDroppedAfterTheFadeDurationAndFollowTheGroupCount)
{
    const int group = manager.AddLODGroup(LODRecord({1, 2}, {LODFadeCode(kLODFadeCrossFade), 0}));
    manager.CalculateLODMasks(LODOrtho(1.5f), LODTestCamera(1), 0.1f);
    manager.CalculateLODMasks(LODOrtho(1.5f), LODTestCamera(2), 0.1f);
    EXPECT_EQ(manager.GetCameraStateCount(), 2u);

    // Camera 2 is refreshed at 10.3 and camera 1 was last seen at 10.0. An idle time of 0.3 keeps
    // camera 1; at 10.55 it has been idle for 0.55 and goes, while camera 2, idle for 0.25, stays.
    gLODTestNow += 0.3;
    manager.CalculateLODMasks(LODOrtho(1.5f), LODTestCamera(2), 0.1f);
    manager.GarbageCollectCameraData();
    EXPECT_EQ(manager.GetCameraStateCount(), 2u);
    gLODTestNow += 0.25;
    manager.GarbageCollectCameraData();
    EXPECT_EQ(manager.GetCameraStateCount(), 1u);

    // Camera 1 starts again from zero masks: no fade from its old level.
    const LODMasks result = manager.CalculateLODMasks(LODOrtho(0.5f), LODTestCamera(1), 0.1f);
    EXPECT_EQ(result.masks[group], 1);
    EXPECT_FLOAT_EQ(result.fades[group], 0.0f);

    // A group added later gets zero entries in existing camera states (read
    // here within the millisecond, before a refresh evaluates it).
    const int later = manager.AddLODGroup(LODRecord({1, 2}, {0, 0}));
    LODMasks grown = manager.CalculateLODMasks(LODOrtho(0.5f), LODTestCamera(1), 0.1f);
    ASSERT_EQ(grown.count, 3u);
    // Metric 0.5 would select level 0, mask 1, so a zero shows that the new group has not been
    // evaluated yet.
    EXPECT_EQ(grown.masks[later], 0);
    EXPECT_EQ(grown.fades[later], 0.0f);

    manager.RemoveCamera(LODTestCamera(2));
    EXPECT_EQ(manager.GetCameraStateCount(), 1u);
}

TEST(LODFade, RendererFadesFromMasks)
{
    const uint8_t masks[] = {1, 3, 3, 7, 1};
    const float fades[] = {0.25f, 0.5f, 0.25f, 0.5f, -0.5f};
    // The arguments are the group's index and the renderer's own level mask. A single visible
    // level gives the negated fade, here -0.25, and a negative stored fade gives 0, as do three
    // visible levels or a renderer that is in both fading levels.
    EXPECT_EQ(GetLODFade(0, 0, masks, fades), 0.0f);
    EXPECT_EQ(GetLODFade(0, 1, masks, fades), -0.25f);
    EXPECT_EQ(GetLODFade(4, 1, masks, fades), 0.0f);
    EXPECT_EQ(GetLODFade(3, 1, masks, fades), 0.0f);
    EXPECT_EQ(GetLODFade(1, 3, masks, fades), 0.0f);
    // Two levels: never exactly 0.5, each side of it.
    EXPECT_EQ(GetLODFade(1, 1, masks, fades), 0.4999f);
    EXPECT_EQ(GetLODFade(1, 2, masks, fades), 0.4999f);
    // The finer level takes the fade itself and the coarser one the rest: 0.25 and 1 - 0.25 =
    // 0.75.
    EXPECT_EQ(GetLODFade(2, 1, masks, fades), 0.25f);
    EXPECT_EQ(GetLODFade(2, 2, masks, fades), 0.75f);
    const float ends[] = {0.0f, 1.0f};
    const uint8_t pair[] = {3, 3};
    // The ends are held just inside 0 and 1, so a fading renderer never gets exactly either.
    EXPECT_EQ(GetLODFade(0, 1, pair, ends), 0.0001f);
    EXPECT_EQ(GetLODFade(1, 1, pair, ends), 0.9999f);
}

TEST(LODGroup, RendererInfoListsTheLevelsOfARenderer)
{
    LODGroup group;
    group.SetGroupIndex(4);
    const int32_t level0[] = {10, 11};
    const int32_t level2[] = {11};
    group.SetLODRenderers(0, level0, 2);
    group.SetLODRenderers(2, level2, 1);
    int index = 0;
    uint8_t mask = 0;
    group.GetRendererLODInfo(11, index, mask);
    EXPECT_EQ(index, 4);
    // Renderer 11 is in levels 0 and 2: 1 + 4 = 5. An ID in no level gives mask 0 below.
    EXPECT_EQ(mask, 5);
    group.GetRendererLODInfo(12, index, mask);
    EXPECT_EQ(mask, 0);

    Renderer* const renderer = reinterpret_cast<Renderer*>(uintptr_t(64));
    group.AddCachedRenderer(renderer);
    group.RemoveCachedRenderer(renderer);
    EXPECT_EQ(group.GetCachedRendererCount(), 0u);
}
