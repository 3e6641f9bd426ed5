#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/SupersizedCapture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// What each step of a supersized render saw, in order.
std::vector<std::string> gSupersizedSteps;
bool gSupersizedSRGBWrite = true;
Camera* gPerspective = nullptr;
Camera* gOrthographic = nullptr;

std::string Offsets(const Camera& camera, const int first, const int second)
{
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // Rounded to the printed digits, and a negative zero made positive.
    const auto printed = [](const float value) { return std::round(value * 10000.0f) / 10000.0f + 0.0f; };
    char text[64];
    std::snprintf(text, sizeof(text), "%.4f %.4f", printed(projection[first]), printed(projection[second]));
    return text;
}

class SupersizedCaptureTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        gSupersizedSteps.clear();
        gSupersizedSRGBWrite = true;
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        hooks.canvasLateUpdateA = [] { gSupersizedSteps.push_back("canvas late A"); };
        hooks.canvasLateUpdateB = [] { gSupersizedSteps.push_back("canvas late B"); };
        hooks.canvasAfterJobStep = [] { gSupersizedSteps.push_back("canvas after jobs"); };
        hooks.renderDisplayCameras = [](const int display)
        {
            gSupersizedSteps.push_back("cameras " + std::to_string(display) + " perspective " +
                                       Offsets(*gPerspective, 8, 9) + " orthographic " +
                                       Offsets(*gOrthographic, 12, 13));
        };
        hooks.guiRenderDisplay = [](const int display)
        { gSupersizedSteps.push_back("gui " + std::to_string(display) + (gSupersizedSRGBWrite ? " sRGB" : "")); };
        hooks.canvasRenderDisplay = [](const int display)
        { gSupersizedSteps.push_back("canvas " + std::to_string(display) + (gSupersizedSRGBWrite ? " sRGB" : "")); };
        hooks.getSRGBWrite = [] { return gSupersizedSRGBWrite; };
        hooks.setSRGBWrite = [](const bool enable) { gSupersizedSRGBWrite = enable; };
    }
    void TearDown() override
    {
        ResetPlayerLoopHooks();
        SetAnisoLimits(1, 16);
        CameraTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    static Texture2D& MakeTexture2D(const int32_t flags)
    {
        Texture2D& texture = *static_cast<Texture2D*>(
            Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        texture.Reset();
        EXPECT_TRUE(texture.InitTexture(8, 8, TextureFormat::RGBA32, flags, 1, -1));
        return texture;
    }
};

TEST_F(SupersizedCaptureTest, EachRenderMovesTheProjectionsBySubPixelsAndTheEndRestoresEverything)
{
    gPerspective = &MakeCamera("Perspective");
    gOrthographic = &MakeCamera("Orthographic", 1.0f);
    gOrthographic->SetOrthographic(true);
    gOrthographic->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    GetRenderManager().UpdateCameraAspects();
    Texture2D& mipmapped = MakeTexture2D(Texture2D::kInitMipChain);
    Texture2D& single = MakeTexture2D(0);
    mipmapped.GetSettings().m_MipBias = 0.25f;
    const std::string perspective = Offsets(*gPerspective, 8, 9);
    const std::string orthographic = Offsets(*gOrthographic, 12, 13);

    BeginSupersizedCapture(2);
    int minimum = 0;
    int maximum = 0;
    GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 16);
    EXPECT_EQ(maximum, 16);
    EXPECT_FLOAT_EQ(mipmapped.GetSettings().m_MipBias, 0.25f - 2.0f) << "lowered by 1 + log2(2)";
    EXPECT_FLOAT_EQ(single.GetSettings().m_MipBias, 0.0f) << "no mip levels: unchanged";
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            RenderSupersizedFrame(2, row, column);
    EndSupersizedCapture();

    // Perspective camera: 1000 x 500 pixels, elements 8 and 9 gain the offset; the
    // orthographic one (500 x 500) loses it from elements 12 and 13.
    const std::vector<std::string> expectedCameras = {
        "cameras 0 perspective -0.0010 -0.0020 orthographic 0.0020 0.0020",
        "cameras 0 perspective 0.0000 -0.0020 orthographic 0.0000 0.0020",
        "cameras 0 perspective -0.0010 0.0000 orthographic 0.0020 0.0000",
        "cameras 0 perspective 0.0000 0.0000 orthographic 0.0000 0.0000",
    };
    ASSERT_EQ(gSupersizedSteps.size(), 24u);
    for (size_t render = 0; render < 4; ++render)
    {
        const std::vector<std::string> steps(gSupersizedSteps.begin() + render * 6,
                                             gSupersizedSteps.begin() + render * 6 + 6);
        EXPECT_EQ(steps, (std::vector<std::string>{"canvas late A", "canvas late B", "canvas after jobs",
                                                   expectedCameras[render], "gui 0", "canvas 0 sRGB"}))
            << "render " << render;
    }

    GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 16);
    EXPECT_FLOAT_EQ(mipmapped.GetSettings().m_MipBias, 0.25f);
    EXPECT_TRUE(gPerspective->IsImplicitProjectionMatrix());
    EXPECT_EQ(Offsets(*gPerspective, 8, 9), perspective);
    EXPECT_EQ(Offsets(*gOrthographic, 12, 13), orthographic);
    EXPECT_EQ(gOrthographic->GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_TRUE(gSupersizedSRGBWrite);
}

TEST_F(SupersizedCaptureTest, CamerasAndTexturesDestroyedDuringTheRendersAreSkipped)
{
    gPerspective = &MakeCamera("Perspective");
    gOrthographic = &MakeCamera("Orthographic");
    Texture2D& mipmapped = MakeTexture2D(Texture2D::kInitMipChain);
    BeginSupersizedCapture(4);
    GetPlayerLoopHooks().renderDisplayCameras = nullptr;
    DestroyObjectNow(&mipmapped);
    FakeDestroyObjectWithChecks(&gOrthographic->GetGameObject(), 0);
    RenderSupersizedFrame(4, 0, 0);
    EndSupersizedCapture();
    EXPECT_TRUE(gPerspective->IsImplicitProjectionMatrix());
}
} // namespace
