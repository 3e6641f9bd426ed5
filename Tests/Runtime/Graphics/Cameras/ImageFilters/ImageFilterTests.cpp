/*
 * Exercises a camera's image filter chain: how temporaries pass from filter to filter, how filters
 * are ordered, and how the chain ends when a target is refused. The filters are plain functions
 * that draw nothing; they append their source and destination to a journal, which the tests read
 * after rendering. A chain is used in a fixed order: add the filters, prepare to take the first
 * temporary, then render, which also gives the temporaries back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/ImageFilters/CameraImageFilters.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// One filter call: the journal's names of its source and destination.
struct FilterCall
{
    std::string name;
    RenderTexture* source;
    RenderTexture* destination;
};
// Filter functions are bare function pointers with no user data, so what they observe goes through
// these globals; SetUp resets them for each test.
std::vector<FilterCall> gCalls;
CameraImageFilters* gFilters = nullptr;
bool gFirstTemporaryGoneInSecond = false;

void InvokeFirst(Deroz::Component*, RenderTexture* const source, RenderTexture* const destination)
{
    gCalls.push_back({"first", source, destination});
}
void InvokeSecond(Deroz::Component*, RenderTexture* const source, RenderTexture* const destination)
{
    gCalls.push_back({"second", source, destination});
    // Sampled while the chain is still running, since after Render the first temporary is gone in
    // either case.
    gFirstTemporaryGoneInSecond = gFilters != nullptr && gFilters->GetFirstTemporary() == nullptr;
}
void InvokeThird(Deroz::Component*, RenderTexture* const source, RenderTexture* const destination)
{
    gCalls.push_back({"third", source, destination});
}

bool CameraPixelSize(int& width, int& height)
{
    width = 64;
    height = 32;
    return true;
}

class ImageFilterTests : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().npotRenderTextureSupport = 2;
        // Every format starts out supported; a test that needs a refusal switches off a single one
        // afterwards.
        for (uint8_t& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = 1;
        // The hooks are shared by the whole program, so the former set is kept, changed in one
        // entry only and put back in TearDown.
        m_SavedTextureHooks = GetRenderTextureCameraHooks();
        RenderTextureCameraHooks hooks = m_SavedTextureHooks;
        hooks.getCurrentCameraPixelSize = &CameraPixelSize;
        SetRenderTextureCameraHooks(hooks);
        gCalls.clear();
        gFilters = &filters;
        gFirstTemporaryGoneInSecond = false;
    }
    void TearDown() override
    {
        gFilters = nullptr;
        SetRenderTextureCameraHooks(m_SavedTextureHooks);
        CameraTest::TearDown();
    }

    static ImageFilterRecord Record(const ImageFilterRecord::InvokeFunction invoke,
                                    Deroz::Component* behaviour = nullptr, const bool toLDR = false,
                                    const bool opaque = false)
    {
        return ImageFilterRecord{behaviour, invoke, toLDR, opaque};
    }

    CameraImageFilters filters;

private:
    RenderTextureCameraHooks m_SavedTextureHooks;
};
} // namespace

// Follows the images through chains of growing length. With three filters the path is first
// temporary to spare, spare back to first temporary, first temporary to destination, so two
// temporaries serve the whole chain. With one filter it is first temporary straight to
// destination.
TEST_F(ImageFilterTests, ChainsOfOneTwoAndThreeFiltersPassTheirImagesOn)
{
    const ImageFilterRecord::InvokeFunction invokes[] = {&InvokeFirst, &InvokeSecond, &InvokeThird};
    RenderTexture& destination = MakeTexture(64, 32);
    for (int count = 1; count <= 3; ++count)
    {
        SCOPED_TRACE(count);
        CameraImageFilters chain;
        gFilters = &chain;
        for (int i = 0; i < count; ++i)
            chain.Add(Record(invokes[i]));
        gCalls.clear();
        chain.Prepare(false, false, 1);
        RenderTexture* const first = chain.GetFirstTemporary();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetWidth(), 64);
        EXPECT_EQ(chain.GetSourceTexture(false, false), first);
        chain.Render(&destination, false, false, false, false);

        ASSERT_EQ(gCalls.size(), size_t(count));
        EXPECT_EQ(gCalls[0].source, first);
        EXPECT_EQ(gCalls.back().destination, &destination);
        if (count >= 2)
        {
            // One spare temporary, neither of the prepared ones.
            RenderTexture* const spare = gCalls[0].destination;
            EXPECT_NE(spare, first);
            EXPECT_EQ(gCalls[1].source, spare);
            if (count == 3)
            {
                // The second filter writes back into the first temporary; the third reads it.
                EXPECT_EQ(gCalls[1].destination, first);
                EXPECT_EQ(gCalls[2].source, first);
            }
        }
        // After the final chain every temporary is back in the pool.
        EXPECT_EQ(chain.GetFirstTemporary(), nullptr);
        EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
        EXPECT_EQ(chain.GetActiveTarget(), &destination);
    }
}

TEST_F(ImageFilterTests, FiltersRunInComponentOrder)
{
    Deroz::GameObject* const gameObject =
        MakeGameObject("Filters", {Camera::kClassID, ScriptBehaviour::kClassID, ScriptBehaviour::kClassID});
    Deroz::Component* const early = &gameObject->GetComponentAtIndex(2);
    Deroz::Component* const late = &gameObject->GetComponentAtIndex(3);
    // Added as late, early, late. The list must come out with the early component first, and the
    // two filters of the late component keep the order in which they were added.
    filters.Add(Record(&InvokeSecond, late));
    filters.Add(Record(&InvokeFirst, early));
    filters.Add(Record(&InvokeThird, late));
    ASSERT_EQ(filters.GetFinalFilters().size(), 3u);
    EXPECT_EQ(filters.GetFinalFilters()[0].invoke, &InvokeFirst);
    EXPECT_EQ(filters.GetFinalFilters()[1].invoke, &InvokeSecond);
    EXPECT_EQ(filters.GetFinalFilters()[2].invoke, &InvokeThird);

    // Opaque filters go to their own list; removal matches behaviour and function.
    filters.Add(Record(&InvokeFirst, early, false, true));
    EXPECT_EQ(filters.GetOpaqueFilters().size(), 1u);
    // The record passed here has opaque false, yet it also takes the entry out of the opaque list:
    // the flag plays no part in the match. The call drops one entry from each list, so three final
    // filters become two.
    filters.Remove(Record(&InvokeFirst, early));
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    EXPECT_EQ(filters.GetFinalFilters().size(), 2u);
}

// The first filter is marked as converting to LDR, so it reads an HDR image and writes one in the
// default format. The HDR temporary has no further reader after that and must be back in the pool
// before the second filter starts.
TEST_F(ImageFilterTests, AnLDRFilterGivesLaterFiltersLDRImagesAndReleasesTheHDRSourceAtOnce)
{
    RenderTexture& destination = MakeTexture(64, 32);
    filters.Add(Record(&InvokeFirst, nullptr, true));
    filters.Add(Record(&InvokeSecond));
    filters.Prepare(false, true, 1);
    ASSERT_NE(filters.GetFirstTemporary(), nullptr);
    EXPECT_EQ(filters.GetFirstTemporary()->GetColorFormat(), device.GetDefaultHDRRTFormat());

    filters.Render(&destination, false, false, false, true);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].destination->GetColorFormat(), device.GetDefaultRTFormat());
    EXPECT_TRUE(gFirstTemporaryGoneInSecond);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

TEST_F(ImageFilterTests, ATargetThatCannotBeCreatedEndsTheChainWithTheLastGoodImage)
{
    // The destination's format cannot be rendered: the second filter is not called.
    RenderTexture& destination = MakeTexture(64, 32);
    destination.SetColorFormat(kRTFormatRGB565);
    // Only this format is switched off, so the temporaries can still be created and the refusal
    // falls on the final target alone.
    GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatRGB565] = 0;
    filters.Add(Record(&InvokeFirst));
    filters.Add(Record(&InvokeSecond));
    filters.Add(Record(&InvokeThird));
    filters.Prepare(false, false, 1);
    LogCapture log;
    filters.Render(&destination, false, false, false, false);
    // The first two filters write to temporaries and run; the third would write to the destination
    // and is skipped.
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[1].name, "second");
    // The copy of the last good image needs the blit material, absent here.
    EXPECT_NE(log.Text().find("Unable to use Blit. Shader is not yet initialized!"), std::string::npos);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

TEST_F(ImageFilterTests, WithoutNonPowerOfTwoTargetsFiltersAreRefusedOnce)
{
    GetGraphicsCaps().npotRenderTextureSupport = 0;
    filters.Add(Record(&InvokeFirst));
    LogCapture log;
    filters.Prepare(false, false, 1);
    filters.Prepare(false, false, 1);
    EXPECT_EQ(filters.GetFirstTemporary(), nullptr);
    // Once per process; no other case of this program refuses.
    const std::string text = log.Text();
    const std::string message = "can't use image filters (npot-RT are not supported or RT are disabled completely)";
    const size_t first = text.find(message);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(message, first + 1), std::string::npos);
    // Prepare took no temporary, so Render has no image to filter: it calls no filter and accepts
    // a null destination.
    filters.Render(nullptr, false, false, false, false);
    EXPECT_TRUE(gCalls.empty());
}
