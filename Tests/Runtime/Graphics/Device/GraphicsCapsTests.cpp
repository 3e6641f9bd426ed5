#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
GraphicsCaps PrePassCapableCaps()
{
    GraphicsCaps caps;
    caps.shaderLevel = 30;
    caps.supportsRenderTextures = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = 1;
    caps.hasDepthTextures = true;
    caps.hasStencil = true;
    return caps;
}
} // namespace

TEST(GraphicsCapsTests, PrePassRenderingNeedsLevelDepthTargetsAndMemory)
{
    struct Case
    {
        const char* name;
        void (*change)(GraphicsCaps&);
        int memoryMB;
        bool expected;
    };
    const Case cases[] = {
        {"all present, 450 MB", [](GraphicsCaps&) {}, 450, true},
        {"memory unknown", [](GraphicsCaps&) {}, 0, true},
        {"449 MB", [](GraphicsCaps&) {}, 449, false},
        {"level 20", [](GraphicsCaps& caps) { caps.shaderLevel = 20; }, 1024, false},
        {"no render textures", [](GraphicsCaps& caps) { caps.supportsRenderTextures = false; }, 1024, false},
        {"no depth format", [](GraphicsCaps& caps) { caps.supportsRenderTextureFormat[kRTFormatDepth] = 0; }, 1024,
         false},
        {"no stencil", [](GraphicsCaps& caps) { caps.hasStencil = false; }, 1024, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        GraphicsCaps caps = PrePassCapableCaps();
        test.change(caps);
        caps.hasDeferredShading = true;
        caps.ComputeDerivedFlags(test.memoryMB);
        EXPECT_EQ(caps.hasPrePassRenderLoop, test.expected);
        EXPECT_FALSE(caps.hasDeferredShading);
    }
}

TEST(GraphicsCapsTests, TextsAreCutToTheirFieldAndResetRestoresTheDefaults)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const std::string longName(400, 'x');
    SetGraphicsCapsText(caps.rendererText, longName.c_str());
    EXPECT_EQ(std::string(caps.rendererText), longName.substr(0, GraphicsCaps::kTextSize - 1));
    SetGraphicsCapsText(caps.vendorText, nullptr);
    EXPECT_STREQ(caps.vendorText, "");

    caps.gles.level = kGLESLevelES3;
    caps.shaderLevel = 50;
    ResetGraphicsCapsForTests();
    EXPECT_STREQ(GetGraphicsCaps().rendererText, "");
    EXPECT_EQ(GetGraphicsCaps().shaderLevel, 20);
    EXPECT_EQ(GetGraphicsCaps().gles.level, kGLESLevelNone);
    EXPECT_TRUE(GetGraphicsCaps().useDynamicVBOForImmediateMode);
}
