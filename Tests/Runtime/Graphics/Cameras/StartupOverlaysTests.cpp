#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Cameras/StartupOverlays.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
struct OverlayDraw
{
    Rectf rect;
    std::string texture;
    ColorRGBA32 color;
};

// The fakes behind the overlays: a clock, generated built-in textures by
// name, and the draws they make.
double gOverlayTime = 0.0;
bool gSplashEnabled = true;
std::map<std::string, Texture2D*> gOverlayTextures;
std::vector<OverlayDraw> gOverlayDraws;
int gOverlayLoads = 0;

double OverlayClock()
{
    return gOverlayTime;
}

Texture2D* OverlayTexture(const char* name)
{
    ++gOverlayLoads;
    const auto found = gOverlayTextures.find(name);
    return found != gOverlayTextures.end() ? found->second : nullptr;
}

void RecordOverlayDraw(const Rectf& rect, Texture* texture, const ColorRGBA32 color)
{
    gOverlayDraws.push_back(OverlayDraw{rect, texture->GetName(), color});
}

bool OverlaySplashEnabled()
{
    return gSplashEnabled;
}

class StartupOverlaysTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        SetScreenManager(&screen);
        gOverlayTime = 0.0;
        gSplashEnabled = true;
        gOverlayTextures.clear();
        gOverlayDraws.clear();
        gOverlayLoads = 0;
        SetStartupOverlayServices(
            StartupOverlayServices{&OverlayClock, &OverlayTexture, &RecordOverlayDraw, &OverlaySplashEnabled});
        AddTexture("DerozSplash-cube.png", 32, 32);
        AddTexture("DerozSplash-text.png", 64, 16);
        Resize(640, 1136);
    }
    void TearDown() override
    {
        SetStartupOverlayServices(StartupOverlayServices{});
        ResetStartupOverlaysForTests();
        SetScreenManager(nullptr);
        TextureFixture::TearDown();
    }
    void AddTexture(const char* name, const int width, const int height)
    {
        Texture2D& texture = MakePatterned(width, height, TextureFormat::RGBA32);
        texture.SetName(name);
        gOverlayTextures[name] = &texture;
    }
    void Resize(const int width, const int height)
    {
        screen.width = width;
        screen.height = height;
    }

    CountingScreenManager screen;
};

void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}
} // namespace

TEST_F(StartupOverlaysTest, SplashPlacesLogoAndWordMarkByScreenSize)
{
    gOverlayTime = 1.0;
    DrawStartupOverlays();
    ASSERT_EQ(2u, gOverlayDraws.size());
    EXPECT_EQ("DerozSplash-cube.png", gOverlayDraws[0].texture);
    ExpectRect(Rectf(192, 724, 256, -256), gOverlayDraws[0].rect);
    ExpectRect(Rectf(167, 515, 307, -65), gOverlayDraws[1].rect);
    EXPECT_EQ(128, gOverlayDraws[0].color.r);
    EXPECT_EQ(255, gOverlayDraws[1].color.r);
    // The whole target is cleared to the background first.
    ASSERT_EQ(1u, device.CountCalls("Clear"));
    EXPECT_NE(std::string::npos, device.CallsNamed("Clear")[0].find("Clear(7, 0.133333, 0.172549, 0.215686, 1, 1, 0)"))
        << device.CallsNamed("Clear")[0];

    gOverlayDraws.clear();
    Resize(1536, 2048);
    DrawStartupOverlays();
    ASSERT_EQ(2u, gOverlayDraws.size());
    ExpectRect(Rectf(768 - 256, 1024 + 256 + 56, 512, -512), gOverlayDraws[0].rect);
    ExpectRect(Rectf(768 - 307, 1024 + 65 - 170, 614, -130), gOverlayDraws[1].rect);
}

TEST_F(StartupOverlaysTest, SplashFadesOutAndEnds)
{
    struct Case
    {
        double time;
        size_t draws;
        int alpha;
    };
    const Case cases[] = {{0.0, 2, 255}, {3.8, 2, 255}, {4.15, 2, 128}, {4.49, 2, 0}, {4.5, 0, 0}, {9.0, 0, 0}};
    for (const Case& c : cases)
    {
        gOverlayDraws.clear();
        gOverlayTime = c.time;
        DrawStartupOverlays();
        ASSERT_EQ(c.draws, gOverlayDraws.size()) << c.time;
        if (c.draws > 0)
        {
            EXPECT_NEAR(c.alpha, gOverlayDraws[0].color.a, 1) << c.time;
        }
    }
    EXPECT_FLOAT_EQ(0.5f, GetSplashAlpha(4.15));
    EXPECT_FLOAT_EQ(1.0f, GetSplashAlpha(3.8));
}

TEST_F(StartupOverlaysTest, DisabledOrIncompleteSplashDrawsNothing)
{
    gSplashEnabled = false;
    DrawStartupOverlays();
    EXPECT_TRUE(gOverlayDraws.empty());

    gSplashEnabled = true;
    gOverlayTextures.erase("DerozSplash-text.png");
    DrawStartupOverlays();
    EXPECT_TRUE(gOverlayDraws.empty());
    EXPECT_EQ(0u, device.CountCalls("Clear"));
}

TEST_F(StartupOverlaysTest, SplashOpensAFrameOnlyWhenNoneIsOpen)
{
    DrawSplashScreen(1.0);
    EXPECT_EQ(1u, device.CountCalls("BeginFrame"));
    EXPECT_EQ(1u, device.CountCalls("EndFrame"));
    device.BeginFrame();
    device.ClearCalls();
    DrawSplashScreen(1.0);
    EXPECT_EQ(0u, device.CountCalls("BeginFrame"));
    EXPECT_EQ(0u, device.CountCalls("EndFrame"));
    device.EndFrame();
}

TEST_F(StartupOverlaysTest, WatermarkSitsInTheBottomRightCornerAndIsCachedOnceFound)
{
    Resize(1024, 768);
    EXPECT_EQ(nullptr, GetWatermarkTexture("DerozWaterMark-dev.png"));
    AddTexture("DerozWaterMark-dev.png", 100, 40);
    Texture2D* const watermark = GetWatermarkTexture("DerozWaterMark-dev.png");
    ASSERT_NE(nullptr, watermark);
    const int loads = gOverlayLoads;
    EXPECT_EQ(watermark, GetWatermarkTexture("DerozWaterMark-dev.png"));
    EXPECT_EQ(loads, gOverlayLoads);

    EXPECT_EQ(40, DrawCornerWatermark(watermark, 3));
    ASSERT_EQ(1u, gOverlayDraws.size());
    ExpectRect(Rectf(923, 43, 100, -40), gOverlayDraws[0].rect);
    EXPECT_EQ(128, gOverlayDraws[0].color.a);
    EXPECT_EQ(0, DrawCornerWatermark(nullptr, 3));
}

namespace
{
const VertexChannelBindings gGUIBindings = {};

int TwoGUIPasses(Deroz::Material*, Texture&)
{
    return 2;
}

const VertexChannelBindings* FirstGUIPassOnly(Deroz::Material*, const int pass)
{
    return pass == 0 ? &gGUIBindings : nullptr;
}
} // namespace

TEST_F(StartupOverlaysTest, GUITextureSnapsToPixelsAndDrawsEachMaterialPass)
{
    GUITextureVertex vertices[4];
    BuildGUITextureQuad(Rectf(10.4f, 5.6f, 20.2f, 10.0f), Rectf(0, 0, 1, 1), ColorRGBA32(1, 2, 3, 4), vertices);
    EXPECT_EQ(10.0f, vertices[0].x);
    EXPECT_EQ(31.0f, vertices[1].x);
    EXPECT_EQ(16.0f, vertices[0].y); // high: floor(15.6 + 0.5)
    EXPECT_EQ(6.0f, vertices[2].y);
    EXPECT_EQ(1.0f, vertices[3].u);
    EXPECT_EQ(1.0f, vertices[3].v);

    {
        LogCapture log;
        DrawGUITexture(Rectf(0, 0, 8, 8), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr);
        EXPECT_NE(std::string::npos, log.Text().find("DrawGUITexture: texture is null"));
    }

    SetGUITextureMaterialHooks(GUITextureMaterialHooks{&TwoGUIPasses, &FirstGUIPassOnly});
    DrawGUITexture(Rectf(2, 3, 4, 5), gOverlayTextures["DerozSplash-cube.png"], ColorRGBA32(9, 8, 7, 6), nullptr);
    SetGUITextureMaterialHooks(GUITextureMaterialHooks{});
    ASSERT_EQ(1u, device.DynamicChunks().size());
    const RecordingGfxDevice::DynamicChunk& chunk = *device.DynamicChunks()[0];
    EXPECT_EQ(1, chunk.drawCount);
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), chunk.indices);
    ASSERT_EQ(4 * sizeof(GUITextureVertex), chunk.vertices.size());
    GUITextureVertex written[4];
    std::memcpy(written, chunk.vertices.data(), sizeof(written));
    EXPECT_EQ(6.0f, written[3].x);
    EXPECT_EQ(3.0f, written[3].y);
    EXPECT_EQ(9, written[0].color.r);
}
