/*
 * Checks the minimum OpenGL version test and its messages, the set of flagged build targets, and
 * the script queries that read GraphicsCaps. The version rule is tried first on local records
 * through GetMinimumVersionError, then through CheckGraphicsMinimumVersion, which works on the
 * current device and the shared record from GetGraphicsCaps. Tests that change the shared record
 * call ResetGraphicsCapsForTests at the end, because others start by expecting its default values.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/SystemInfoGraphicsBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/SerializedFile/BuildTargets.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
// Sets just the fields that the version messages depend on; the rest keep their
// default-constructed values.
GraphicsCaps CapsWithVersion(const GLESLevel level, const int major, const int minor)
{
    GraphicsCaps caps;
    SetGraphicsCapsText(caps.rendererText, "Mali-400");
    caps.gles.level = level;
    caps.gles.majorVersion = major;
    caps.gles.minorVersion = minor;
    return caps;
}
} // namespace

TEST(GraphicsCapsVersionTests, MinimumVersionMessagesByRendererAndLevel)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        GLESLevel level;
        int major;
        int minor;
        const char* message;
    };
    // An empty message means the version is accepted. Major is compared before minor, so 2.9 fails
    // a 3.0 minimum, while 3.0 fails 3.1 on the minor number alone. Version 0.0 at the ES 3 level
    // gets its own wording without numbers. Level none, Metal and the null renderer give no
    // message, the last even with ES 2 level and version 1.0.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, kGLESLevelES31, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Mali-400) or OpenGL ES drivers only supports OpenGL 3.0"},
        {kGfxRendererOpenGLES3x, kGLESLevelES31AEP, 3, 1, ""},
        {kGfxRendererOpenGLES20, kGLESLevelES2, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Mali-400) or OpenGL ES drivers only supports OpenGL 1.9"},
        {kGfxRendererOpenGLES20, kGLESLevelES2, 2, 0, ""},
        {kGfxRendererOpenGLES3x, kGLESLevelES3, 0, 0, "Your GPU (Mali-400) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, kGLESLevelES3, 2, 9,
         "OpenGL ES 3.0 is required. Your GPU (Mali-400) or OpenGL ES drivers only supports OpenGL 2.9"},
        {kGfxRendererOpenGLES3x, kGLESLevelES3, 3, 0, ""},
        {kGfxRendererOpenGLES3x, kGLESLevelNone, 0, 0, ""},
        {kGfxRendererOpenGLCore, kGLESLevelGLCore32, 3, 1,
         "OpenGL 3.2 is required. Your GPU (Mali-400) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, kGLESLevelGLCore32, 3, 2, ""},
        {kGfxRendererMetal, kGLESLevelNone, 0, 0, ""},
        {kGfxRendererNull, kGLESLevelES2, 1, 0, ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.message);
        const GraphicsCaps caps = CapsWithVersion(test.level, test.major, test.minor);
        EXPECT_STREQ(caps.GetMinimumVersionError(test.renderer).c_str(), test.message);
    }
}

TEST(GraphicsCapsVersionTests, StartUpCheckGivesTheMessageOfAnUnsupportedDeviceOnly)
{
    // No device: nothing to check.
    EXPECT_STREQ(CheckGraphicsMinimumVersion(), "");

    RecordingGfxDevice device(kGfxRendererOpenGLES3x);
    SetGfxDevice(&device);
    // The device supplies the renderer and this record supplies level and version, so both must be
    // in place before the check.
    GetGraphicsCaps() = CapsWithVersion(kGLESLevelES3, 2, 0);
    LogCapture log;
    EXPECT_STREQ(CheckGraphicsMinimumVersion(),
                 "OpenGL ES 3.0 is required. Your GPU (Mali-400) or OpenGL ES drivers only supports OpenGL 2.0");
    // A full-length renderer text is kept whole.
    const std::string renderer(GraphicsCaps::kTextSize - 1, 'R');
    // kTextSize - 1 characters leave room for the terminating null. The new name must appear in
    // the next message, so the text is built from the current record on each call.
    SetGraphicsCapsText(GetGraphicsCaps().rendererText, renderer.c_str());
    EXPECT_EQ(std::string(CheckGraphicsMinimumVersion()),
              "OpenGL ES 3.0 is required. Your GPU (" + renderer + ") or OpenGL ES drivers only supports OpenGL 2.0");

    // Raising major alone turns 2.0 into 3.0, which meets the minimum exactly.
    GetGraphicsCaps().gles.majorVersion = 3;
    EXPECT_STREQ(CheckGraphicsMinimumVersion(), "");
    EXPECT_EQ(log.Text(), "") << "the start-up stage prints, not the check";
    // The device is a local object, so it is unset before it goes out of scope.
    SetGfxDevice(nullptr);
    ResetGraphicsCapsForTests();
}

TEST(GraphicsCapsVersionTests, FlaggedBuildTargets)
{
    for (const int target : {-2, 19, 24, 25})
        EXPECT_TRUE(IsFlaggedBuildTarget(target)) << target;
    // Neighbours of the flagged values are tested to show that these are single values, not
    // ranges: 20 and 23 lie between 19 and 24 yet are not flagged.
    for (const int target : {-3, -1, 0, 9, 20, 23, 26})
        EXPECT_FALSE(IsFlaggedBuildTarget(target)) << target;
}

TEST(GraphicsCapsVersionTests, ScriptQueriesReadTheRecord)
{
    ScriptingInitializeRuntime();
    GraphicsCaps& caps = GetGraphicsCaps();
    // Both details are set while supportsRenderTextures is still false, to show that this flag
    // overrides them in every query below.
    caps.supportsRenderTextureFormat[3] = 1;
    caps.imageEffectCount = 1;
    EXPECT_FALSE(SystemInfo_get_supportsRenderTextures());
    EXPECT_FALSE(SystemInfo_get_supportsImageEffects());
    EXPECT_FALSE(SystemInfo_SupportsRenderTextureFormat(3));

    caps.supportsRenderTextures = true;
    EXPECT_TRUE(SystemInfo_get_supportsImageEffects());
    EXPECT_TRUE(SystemInfo_SupportsRenderTextureFormat(3));
    // 21 is the last valid format: it returns false because its entry is unset, whereas 22 raises
    // an exception.
    EXPECT_FALSE(SystemInfo_SupportsRenderTextureFormat(21));
    // Image effects need a nonzero count as well as render texture support.
    caps.imageEffectCount = 0;
    EXPECT_FALSE(SystemInfo_get_supportsImageEffects());

    // The values just outside 0..21 on either side must raise a managed exception instead of
    // indexing the table.
    for (const int format : {22, -1})
    {
        const System::Exception* const raised =
            RaisedManagedException([format] { SystemInfo_SupportsRenderTextureFormat(format); });
        ASSERT_NE(raised, nullptr) << format;
        EXPECT_EQ(ManagedExceptionMessage(raised),
                  "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    }
    ResetGraphicsCapsForTests();
}
