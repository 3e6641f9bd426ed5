/*
 * Loads the call layer's GL function table from a spy driver and checks which driver function ends
 * up in which slot. The tests set the reported extensions and the missing functions on the spy,
 * load the entry points, then compare slots with the spy's fakes or count the names that were
 * looked up. Later tests cover extension queries, submits, labels and the refusal of an upload
 * whose function is missing. The last test needs no spy and maps renderer and API numbers to a
 * GLES level.
 */
#include <gtest/gtest.h>

#include "GLESTestSupport.h"
#include "Runtime/Core/Logging/Console.h"
#include "Tests/Support/LogCapture.h"

using GLEntryPointTests = SpyCallLayerTest;

// The spy resolves both names at first, so the EXT function has to win over a core function that
// is present, not just fill a gap.
TEST_F(GLEntryPointTests, ExtMultisampleStorageReplacesTheCoreFunction)
{
    GetGraphicsCaps().gles.level = kGLESLevelES3;
    layer.LoadEntryPoints(kGLESLevelES3);
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glRenderbufferStorageMultisample),
              GLSpy::FakeOf("glRenderbufferStorageMultisampleEXT"));

    // The same layer is loaded a second time, so this also shows that loading overwrites the EXT
    // pointer left in the slot by the first load.
    spy.missing = {"glRenderbufferStorageMultisampleEXT"};
    layer.LoadEntryPoints(kGLESLevelES3);
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glRenderbufferStorageMultisample),
              GLSpy::FakeOf("glRenderbufferStorageMultisample"));
}

TEST_F(GLEntryPointTests, ExtensionFallbacksNeedTheirExtensionAndAnEmptySlot)
{
    GetGraphicsCaps().gles.level = kGLESLevelES2;
    spy.extensions = {"GL_OES_texture_3D", "GL_OES_vertex_array_object", "GL_EXT_disjoint_timer_query"};
    // Two of these core functions have a fallback tied to a listed extension, so their slots must
    // end up with the OES names.
    spy.missing = {"glTexImage3D", "glBindVertexArray", "glGenQueries"};
    layer.LoadEntryPoints(kGLESLevelES2);

    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glTexImage3D), GLSpy::FakeOf("glTexImage3DOES"));
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glBindVertexArray), GLSpy::FakeOf("glBindVertexArrayOES"));
    // The core function stays where the driver has it.
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glDeleteVertexArrays), GLSpy::FakeOf("glDeleteVertexArrays"));
    EXPECT_EQ(spy.CountResolved("glDeleteVertexArraysOES"), 0u);
    // Tried three times (twice unconditionally, once for the timer
    // extension); the slot holds it as after one try.
    EXPECT_EQ(spy.CountResolved("glGenQueriesEXT"), 1u);
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glGenQueries), GLSpy::FakeOf("glGenQueriesEXT"));
    // Without its extension a suffixed variant is not even looked up.
    EXPECT_EQ(spy.CountResolved("glBlitFramebufferNV"), 0u);
}

TEST_F(GLEntryPointTests, NoExtensionsSwitchKeepsOnlyTheUnconditionalFallbacks)
{
    const GLTestCommandLine commandLine({"-no-extensions"});
    GetGraphicsCaps().gles.level = kGLESLevelES3;
    // The driver still lists these extensions; the switch alone has to hide them from HasExtension
    // and from the fallbacks that depend on them.
    spy.extensions = {"GL_OES_texture_3D", "GL_EXT_debug_label", "GL_EXT_texture_storage"};
    // Empty core slots, so that the unconditional fallbacks fill them.
    spy.missing = {"glTexImage3D",
                   "glTexStorage2D",
                   "glDebugMessageControl",
                   "glGenQueries",
                   "glQueryCounter",
                   "glQueryCounterEXT",
                   "glRenderbufferStorageMultisample",
                   "glRenderbufferStorageMultisampleEXT"};
    // Where a suffixed name is missing too, the search has to move on:
    // glRenderbufferStorageMultisampleEXT fails, so the IMG name is tried, and glQueryCounterEXT
    // fails, so the NV name is tried.
    layer.LoadEntryPoints(kGLESLevelES3);

    for (const std::string& extension : spy.extensions)
        EXPECT_FALSE(layer.HasExtension(extension.c_str())) << extension;
    EXPECT_EQ(layer.gl.glTexImage3D, nullptr);
    EXPECT_EQ(layer.gl.glTexStorage2D, nullptr);
    EXPECT_EQ(spy.CountResolved("glTexImage3DOES"), 0u);
    EXPECT_EQ(spy.CountResolved("glTexStorage2DEXT"), 0u);
    // At least one lookup is asked for, not exactly one, because a fallback may be tried again
    // while its slot is still empty.
    for (const char* const name :
         {"glDebugMessageControlKHR", "glPushGroupMarkerEXT", "glLabelObjectEXT", "glGenQueriesEXT",
          "glRenderbufferStorageMultisampleEXT", "glRenderbufferStorageMultisampleIMG", "glQueryCounterNV"})
        EXPECT_GE(spy.CountResolved(name), 1u) << name;
    EXPECT_EQ(reinterpret_cast<void*>(layer.gl.glDebugMessageControl), GLSpy::FakeOf("glDebugMessageControlKHR"));
}

TEST_F(GLEntryPointTests, EsTwoExtensionStringMatchesWholeNamesOnly)
{
    GetGraphicsCaps().gles.level = kGLESLevelES2;
    layer.LoadEntryPoints(kGLESLevelES2);
    spy.useExtensionString = true;

    struct Case
    {
        const char* extensions;
        bool expected;
    };
    // In the second case the first hit, at index 0, is followed by an underscore and must be
    // passed over; the search has to go on to the hit at index 15, which ends at a space.
    const Case cases[] = {
        {"GL_EXT_foo_bar GL_OES_other", false}, // only the start of a longer name
        {"GL_EXT_foo_bar GL_EXT_foo GL_B", true},
        {"GL_A GL_EXT_foo", true}, // ends the string
        {"GL_EXT_foo", true},
        {"GL_EXT_foobar", false},
        {"", false},
    };
    for (const Case& test : cases)
    {
        // The string changes without a reload and the answer has to follow it, so HasExtension
        // must ask the driver again and not remember an earlier result.
        spy.extensionString = test.extensions;
        EXPECT_EQ(layer.HasExtension("GL_EXT_foo"), test.expected) << test.extensions;
    }
    spy.extensionStringIsNull = true;
    EXPECT_FALSE(layer.HasExtension("GL_EXT_foo"));
}

TEST_F(GLEntryPointTests, IndexedExtensionsCompareExactlyAndJoinWithLeadingSpaces)
{
    GetGraphicsCaps().gles.level = kGLESLevelES3;
    layer.LoadEntryPoints(kGLESLevelES3);
    spy.extensions = {"GL_EXT_foo_bar", "GL_OES_x"};
    EXPECT_FALSE(layer.HasExtension("GL_EXT_foo"));
    EXPECT_TRUE(layer.HasExtension("GL_OES_x"));
    EXPECT_EQ(std::string(layer.GetExtensionsString().c_str()), " GL_EXT_foo_bar GL_OES_x");
}

TEST_F(GLEntryPointTests, SubmitAndLabels)
{
    InitLayer(kGLESLevelES3);
    layer.Submit(0);
    layer.Submit(1);
    layer.Submit(2);
    // Three submits give one flush and one finish, so one of the modes issues nothing. The total
    // of two also means that no call from InitLayer is left in the record.
    EXPECT_EQ(spy.Count("glFlush"), 1u);
    EXPECT_EQ(spy.Count("glFinish"), 1u);
    EXPECT_EQ(spy.calls.size(), 2u);

    // Without the label extension labels are skipped.
    layer.SetObjectLabel(kGLObjectTexture, 7, 0, "albedo");
    EXPECT_EQ(spy.Count("glLabelObjectEXT"), 0u);
    GetGraphicsCaps().gles.hasDebugLabel = true;
    layer.SetObjectLabel(kGLObjectTexture, 7, 0, "albedo");
    // The engine's object kind must arrive as GL_TEXTURE. In GL_EXT_debug_label a length of 0
    // means that the label ends at its null character.
    EXPECT_TRUE(spy.Called("glLabelObjectEXT", {GL_TEXTURE, 7, 0}));
}

TEST_F(GLEntryPointTests, CompressedThreeDimensionalUploadIsRefusedWithoutItsFunction)
{
    // Both names have to be missing, or the OES variant could fill the slot and the upload would
    // go through.
    spy.missing = {"glCompressedTexImage3D", "glCompressedTexImage3DOES"};
    InitLayer(kGLESLevelES3);
    // One 4 x 4 block of this format takes 16 bytes, so the size is valid and the refusal can only
    // come from the empty slot.
    const uint8_t block[16] = {};
    LogCapture log;
    EXPECT_FALSE(layer.CompressedTexImage3D(GL_TEXTURE_3D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, 4, 4, 1, 16, block));
    EXPECT_NE(log.Text().find("compressed 3D textures"), std::string::npos);
    EXPECT_EQ(spy.Count("glCompressedTexImage3D"), 0u);

    spy.missing.clear();
    layer.LoadEntryPoints(kGLESLevelES3);
    EXPECT_TRUE(layer.CompressedTexImage3D(GL_TEXTURE_3D, 0, GL_COMPRESSED_RGBA8_ETC2_EAC, 4, 4, 1, 16, block));
    EXPECT_EQ(spy.Count("glCompressedTexImage3D"), 1u);
}

TEST(GLESLevelTests, RendererAndRenderingApiGiveTheLevel)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int api;
        GLESLevel expected;
    };
    // The API number counts only for the ES 3.x renderer: ES 2.0 with 3 stays at ES 2, and the
    // core renderer with 0 still gives 4.5. Numbers above 5 do not go past the top ES level, so 9
    // gives the same as 5.
    const Case cases[] = {
        {kGfxRendererOpenGLES20, 3, kGLESLevelES2},     {kGfxRendererOpenGLES3x, 2, kGLESLevelES2},
        {kGfxRendererOpenGLES3x, 3, kGLESLevelES3},     {kGfxRendererOpenGLES3x, 5, kGLESLevelES31AEP},
        {kGfxRendererOpenGLES3x, 9, kGLESLevelES31AEP}, {kGfxRendererOpenGLCore, 0, kGLESLevelGLCore45},
        {kGfxRendererNull, 3, kGLESLevelNone},
    };
    for (const Case& test : cases)
        EXPECT_EQ(GetGLESLevelForRenderer(test.renderer, test.api), test.expected)
            << test.renderer << " api " << test.api;
}
