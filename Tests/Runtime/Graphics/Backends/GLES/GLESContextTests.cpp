/*
 * Runs the call layer on real GL contexts and compares its capabilities, its cached state and its
 * per-context table with what GL itself reports. The first fixture makes one current context; the
 * derived one adds a second context that shares objects with it and initialises the layer at ES
 * 3.1. Tests often call through layer.gl directly, which changes GL without the layer's cache
 * noticing, and then check that a reset or a context switch brings the two back together. Table
 * tests go through Select, which makes a context current in GL before the table switches to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

// These tests run on Mesa's surfaceless EGL display with llvmpipe (CTest sets
// LIBGL_ALWAYS_SOFTWARE=1). A missing display fails them.
class GLESContextTest : public ::testing::Test
{
protected:
    // The capabilities are global to the process, so they are cleared before and after a test;
    // otherwise values from one test would leak into the next.
    void SetUp() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        ASSERT_TRUE(InitializeGLDisplay());
        context = CreateGLContext(GLContextParams(), nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(MakeGLContextCurrent(context));
    }
    void TearDown() override
    {
        // Only the derived fixture creates otherContext, so in the plain fixture this call
        // receives null.
        DestroyGLContext(otherContext);
        DestroyGLContext(context);
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    GLint Integer(const GLenum name) const
    {
        // GL leaves the variable untouched when it rejects a query, so the start value of -1 makes
        // a failed query differ from the many expected zeros.
        GLint value = -1;
        layer.gl.glGetIntegerv(name, &value);
        return value;
    }

    GLContext* context = nullptr;
    GLContext* otherContext = nullptr;
    GLCallLayerGLES layer;
};

TEST_F(GLESContextTest, CapabilitiesOfAnEsThreeContext)
{
    GLESLevel level = GetGLESLevelForRenderer(kGfxRendererOpenGLES3x, 3);
    layer.Init(level);
    const GraphicsCaps& caps = GetGraphicsCaps();

    // The level is checked after Init has been given the variable, so this also covers a change
    // that Init might make to it.
    EXPECT_EQ(level, kGLESLevelES3);
    EXPECT_EQ(caps.gles.level, kGLESLevelES3);
    EXPECT_EQ(caps.gles.esMajorVersion, 3);
    EXPECT_EQ(GetGraphicsCapsGLES(), &GetGraphicsCaps().gles);

    // "OpenGL ES 3.2 Mesa 22.3.6": the driver text is what follows "3.2 ".
    const std::string version = reinterpret_cast<const char*>(layer.gl.glGetString(GL_VERSION));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    ASSERT_EQ(version.rfind("OpenGL ES ", 0), 0u) << version;
    // The prefix is 10 characters long, so in the example the search starts at the "3" and finds
    // the space at index 13; the text from index 14 on is "Mesa 22.3.6".
    const size_t afterNumber = version.find(' ', std::strlen("OpenGL ES "));
    ASSERT_NE(afterNumber, std::string::npos) << version;
    EXPECT_EQ(std::string(caps.driverText), version.substr(afterNumber + 1));
    EXPECT_EQ(std::string(caps.fullVersionText), version);

    EXPECT_EQ(Integer(GL_MAX_VERTEX_ATTRIBS), 16);
    // The engine's count is lower than the 16 that GL reports, so loops over caps.maxVertexAttribs
    // visit attributes 0 to 10 only.
    EXPECT_EQ(caps.maxVertexAttribs, 11);
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_EQ(caps.gles.maxAASamples, 4);
    EXPECT_TRUE(caps.hasMultisampleRenderbuffers);

    EXPECT_TRUE(caps.gles.hasTextureStorage);
    EXPECT_EQ(caps.gles.copyBufferMode, 2);
    EXPECT_FALSE(caps.gles.isES31OrDesktop);
    EXPECT_EQ(std::string(caps.programRendererName), "gles3 ");
    // The engine's count is capped at 32 units even when the driver offers more.
    EXPECT_EQ(caps.maxTextureUnits, std::min(Integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32));
    // The probes made real framebuffers.
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatARGB32], 1);
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatRGB565], 1);
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatARGBHalf], 1);
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatARGBInt], 1);
}

// The expected state is the layer's own and differs from a fresh GL context in several places:
// depth function GL_NEVER, depth writes off, culling on, clockwise front faces and pixel
// alignments of 1. The values set first are chosen to differ from these, so a setting that the
// reset forgets shows up.
TEST_F(GLESContextTest, ResetLeavesGlInTheDefaultState)
{
    GLESLevel level = kGLESLevelES3;
    layer.Init(level);
    const GLFunctionsGLES& gl = layer.gl;

    // Dirty what the reset restores, behind the cache's back.
    for (const GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST})
        gl.glEnable(capability);
    gl.glDisable(GL_DITHER);
    gl.glDisable(GL_CULL_FACE);
    // GL_LESS is what GL itself starts with, but it counts as dirty here because the reset has to
    // leave GL_NEVER.
    gl.glDepthFunc(GL_LESS);
    gl.glDepthMask(GL_TRUE);
    gl.glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    gl.glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
    gl.glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_EQUAL, 3, 0x0F);
    gl.glStencilOpSeparate(GL_FRONT_AND_BACK, GL_ZERO, GL_INCR, GL_REPLACE);
    gl.glStencilMask(0x01);
    gl.glCullFace(GL_FRONT);
    gl.glFrontFace(GL_CCW);
    GLuint objects[3] = {};
    gl.glGenBuffers(2, objects);
    gl.glBindBuffer(GL_ARRAY_BUFFER, objects[0]);
    gl.glBindBuffer(GL_COPY_WRITE_BUFFER, objects[1]);
    // This call fills indexed binding 1 and also the general uniform buffer binding; the loop over
    // the uniform bindings below checks the indexed one.
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, 1, objects[1]);
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glBindSampler(2, sampler);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    // Unit 3 stays active with a texture bound, so the reset has to clear a unit other than 0 and
    // then make unit 0 active again.
    gl.glActiveTexture(GL_TEXTURE3);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 8);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    // GL_FRAMEBUFFER binds for drawing and for reading, which is why both bindings are checked
    // afterwards.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Attribute 4 lies below caps.maxVertexAttribs, so the last loop of the test covers it.
    gl.glEnableVertexAttribArray(4);

    layer.ResetState(nullptr);
    const GraphicsCaps& caps = GetGraphicsCaps();

    // Enables.
    for (const GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_STENCIL_TEST, GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST})
        EXPECT_FALSE(gl.glIsEnabled(capability)) << std::hex << capability;
    EXPECT_TRUE(gl.glIsEnabled(GL_DITHER));
    // Depth, colour, blend and stencil.
    GLint colorMask[4] = {};
    gl.glGetIntegerv(GL_COLOR_WRITEMASK, colorMask);
    // GL_TRUE is 1, so a sum of 4 means that all four channels are writable. The array starts at
    // zero, so a failed query cannot pass.
    EXPECT_EQ(colorMask[0] + colorMask[1] + colorMask[2] + colorMask[3], 4);
    struct Expected
    {
        GLenum name;
        GLint value;
    };
    const Expected integers[] = {
        {GL_DEPTH_FUNC, GL_NEVER},
        {GL_DEPTH_WRITEMASK, GL_FALSE},
        {GL_BLEND_SRC_RGB, GL_ONE},
        {GL_BLEND_DST_RGB, GL_ZERO},
        {GL_BLEND_SRC_ALPHA, GL_ONE},
        {GL_BLEND_DST_ALPHA, GL_ZERO},
        {GL_BLEND_EQUATION_RGB, GL_FUNC_ADD},
        {GL_BLEND_EQUATION_ALPHA, GL_FUNC_ADD},
        {GL_STENCIL_FUNC, GL_ALWAYS},
        {GL_STENCIL_REF, 0},
        {GL_STENCIL_VALUE_MASK, 0xFF},
        {GL_STENCIL_FAIL, GL_KEEP},
        {GL_STENCIL_PASS_DEPTH_FAIL, GL_KEEP},
        {GL_STENCIL_PASS_DEPTH_PASS, GL_KEEP},
        {GL_STENCIL_BACK_FUNC, GL_ALWAYS},
        {GL_STENCIL_BACK_REF, 0},
        {GL_STENCIL_BACK_VALUE_MASK, 0xFF},
        {GL_STENCIL_BACK_FAIL, GL_KEEP},
        {GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_KEEP},
        {GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_KEEP},
        {GL_STENCIL_WRITEMASK, 0xFF},
        {GL_STENCIL_BACK_WRITEMASK, 0xFF},
        // Rasterizer.
        {GL_CULL_FACE_MODE, GL_BACK},
        {GL_FRONT_FACE, GL_CW},
        // Buffers and the program.
        {GL_ARRAY_BUFFER_BINDING, 0},
        {GL_ELEMENT_ARRAY_BUFFER_BINDING, 0},
        {GL_COPY_READ_BUFFER_BINDING, 0},
        {GL_COPY_WRITE_BUFFER_BINDING, 0},
        {GL_CURRENT_PROGRAM, 0},
        // Textures: unit 0 active with nothing bound.
        {GL_ACTIVE_TEXTURE, GL_TEXTURE0},
        {GL_TEXTURE_BINDING_2D, 0},
        // Pixel transfer.
        {GL_UNPACK_ROW_LENGTH, 0},
        {GL_PACK_ALIGNMENT, 1},
        {GL_UNPACK_ALIGNMENT, 1},
        // Framebuffers.
        {GL_DRAW_FRAMEBUFFER_BINDING, 0},
        {GL_READ_FRAMEBUFFER_BINDING, 0},
    };
    for (const Expected& expected : integers)
        EXPECT_EQ(Integer(expected.name), expected.value) << "0x" << std::hex << expected.name;
    EXPECT_TRUE(gl.glIsEnabled(GL_CULL_FACE));

    // Every unit holds texture 0 and sampler 0.
    for (int unit = 0; unit < caps.maxTextureUnits; ++unit)
    {
        // The 2D texture and sampler queries answer for the active unit, so the unit has to be
        // switched before them.
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << unit;
        EXPECT_EQ(Integer(GL_SAMPLER_BINDING), 0) << unit;
    }
    // The loop leaves the last unit active behind the layer's back; this puts GL back on the unit
    // that the reset had chosen.
    gl.glActiveTexture(GL_TEXTURE0);
    for (int i = 0; i < caps.maxUniformBufferBindings; ++i)
    {
        GLint bound = -1;
        gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, i, &bound);
        EXPECT_EQ(bound, 0) << i;
    }
    for (int i = 0; i < caps.maxVertexAttribs; ++i)
    {
        GLint enabled = -1;
        gl.glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_FALSE) << i;
    }

    // The objects are deleted only after the checks, because deleting a bound object makes GL
    // unbind it and would hide a binding that the reset had missed.
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteSamplers(1, &sampler);
    gl.glDeleteBuffers(2, objects);
}

// Two contexts sharing objects, at ES 3.1 so that each has a default vertex
// array of its own.
class GLESContextTableTest : public GLESContextTest
{
protected:
    void SetUp() override
    {
        GLESContextTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below would go on with no usable context.
        if (HasFatalFailure())
            return;
        // Passing the first context makes the two share objects such as textures. Framebuffers and
        // vertex arrays are not shared in GL, and the table tests depend on that difference.
        otherContext = CreateGLContext(GLContextParams(), context);
        ASSERT_NE(otherContext, nullptr);
        GLESLevel level = kGLESLevelES31;
        layer.Init(level);
        ASSERT_TRUE(GetGraphicsCaps().gles.isES31OrDesktop);
    }

    // GL must switch first: SetCurrent takes its key from the current context, and the vertex
    // array it binds and the deletions it runs belong to whichever context is current. EXPECT is
    // used because an ASSERT cannot return from a function with a result.
    ContextDataGLES* Select(GLContext* const glContext)
    {
        EXPECT_TRUE(MakeGLContextCurrent(glContext));
        return table.SetCurrent(layer, GetCurrentEAGLContext());
    }

    // Framebuffer names belong to one context, so the answer holds only for the context that is
    // current at the call.
    bool IsFramebuffer(const GLuint framebuffer) const
    {
        const auto isFramebuffer = reinterpret_cast<PFNGLISFRAMEBUFFERPROC>(GetGLProcAddress("glIsFramebuffer"));
        return isFramebuffer(framebuffer) == GL_TRUE;
    }

    ContextTableGLES table;
};

TEST_F(GLESContextTableTest, EachContextGetsItsEntryAndDefaultVertexArray)
{
    // The first context to be selected becomes the main one, so the order of these two calls
    // decides what GetMain returns.
    ContextDataGLES* const first = Select(context);
    ContextDataGLES* const second = Select(otherContext);
    ASSERT_NE(first, second);
    EXPECT_EQ(table.GetMain(), first);
    EXPECT_EQ(table.GetContextCount(), 2u);
    EXPECT_NE(second->defaultVertexArray, 0u);
    // Vertex array names are counted per context, so both entries may hold the same number. Each
    // is therefore compared with the binding in its own context and never with the other entry's
    // name.
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(second->defaultVertexArray));
    EXPECT_EQ(layer.GetBoundVertexArray(), second->defaultVertexArray);

    EXPECT_EQ(Select(context), first);
    EXPECT_EQ(Integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(first->defaultVertexArray));
    // Key 1 selects the main context.
    EXPECT_EQ(table.SetCurrent(layer, ContextTableGLES::kMainContext), first);
    EXPECT_EQ(table.GetContextCount(), 2u);
}

TEST_F(GLESContextTableTest, DeletionsQueuedInAnotherContextRunWhenItBecomesCurrent)
{
    const GLFunctionsGLES& gl = layer.gl;
    Select(context);
    // A render texture: the texture object is shared between the contexts.
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    layer.BindTextureOnActiveUnit(texture, kTexDim2D);
    gl.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 16, 16);
    RenderSurfaceGLES surface{};
    // This is the engine's identifier and not the GL name; the GL texture is attached directly
    // through its own name below.
    surface.textureID = 41;
    surface.width = 16;
    surface.height = 16;
    surface.colorSurface = true;
    RenderTargetSetup setup{};
    setup.color[0] = RenderSurfaceHandle(&surface);
    setup.colorCount = 1;
    setup.cubemapFace = -1;

    // Context B renders into it through a framebuffer of its own.
    ContextDataGLES* const second = Select(otherContext);
    const GLuint framebuffer = layer.GenFramebuffer();
    layer.BindFramebuffer(0, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    EXPECT_TRUE(layer.CheckFramebuffer(framebuffer, true));
    // The cache is filled by hand here. The setup refers to the surface, and that is how the later
    // queue call can find this framebuffer from the surface alone.
    second->framebufferCache.SetFramebuffer(setup, framebuffer);
    EXPECT_EQ(second->framebufferCache.FindFramebuffer(setup), framebuffer);

    // The surface is destroyed while A is current: B's framebuffer can only
    // be queued.
    Select(context);
    table.QueueSurfaceDeletionInOtherContexts(surface);
    EXPECT_EQ(second->framebufferCache.GetFramebufferCount(), 1u);

    // Making B current again is what runs its queue: the cached entry goes, and so does the GL
    // framebuffer, which could not have been deleted by name from A.
    Select(otherContext);
    EXPECT_EQ(second->framebufferCache.GetFramebufferCount(), 0u);
    EXPECT_EQ(second->framebufferCache.FindFramebuffer(setup), GLCallLayerGLES::kNone);
    EXPECT_FALSE(IsFramebuffer(framebuffer));
    gl.glDeleteTextures(1, &texture);
}

TEST_F(GLESContextTableTest, ReselectingTheCurrentContextResetsTheCache)
{
    Select(context);
    layer.Enable(kGLCapBlend);
    // Changed behind the cache's back: the cache still believes blending on.
    layer.gl.glDisable(GL_BLEND);
    // The cache already holds blending as on, so this call sends nothing to GL and blending stays
    // off.
    layer.Enable(kGLCapBlend);
    EXPECT_FALSE(layer.gl.glIsEnabled(GL_BLEND));

    // Selecting the context that is already current is not a shortcut: it has to drop the cached
    // state, so that the next Enable reaches GL again.
    Select(context);
    EXPECT_FALSE(layer.IsEnabled(kGLCapBlend));
    layer.Enable(kGLCapBlend);
    EXPECT_TRUE(layer.gl.glIsEnabled(GL_BLEND));
}

TEST_F(GLESContextTableTest, MainKeyOnAnEmptyTableMakesTheFirstEntry)
{
    // No context has been selected yet, so there is no main entry to return. The new entry is kept
    // under key 1 itself, not under a context's address, and so the later Select(context) does not
    // find it and adds another.
    ContextDataGLES* const data = table.SetCurrent(layer, ContextTableGLES::kMainContext);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(table.GetContextCount(), 1u);
    EXPECT_EQ(table.GetMain(), data);
    EXPECT_EQ(table.GetCurrentKey(), ContextTableGLES::kMainContext);
    // A real context entered later gets its own entry; key 1 still selects
    // the first.
    EXPECT_NE(Select(context), data);
    EXPECT_EQ(table.SetCurrent(layer, ContextTableGLES::kMainContext), data);
}

TEST_F(GLESContextTableTest, DroppedContextLeavesNoStaleNamesForItsAddress)
{
    ContextDataGLES* const main = Select(context);
    Select(otherContext);
    RenderSurfaceGLES surface{};
    surface.colorSurface = true;
    RenderTargetSetup setup{};
    setup.color[0] = RenderSurfaceHandle(&surface);
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    // The number 7 goes straight into the cache with no GL framebuffer made for it; it only serves
    // as a mark that must not turn up again later.
    table.GetCurrent()->framebufferCache.SetFramebuffer(setup, 7);

    // Dropping the current entry falls back to the main one; the main entry
    // and unknown keys are never dropped.
    EXPECT_TRUE(table.Remove(otherContext));
    EXPECT_EQ(table.GetCurrent(), main);
    EXPECT_EQ(table.GetContextCount(), 1u);
    // The key is unknown by now because the call above removed it, while the next line tries the
    // main entry; both must be refused and leave the count at 1.
    EXPECT_FALSE(table.Remove(otherContext));
    EXPECT_FALSE(table.Remove(context));
    EXPECT_EQ(table.GetContextCount(), 1u);

    // A context entered later under the same address starts afresh.
    ContextDataGLES* const again = Select(otherContext);
    EXPECT_EQ(again->framebufferCache.FindFramebuffer(setup), GLCallLayerGLES::kNone);
    EXPECT_EQ(table.GetContextCount(), 2u);
}
