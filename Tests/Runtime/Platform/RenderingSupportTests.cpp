#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Platform/RenderingSupport.h"
#include "Runtime/Player/Loop/PlayerLoop.h"

namespace
{
TEST(RenderingSupportTests, GraphicsAPIListsMapToRenderingAPIsWithinTheLimit)
{
    struct ListCase
    {
        std::vector<int32_t> graphicsAPIs;
        std::vector<int> expected;
    };
    const ListCase cases[] = {
        {{16, 8}, {4, 2}},
        // Only the first three entries are looked at.
        {{16, 11, 8, 16}, {4, 3, 2}},
        {{8, 16, 11}, {2, 4, 3}},
        // Unknown entries are skipped; an empty or unusable list is OpenGL ES 2 alone.
        {{17, 11}, {3}},
        {{}, {2}},
        {{17, 21, 0}, {2}},
        {{17, 21, 0, 11}, {2}},
    };
    for (const ListCase& test : cases)
    {
        int chosen[3] = {-1, -1, -1};
        const int count = MapGraphicsAPIsToRenderingAPIs(test.graphicsAPIs.data(),
                                                         static_cast<int>(test.graphicsAPIs.size()), 3, chosen);
        EXPECT_EQ(std::vector<int>(chosen, chosen + count), test.expected) << test.graphicsAPIs.size();
    }
}

TEST(RenderingSupportTests, FrameIntervalsAreWholeFractionsOfSixty)
{
    const int rates[] = {60, 45, 30, 20, 15, 120, 1, 0, -1, 7};
    const int intervals[] = {1, 1, 2, 3, 4, 1, 60, 1, 1, 8};
    for (size_t i = 0; i < std::size(rates); ++i)
        EXPECT_EQ(FrameIntervalForFrameRate(rates[i]), intervals[i]) << rates[i];
}

TEST(RenderingSupportTests, TheDisplayLinkRateIsClampedToOneToSixty)
{
    const int targets[] = {-1, 0, 1, 45, 60, 61, 240};
    const int clamped[] = {30, 30, 1, 45, 60, 60, 60};
    for (size_t i = 0; i < std::size(targets); ++i)
    {
        SetTargetFrameRate(targets[i]);
        EXPECT_EQ(GetClampedTargetFrameRate(), clamped[i]) << targets[i];
    }
    SetTargetFrameRate(-1);
    // Without player settings the engine pauses on resign.
    EXPECT_EQ(GetBackgroundBehavior(), 0);
}
} // namespace
