/*
 * Feeds a spied GL context with chosen version text, integers, extensions and renderer name, runs
 * the layer's initialisation through InitLayer and compares the resulting graphics caps with the
 * expected values. The caps are global and are read back through GetGraphicsCaps, so a test that
 * initialises again for a new scenario usually calls ResetGraphicsCapsForTests first. That reset
 * leaves the spy's settings as they are, so later steps in a test inherit the earlier ones unless
 * they set them again. The video memory test needs no context and checks plain arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

using GraphicsCapsInitGLESTests = SpyCallLayerTest;

// The result is the lower of the requested level and the one the context offers: 4.5 asked on a
// 4.1 context gives 4.1, while 4.1 asked on 4.5 stays 4.1. The ends are bounded too: 3.1 still
// gives the 3.2 core level, and 5.0 gives 4.5, the highest level in the table.
TEST_F(GraphicsCapsInitGLESTests, DesktopLevelIsCappedByTheContextVersion)
{
    struct Case
    {
        GLESLevel requested;
        GLint major;
        GLint minor;
        GLESLevel expected;
    };
    const Case cases[] = {
        {kGLESLevelGLCore45, 4, 1, kGLESLevelGLCore41},
        {kGLESLevelGLCore41, 4, 5, kGLESLevelGLCore41},
        {kGLESLevelGLCore45, 3, 1, kGLESLevelGLCore32},
        {kGLESLevelGLCore45, 3, 2, kGLESLevelGLCore32},
        {kGLESLevelGLCore45, 3, 3, kGLESLevelGLCore33},
        {kGLESLevelGLCore45, 5, 0, kGLESLevelGLCore45},
        // ES levels are not changed by the version.
        {kGLESLevelES31AEP, 3, 0, kGLESLevelES31AEP},
    };
    // The text stays at 4.1.0 while the two integers change from case to case, so the differing
    // results can only come from GL_MAJOR_VERSION and GL_MINOR_VERSION.
    spy.version = "4.1.0 Spy";
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.requested << " on " << test.major << "." << test.minor);
        spy.integers[GL_MAJOR_VERSION] = test.major;
        spy.integers[GL_MINOR_VERSION] = test.minor;
        EXPECT_EQ(InitLayer(test.requested, false), test.expected);
        EXPECT_EQ(GetGraphicsCaps().gles.level, test.expected);
    }
}

// The ES major version is read from the text after the "OpenGL ES" prefix, and the driver text is
// whatever follows the version number. Where a part is absent, the major version is 0 and the
// driver text "n/a". Text without the prefix counts as desktop: "4.6.0 Acme 1.2" gives no driver
// text, and "OpenGL " is put in front of it for the full version.
TEST_F(GraphicsCapsInitGLESTests, VersionTextGivesEsMajorVersionAndDriverText)
{
    struct Case
    {
        const char* version;
        int32_t esMajor;
        const char* driver;
        const char* fullVersion;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Acme Driver build 7", 3, "Acme Driver build 7", "OpenGL ES 3.0 Acme Driver build 7"},
        {"OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0"},
        {"OpenGL ES", 0, "n/a", "OpenGL ES"},
        {"4.6.0 Acme 1.2", 0, "n/a", "OpenGL 4.6.0 Acme 1.2"},
        {"", 0, "n/a", "OpenGL "},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.version);
        spy.version = test.version;
        // The caps are not reset between the cases, so each run has to overwrite the version and
        // both texts of the run before it.
        InitLayer(kGLESLevelES3, false);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.gles.esMajorVersion, test.esMajor);
        EXPECT_STREQ(caps.driverText, test.driver);
        EXPECT_STREQ(caps.fullVersionText, test.fullVersion);
    }
}

// A Mali renderer name sets the PowerVR flag and its workarounds along with the Mali ones, so
// isPowerVR alone does not tell the two families apart.
TEST_F(GraphicsCapsInitGLESTests, FamilyLimitsAndTheEmptyExtensionList)
{
    spy.renderer = "Acme Mali-G71";
    // The capture has to exist before InitLayer, because the messages checked below are written
    // during initialisation.
    LogCapture log;
    InitLayer(kGLESLevelES3, false);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_TRUE(caps.gles.isMali);
    EXPECT_TRUE(caps.gles.usePowerVRMaliWorkarounds);
    EXPECT_TRUE(caps.gles.useMaliWorkarounds);
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_EQ(caps.maxTextureUnits, 16);
    EXPECT_EQ(caps.gles.maxAASamples, 4);
    EXPECT_EQ(caps.shaderLevel, 40);
    EXPECT_NE(log.Text().find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos);
    EXPECT_NE(log.Text().find("Renderer: Acme Mali-G71\n"), std::string::npos);
}

// The extension list is logged only with DEROZ_GL_VERBOSE=1.
TEST_F(GraphicsCapsInitGLESTests, TheExtensionListIsLoggedOnlyWhenGLVerbose)
{
    spy.extensions = {"GL_EXT_spy_one", "GL_EXT_spy_two"};
    struct Case
    {
        const char* verbose;
        bool logged;
    };
    // The "0" case shows that the value of the variable counts and not merely its presence.
    for (const Case& test : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}})
    {
        SCOPED_TRACE(test.verbose != nullptr ? test.verbose : "unset");
        if (test.verbose != nullptr)
            setenv("DEROZ_GL_VERBOSE", test.verbose, 1);
        else
            unsetenv("DEROZ_GL_VERBOSE");
        // Each round starts with fresh caps and its own capture, so text logged by an earlier
        // round cannot satisfy or spoil the checks of this one.
        ResetGraphicsCapsForTests();
        LogCapture log;
        InitLayer(kGLESLevelES3, false);
        // This line is expected in all three cases. It proves that initialisation logged into the
        // capture, which gives the missing extension name in the quiet cases its meaning.
        EXPECT_NE(log.Text().find("GLES:     "), std::string::npos) << log.Text();
        EXPECT_EQ(log.Text().find("GL_EXT_spy_two") != std::string::npos, test.logged) << log.Text();
        EXPECT_EQ(log.Text().find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos) << log.Text();
    }
    // The environment belongs to the whole process, so a value left behind would make later tests
    // log verbosely.
    unsetenv("DEROZ_GL_VERBOSE");
}

TEST_F(GraphicsCapsInitGLESTests, MultisampleCountsAndTheBackBufferFormat)
{
    // ES 2.0 without multisample extensions: 1 sample, GL not asked.
    spy.integers[GL_RED_BITS] = 5;
    // With 5 red, 6 green and 5 blue bits the back buffer is reported as RGB565.
    spy.integers[GL_GREEN_BITS] = 6;
    spy.integers[GL_BLUE_BITS] = 5;
    spy.version = "OpenGL ES 2.0";
    InitLayer(kGLESLevelES2, false);
    EXPECT_EQ(GetGraphicsCaps().gles.maxAASamples, 1);
    EXPECT_EQ(GetGraphicsCaps().gles.backBufferRTFormat, kRTFormatRGB565);
    // GL_MAX_SAMPLES is not part of core ES 2.0, so asking for it there would raise a GL error.
    EXPECT_FALSE(spy.Called("glGetIntegerv", {GL_MAX_SAMPLES}));

    // A zero sample count turns multisampling off.
    ResetGraphicsCapsForTests();
    spy.integers[GL_MAX_SAMPLES] = 0;
    InitLayer(kGLESLevelES3, false);
    // The zero from GL is stored as 1, so maxAASamples can be used as a count directly;
    // hasMultisampleRenderbuffers is what says that multisampling is off.
    EXPECT_EQ(GetGraphicsCaps().gles.maxAASamples, 1);
    EXPECT_FALSE(GetGraphicsCaps().hasMultisampleRenderbuffers);

    // Desktop levels keep format 0 whatever the bits.
    ResetGraphicsCapsForTests();
    // The spy still reports 5, 6 and 5 colour bits from the first step, so a desktop level that
    // looked at them would give RGB565 and not 0.
    spy.integers[GL_MAJOR_VERSION] = 4;
    spy.integers[GL_MINOR_VERSION] = 5;
    InitLayer(kGLESLevelGLCore45, false);
    EXPECT_EQ(GetGraphicsCaps().gles.backBufferRTFormat, 0);
}

// Render textures are bounded by both the texture and the renderbuffer
// limit, and may use every power-of-two sample count up to the context's
// maximum (at most 8) in each renderable format; one sample without
// multisampling. Render-texture creation refuses a zero limit.
TEST_F(GraphicsCapsInitGLESTests, RenderTextureSizeAndSampleCountsFollowTheContext)
{
    // Bit n of a mask stands for n samples, so one sample is bit 1, with the value 2. Up to four
    // samples gives 2 + 4 + 16 = 22.
    constexpr uint32_t kOne = 1u << 1;
    spy.integers[GL_MAX_TEXTURE_SIZE] = 8192;
    // The smaller limit wins: 8192 and 4096 give 4096 here, and after the texture limit drops to
    // 2048 below, the renderbuffer limit of 4096 no longer matters.
    spy.integers[GL_MAX_RENDERBUFFER_SIZE] = 4096;
    spy.integers[GL_MAX_SAMPLES] = 4;
    InitLayer(kGLESLevelES3, false);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.maxRenderTextureSize, 4096);
    const uint32_t upToFour = kOne | (1u << 2) | (1u << 4);
    EXPECT_EQ(caps.sampleCountMask[kRTFormatARGB32], upToFour);
    EXPECT_EQ(caps.sampleCountMaskSRGB[kRTFormatARGB32], upToFour);
    EXPECT_EQ(caps.depthSampleCountMask[kDepthFormat24], upToFour);
    EXPECT_EQ(caps.sampleCountMask[kRTFormatARGB64], 0u) << "not renderable";

    ResetGraphicsCapsForTests();
    spy.integers[GL_MAX_TEXTURE_SIZE] = 2048;
    // The context offers 16 samples, but the mask ends at bit 8 because of the upper bound of 8.
    spy.integers[GL_MAX_SAMPLES] = 16;
    InitLayer(kGLESLevelES3, false);
    EXPECT_EQ(GetGraphicsCaps().maxRenderTextureSize, 2048);
    EXPECT_EQ(GetGraphicsCaps().sampleCountMask[kRTFormatARGB32], upToFour | (1u << 8));

    ResetGraphicsCapsForTests();
    // The spy still reports 16 samples from the step before, so the single bit shows that the ES
    // 2.0 level does not use that number.
    spy.version = "OpenGL ES 2.0";
    InitLayer(kGLESLevelES2, false);
    EXPECT_EQ(GetGraphicsCaps().sampleCountMask[kRTFormatARGB32], kOne);
    EXPECT_EQ(GetGraphicsCaps().depthSampleCountMask[kDepthFormat16], kOne);
}

TEST_F(GraphicsCapsInitGLESTests, ImageEffectsAndTheDefaultFormatsAreSupported)
{
    InitLayer(kGLESLevelES3, false);
    EXPECT_TRUE(GetGraphicsCaps().supportsRenderTextures);
    EXPECT_NE(GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDefault], 0);
    EXPECT_NE(GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDefaultHDR], 0);
    EXPECT_GT(GetGraphicsCaps().imageEffectCount, 0);
    // The two values have to stay equal at both levels tested. Only the ES 3 part also demands
    // that they are above zero.
    EXPECT_EQ(GetGraphicsCaps().imageEffectCount, GetGraphicsCaps().npotRenderTextureSupport);

    ResetGraphicsCapsForTests();
    spy.version = "OpenGL ES 2.0";
    InitLayer(kGLESLevelES2, false);
    EXPECT_EQ(GetGraphicsCaps().imageEffectCount, GetGraphicsCaps().npotRenderTextureSupport);
}

// Point-light shadows and real-time probes render into cube faces: every
// level attaches them to a framebuffer.
TEST_F(GraphicsCapsInitGLESTests, EveryLevelRendersToCubeFaces)
{
    const std::pair<GLESLevel, const char*> levels[] = {
        {kGLESLevelES2, "OpenGL ES 2.0"}, {kGLESLevelES3, "OpenGL ES 3.0"}, {kGLESLevelGLCore45, "4.5.0 Spy"}};
    for (const auto& [level, version] : levels)
    {
        ResetGraphicsCapsForTests();
        spy.version = version;
        // The integers matter to the desktop entry, where 4.5 keeps the requested level from being
        // lowered; ES levels do not follow them.
        spy.integers[GL_MAJOR_VERSION] = 4;
        spy.integers[GL_MINOR_VERSION] = 5;
        InitLayer(level, false);
        EXPECT_TRUE(GetGraphicsCaps().hasRenderToCubemap) << version;
    }
}

TEST_F(GraphicsCapsInitGLESTests, ClampedModeAsksOnlyWhatTheExtendedLevelAllows)
{
    // The switch has to be in place before InitLayer runs, since isForceClamped is expected from
    // the very first initialisation below.
    const GLTestCommandLine commandLine({"-force-clamped"});
    spy.extensions = {
        "GL_EXT_geometry_shader",         "GL_EXT_tessellation_shader",        "GL_KHR_texture_compression_astc_ldr",
        "GL_KHR_blend_equation_advanced", "GL_EXT_texture_filter_anisotropic", "GL_EXT_draw_elements_base_vertex"};
    // The spy offers 16 and lists the anisotropy extension, so the expected maximum of 1 can only
    // mean that the offer was not taken up.
    spy.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    spy.integers[GL_MINOR_VERSION] = 1;

    struct Case
    {
        GLESLevel level;
        bool extended;
    };
    // Both cases see the same extension list and only the level differs, so the flags must follow
    // the level: the extended one accepts the listed features and plain ES 3 ignores them.
    for (const Case test : {Case{kGLESLevelES31AEP, true}, Case{kGLESLevelES3, false}})
    {
        SCOPED_TRACE(test.level);
        ResetGraphicsCapsForTests();
        InitLayer(test.level, false);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_TRUE(caps.gles.isForceClamped);
        EXPECT_EQ(caps.gles.hasGeometryShaders, test.extended);
        EXPECT_EQ(caps.gles.hasTessellation, test.extended);
        EXPECT_EQ(caps.hasAdvancedBlend, test.extended);
        EXPECT_EQ(caps.supportsTextureFormat[48] != 0, test.extended);
        // Never asked in clamped mode.
        EXPECT_EQ(caps.maxAnisotropy, 1);
        EXPECT_FALSE(caps.gles.hasDrawBaseVertex);
    }
}

TEST_F(GraphicsCapsInitGLESTests, ForceDesktopContextSwitch)
{
    // The first initialisation runs without the switch and gives the baseline, so the flag seen
    // later is due to the command line alone.
    InitLayer(kGLESLevelES3, false);
    EXPECT_FALSE(GetGraphicsCaps().gles.useDesktopContext);
    const GLTestCommandLine commandLine({"-force-desktop-glcontext"});
    ResetGraphicsCapsForTests();
    InitLayer(kGLESLevelES3);
    EXPECT_TRUE(GetGraphicsCaps().gles.useDesktopContext);
    // The reset enables seamless cube maps for such a context.
    layer.ResetState(nullptr);
    EXPECT_TRUE(spy.Called("glEnable", {GL_TEXTURE_CUBE_MAP_SEAMLESS}));
}

// The size is rounded up to a power of two and divided by four: 1000 becomes 1024 and gives 256,
// while 2048 is already a power of two and gives 512. Zero stays zero.
TEST(GraphicsCapsGLESHelpers, VideoMemoryIsAQuarterOfThePowerOfTwoAbove)
{
    EXPECT_EQ(VideoMemoryEstimateMB(1000), 256.0f);
    EXPECT_EQ(VideoMemoryEstimateMB(2048), 512.0f);
    EXPECT_EQ(VideoMemoryEstimateMB(0), 0.0f);
}
