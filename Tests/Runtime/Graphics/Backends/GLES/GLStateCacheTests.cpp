/*
 * Checks which GL calls the state cache lets through, by counting what the fake driver recorded
 * after each request. A test first prepares the layer with InitLayer, sends state requests or
 * draws, then looks for calls by name and leading arguments, or for none at all. Passing false to
 * InitLayer leaves the cache invalid, which is how the behaviour before the first reset is
 * reached. The last two tests put DeviceStateGLES on top of the layer, so there a request passes
 * two records before it reaches GL. Driver answers such as version integers and extensions are set
 * before InitLayer, while capability flags are changed after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Tests/Support/LogCapture.h"

using GLStateCacheTests = SpyCallLayerTest;

// Each request repeats a value the reset left behind, so the list also documents that state:
// dither and back-face culling on, unit 0 active, 16 texture units and 11 vertex attributes
// covered.
TEST_F(GLStateCacheTests, RequestsMatchingTheResetStateCostNoCalls)
{
    InitLayer(kGLESLevelES3);
    layer.Disable(kGLCapDepthTest);
    layer.Disable(kGLCapBlend);
    layer.Disable(kGLCapStencilTest);
    layer.Disable(kGLCapScissorTest);
    layer.Enable(kGLCapDither);
    layer.Enable(kGLCapCullFace);
    layer.SetCullMode(kCullBack);
    layer.UseProgram(0, false);
    layer.ActiveTexture(0);
    layer.BindTextureOnActiveUnit(0, kTexDim2D);
    for (uint32_t unit = 0; unit < 16; ++unit)
        layer.BindSampler(unit, 0);
    layer.BindFramebuffer(0, 0);
    layer.BindFramebuffer(1, 0);
    for (uint32_t attribute = 0; attribute < 11; ++attribute)
        layer.DisableVertexAttrib(attribute);
    // Walking the calls instead of comparing a count makes a failure name each call that slipped
    // through.
    for (const GLSpyCall& call : spy.calls)
        ADD_FAILURE() << call.name << " reached GL";

    // Every unit holds texture 0 as 2D: walking them only changes the unit.
    for (uint32_t unit = 16; unit-- > 0;)
        layer.BindTexture(unit, 0, kTexDim2D);
    EXPECT_EQ(spy.Count("glBindTexture"), 0u);
    // The walk starts with unit 0 active and goes 15, 14, down to 0, so each of its 16 steps
    // changes the unit. Counting upwards would give only 15 calls, because the first request for
    // unit 0 would be filtered.
    EXPECT_EQ(spy.Count("glActiveTexture"), 16u);
}

TEST_F(GLStateCacheTests, AChangeReachesGlOnceAndItsRepeatIsFiltered)
{
    // All cases run on this one layer, so state carries over from one to the next. The texture
    // case, for instance, finds unit 3 already active. Each value must therefore differ from what
    // the reset and the earlier cases left, or the first request would be filtered.
    InitLayer(kGLESLevelES3);
    // The stencil case captures this by reference and passes its address, so it has to outlive the
    // case table.
    DeviceStencilStateGLES stencil = TranslateStencilState(GfxStencilState());

    struct Case
    {
        const char* name;
        const char* glCall;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"enable", "glEnable", [&] { layer.Enable(kGLCapBlend); }},
        {"disable", "glDisable", [&] { layer.Disable(kGLCapDither); }},
        {"program", "glUseProgram", [&] { layer.UseProgram(12, false); }},
        {"active unit", "glActiveTexture", [&] { layer.ActiveTexture(3); }},
        {"texture", "glBindTexture", [&] { layer.BindTexture(3, 9, kTexDim2D); }},
        {"sampler", "glBindSampler", [&] { layer.BindSampler(3, 4); }},
        {"framebuffer", "glBindFramebuffer", [&] { layer.BindFramebuffer(0, 5); }},
        {"buffer", "glBindBuffer", [&] { layer.BindBuffer(6, kGLBufferArray); }},
        {"element buffer", "glBindBuffer", [&] { layer.BindElementArrayBuffer(6); }},
        {"uniform buffer", "glBindBufferBase", [&] { layer.BindUniformBuffer(2, 6); }},
        {"vertex array", "glBindVertexArray", [&] { layer.BindVertexArray(8); }},
        {"attribute", "glVertexAttribPointer",
         [&] { layer.SetVertexAttrib(2, 6, kGLAttribFloat, 3, kGLVertexFloat, 12, nullptr); }},
        {"cull", "glCullFace", [&] { layer.SetCullMode(kCullFront); }},
        {"stencil", "glStencilMask", [&] { layer.SetStencilState(&stencil, 1); }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        spy.ClearCalls();
        test.request();
        // Only the named call is counted here, since one request may send others too: an attribute
        // also enables its array. The repeat below is stricter and allows no call of any name.
        EXPECT_EQ(spy.Count(test.glCall), 1u);
        spy.ClearCalls();
        test.request();
        EXPECT_EQ(spy.calls.size(), 0u);
    }
}

// While the cache is invalid, enables and program changes go out on both rounds, giving two calls
// each. Framebuffer and stencil requests are compared even then, so their second round is dropped.
TEST_F(GLStateCacheTests, BeforeTheFirstResetOnlyFramebufferAndStencilCompare)
{
    InitLayer(kGLESLevelES3, false);
    ASSERT_FALSE(layer.IsCacheValid());
    DeviceStencilStateGLES stencil = TranslateStencilState(GfxStencilState());
    for (int i = 0; i < 2; ++i)
    {
        layer.Enable(kGLCapBlend);
        layer.UseProgram(3, false);
        layer.BindFramebuffer(0, 4);
        layer.SetStencilState(&stencil, 2);
    }
    EXPECT_EQ(spy.Count("glEnable"), 2u);
    EXPECT_EQ(spy.Count("glUseProgram"), 2u);
    EXPECT_EQ(spy.Count("glBindFramebuffer"), 1u);
    EXPECT_EQ(spy.Count("glStencilMask"), 1u);
}

TEST_F(GLStateCacheTests, BeforeTheFirstResetEnablesDisablesAndBindsAllReachGl)
{
    InitLayer(kGLESLevelES3, false);
    ASSERT_FALSE(layer.IsCacheValid());
    for (int i = 0; i < 2; ++i)
    {
        layer.Disable(kGLCapDepthTest);
        layer.ActiveTexture(1);
        layer.BindTextureOnActiveUnit(5, kTexDim2D);
        layer.BindBuffer(6, kGLBufferArray);
    }
    EXPECT_EQ(spy.Count("glDisable"), 2u);
    EXPECT_EQ(spy.Count("glActiveTexture"), 2u);
    EXPECT_EQ(spy.Count("glBindTexture"), 2u);
    EXPECT_EQ(spy.Count("glBindBuffer"), 2u);

    // Once reset, the records kept meanwhile are no longer what the filters read.
    layer.ResetState(nullptr);
    // The reset sends its own burst of calls, which would spoil the counts below.
    spy.ClearCalls();
    layer.Disable(kGLCapDepthTest);
    layer.Enable(kGLCapDepthTest);
    layer.Enable(kGLCapDepthTest);
    layer.ActiveTexture(1);
    layer.BindTextureOnActiveUnit(5, kTexDim2D);
    layer.BindTextureOnActiveUnit(5, kTexDim2D);
    layer.BindBuffer(6, kGLBufferArray);
    layer.BindBuffer(6, kGLBufferArray);
    // The reset left depth test off, so the disable is filtered, the first enable is sent and the
    // second is not. Texture 5 and buffer 6 were bound before the reset, yet each is sent once
    // again: the old records no longer count.
    EXPECT_EQ(spy.Count("glDisable"), 0u);
    EXPECT_EQ(spy.Count("glEnable"), 1u);
    EXPECT_EQ(spy.Count("glActiveTexture"), 1u);
    EXPECT_EQ(spy.Count("glBindTexture"), 1u);
    EXPECT_EQ(spy.Count("glBindBuffer"), 1u);
}

TEST_F(GLStateCacheTests, CullModeThreeIsStoredAndNotSent)
{
    InitLayer(kGLESLevelES3);
    layer.SetCullMode(3);
    EXPECT_EQ(spy.calls.size(), 0u);
    EXPECT_EQ(layer.GetCullMode(), 3u);
    // Back is also the reset value, but the record now says 3, so the request counts as a change
    // and is sent. Filtering compares with the last requested mode, not with the last one GL
    // received.
    layer.SetCullMode(kCullBack);
    EXPECT_TRUE(spy.Called("glCullFace", {GL_BACK}));
    // Culling stayed enabled from the reset: the cached enable sends nothing.
    EXPECT_EQ(spy.Count("glEnable"), 0u);
}

TEST_F(GLStateCacheTests, TextureBindComparesNameAndTarget)
{
    InitLayer(kGLESLevelES3);
    layer.BindTexture(0, 0, kTexDim2D);
    EXPECT_EQ(spy.calls.size(), 0u);
    // Texture 0 on the cube target is another binding than 0 on 2D.
    layer.BindTexture(0, 0, kTexDimCube);
    EXPECT_TRUE(spy.Called("glBindTexture", {GL_TEXTURE_CUBE_MAP, 0}));
    spy.ClearCalls();
    layer.BindTexture(0, 0, kTexDimCube);
    EXPECT_EQ(spy.calls.size(), 0u);
}

// An element array request may be redirected, and BindBuffer returns the target it really used,
// which callers need for later calls on that buffer. In GL the element array binding belongs to
// the bound vertex array, so binding there for a plain data upload would change that object.
TEST_F(GLStateCacheTests, DataBuffersBindToTheCopyBufferModeTarget)
{
    struct Case
    {
        const char* name;
        bool mali;
        int32_t copyBufferMode;
        uint32_t expectedTarget;
    };
    const Case cases[] = {
        {"copy write", false, 2, GL_COPY_WRITE_BUFFER},
        {"array", false, 1, GL_ARRAY_BUFFER},
        {"mali keeps the request", true, 2, GL_ELEMENT_ARRAY_BUFFER},
    };
    InitLayer(kGLESLevelES3);
    uint32_t buffer = 20;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The flags are written after InitLayer and differ per case, so the target must be chosen
        // at bind time.
        GetGraphicsCaps().gles.useMaliWorkarounds = test.mali;
        GetGraphicsCaps().gles.copyBufferMode = test.copyBufferMode;
        spy.ClearCalls();
        // The increment gives buffers 21, 22 and 23, a new name per case, so no bind can be
        // filtered as a repeat. The check below reads the already incremented value.
        EXPECT_EQ(layer.BindBuffer(++buffer, kGLBufferElementArray), test.expectedTarget);
        EXPECT_TRUE(spy.Called("glBindBuffer", {test.expectedTarget, buffer}));
        spy.ClearCalls();
        // Unbinding has to pick the same redirected target, otherwise the buffer would stay bound
        // there.
        layer.UnbindBuffer(kGLBufferElementArray);
        EXPECT_TRUE(spy.Called("glBindBuffer", {test.expectedTarget, 0}));
    }
}

TEST_F(GLStateCacheTests, VertexAttributeRecordsFilterEqualRequests)
{
    InitLayer(kGLESLevelES3);
    // With a buffer bound, GL reads the pointer argument as a byte offset, so this is 16 bytes
    // into buffer 7.
    const void* const offset = reinterpret_cast<const void*>(16);
    layer.SetVertexAttrib(1, 7, kGLAttribNormalized, 4, kGLVertexUByte, 20, offset);
    EXPECT_TRUE(spy.Called("glEnableVertexAttribArray", {1}));
    EXPECT_TRUE(spy.Called("glBindBuffer", {GL_ARRAY_BUFFER, 7}));
    EXPECT_TRUE(spy.Called("glVertexAttribPointer", {1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 20, 16}));

    spy.ClearCalls();
    layer.SetVertexAttrib(1, 7, kGLAttribNormalized, 4, kGLVertexUByte, 20, offset);
    EXPECT_EQ(spy.calls.size(), 0u);
    // Same buffer and layout, integer kind: a new record.
    layer.SetVertexAttrib(1, 7, kGLAttribInteger, 4, kGLVertexUByte, 20, offset);
    EXPECT_TRUE(spy.Called("glVertexAttribIPointer", {1, 4, GL_UNSIGNED_BYTE, 20, 16}));
    // Buffer 7 is still on the array target from the first request, so only the pointer call is
    // repeated. The integer form takes no normalized flag, hence one argument fewer than above.
    EXPECT_EQ(spy.Count("glBindBuffer"), 0u);
}

// Without the 64-bit entry point the request is logged and dropped whole: the attribute is not
// enabled and no buffer is bound.
TEST_F(GLStateCacheTests, DoubleAttributesNeedTheDesktopEntryPoint)
{
    InitLayer(kGLESLevelES3);
    LogCapture log;
    layer.SetVertexAttrib(0, 3, kGLAttribDouble, 2, kGLVertexFloat, 16, nullptr);
    EXPECT_NE(log.Text().find("64-bit"), std::string::npos);
    EXPECT_EQ(spy.calls.size(), 0u);
}

TEST_F(GLStateCacheTests, DoubleAttributesUseTheLongPointerOnDesktop)
{
    spy.version = "4.5.0 Spy";
    spy.integers[GL_MAJOR_VERSION] = 4;
    spy.integers[GL_MINOR_VERSION] = 5;
    InitLayer(kGLESLevelGLCore45);
    layer.SetVertexAttrib(0, 3, kGLAttribDouble, 2, kGLVertexFloat, 16, nullptr);
    // The double kind decides the component type: GL_DOUBLE is sent although the request said
    // float.
    EXPECT_TRUE(spy.Called("glVertexAttribLPointer", {0, 2, GL_DOUBLE, 16}));
}

TEST_F(GLStateCacheTests, BaseVertexDrawsNeedSupport)
{
    InitLayer(kGLESLevelES3);
    ASSERT_FALSE(GetGraphicsCaps().gles.hasDrawBaseVertex);
    {
        LogCapture log;
        // The arguments are primitive, byte offset, index count, base vertex and instance count.
        // Offset 6 with 16-bit indices starts at the fourth index. A base vertex of 5 is refused
        // with false and a log line, rather than drawn from the wrong vertices.
        EXPECT_FALSE(layer.DrawElements(kPrimitiveTriangles, 6, 3, 5, 1));
        EXPECT_NE(log.Text().find("base vertex 5"), std::string::npos);
        EXPECT_EQ(spy.calls.size(), 0u);
    }
    EXPECT_TRUE(layer.DrawElements(kPrimitiveTriangles, 6, 3, 0, 1));
    EXPECT_TRUE(spy.Called("glDrawElements", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 6}));
    EXPECT_TRUE(layer.DrawElements(kPrimitiveLines, 0, 4, 0, 3));
    EXPECT_TRUE(spy.Called("glDrawElementsInstanced", {GL_LINES, 4, GL_UNSIGNED_SHORT, 0, 3}));

    GetGraphicsCaps().gles.hasDrawBaseVertex = true;
    spy.ClearCalls();
    EXPECT_TRUE(layer.DrawElements(kPrimitiveTriangles, 6, 3, 5, 1));
    EXPECT_TRUE(spy.Called("glDrawElementsBaseVertex", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 6, 5}));
    EXPECT_TRUE(layer.DrawElements(kPrimitiveTriangles, 6, 3, 5, 2));
    // GL takes the instance count before the base vertex here, so 2 precedes 5, the reverse of the
    // layer's own order.
    EXPECT_TRUE(spy.Called("glDrawElementsInstancedBaseVertex", {GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 6, 2, 5}));
}

TEST_F(GLStateCacheTests, DrawArraysPatchesForTessellatedProgramsAndClears)
{
    InitLayer(kGLESLevelES3);
    layer.DrawArrays(kPrimitiveTriangleStrip, 2, 4, 1);
    layer.DrawArrays(kPrimitiveTriangles, 0, 3, 5);
    layer.UseProgram(4, true);
    // The same triangle request turns into GL_PATCHES because the program in use was flagged as
    // tessellated.
    layer.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
    EXPECT_TRUE(spy.Called("glDrawArrays", {GL_TRIANGLE_STRIP, 2, 4}));
    EXPECT_TRUE(spy.Called("glDrawArraysInstanced", {GL_TRIANGLES, 0, 3, 5}));
    EXPECT_TRUE(spy.Called("glDrawArrays", {GL_PATCHES, 0, 3}));

    spy.ClearCalls();
    const float color[4] = {0, 0, 0, 1};
    layer.Clear(0, color, 1.0f, 0);
    EXPECT_EQ(spy.calls.size(), 0u);
    layer.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, color, 1.0f, 3);
    // Only the buffers named in the flags get their clear value set, so the colour passed in is
    // ignored here.
    EXPECT_EQ(spy.Count("glClearDepthf"), 1u);
    EXPECT_TRUE(spy.Called("glClearStencil", {3}));
    EXPECT_EQ(spy.Count("glClearColor"), 0u);
    EXPECT_TRUE(spy.Called("glClear", {GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT}));
}

TEST_F(GLStateCacheTests, ResetBindsEveryUnitDownToZeroAndTheDefaults)
{
    InitLayer(kGLESLevelES3);
    layer.ResetState(nullptr);
    const auto actives = spy.CallsNamed("glActiveTexture");
    // The cache already holds these values from InitLayer, yet all 16 units are sent again: a
    // reset bypasses the filters. Going from unit 15 down leaves unit 0 active, which is what the
    // record then assumes.
    ASSERT_EQ(actives.size(), 16u);
    EXPECT_EQ(actives.front().args[0], GL_TEXTURE0 + 15u);
    EXPECT_EQ(actives.back().args[0], uint64_t(GL_TEXTURE0));
    EXPECT_EQ(spy.Count("glBindSampler"), 16u);
    EXPECT_EQ(spy.Count("glDisableVertexAttribArray"), 11u);
    EXPECT_TRUE(spy.Called("glFrontFace", {GL_CW}));
    EXPECT_TRUE(spy.Called("glDepthFunc", {GL_NEVER}));
    EXPECT_TRUE(spy.Called("glPixelStorei", {GL_UNPACK_ROW_LENGTH, 0}));
    EXPECT_TRUE(layer.IsCacheValid());
}

TEST_F(GLStateCacheTests, DeviceTextureUnitsBindAboveTheMarkAndShareBuiltinSamplers)
{
    spy.integers[GL_MINOR_VERSION] = 1;
    InitLayer(kGLESLevelES31);
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    DeviceStateGLES state;
    state.Invalidate(layer, nullptr);
    spy.ClearCalls();

    // The device record already holds texture 7 on unit 2, but the unit is
    // above the highest-used mark: the request still reaches the call layer.
    state.textureUnits[2] = TextureUnitStateGLES{7, kSamplerNone, kTexDim2D};
    state.SetTexture(layer, 7, kTexDim2D, 2, kSamplerBilinearRepeat);
    // The mark is one past the highest unit used, so unit 2 gives 3.
    EXPECT_EQ(state.highestUsedUnit, 3u);
    EXPECT_TRUE(spy.Called("glBindTexture", {GL_TEXTURE_2D, 7}));
    EXPECT_EQ(spy.Count("glGenSamplers"), 1u);
    EXPECT_TRUE(spy.Called("glSamplerParameteri",
                           {state.builtinSamplers[kSamplerBilinearRepeat], GL_TEXTURE_WRAP_S, GL_REPEAT}));
    EXPECT_TRUE(spy.Called("glBindSampler", {2, state.builtinSamplers[kSamplerBilinearRepeat]}));

    // Below the mark the record filters; the built-in sampler is shared.
    spy.ClearCalls();
    // Unit 1 lies below the mark of 3, so its record is trusted: the first request binds texture 5
    // and the second stops there. The sampler created for unit 2 is reused, so none is generated.
    state.SetTexture(layer, 5, kTexDim2D, 1, kSamplerBilinearRepeat);
    state.SetTexture(layer, 5, kTexDim2D, 1, kSamplerBilinearRepeat);
    EXPECT_EQ(spy.Count("glGenSamplers"), 0u);
    EXPECT_EQ(spy.Count("glBindTexture"), 1u);

    // Kind 4 unbinds the sampler.
    state.SetTexture(layer, 5, kTexDim2D, 1, kSamplerNone);
    EXPECT_TRUE(spy.Called("glBindSampler", {1, 0}));
}

TEST_F(GLStateCacheTests, SetProgramMarksMatricesAndSetsPatchSize)
{
    spy.extensions = {"GL_EXT_tessellation_shader"};
    spy.integers[GL_MINOR_VERSION] = 1;
    InitLayer(kGLESLevelES31AEP);
    ASSERT_TRUE(GetGraphicsCaps().gles.hasTessellation);
    DeviceStateGLES state;
    state.SetProgram(layer, 9, true, 3);
    EXPECT_TRUE(spy.Called("glUseProgram", {9}));
    EXPECT_TRUE(spy.Called("glPatchParameteri", {GL_PATCH_VERTICES, 3}));
    EXPECT_EQ(state.matrixDirtyBits, uint32_t(kMatrixDirtyAll));
    spy.ClearCalls();
    // Clearing the bits shows that the second call sets them again. Matrices are marked dirty even
    // when program and patch size are unchanged and nothing reaches GL.
    state.matrixDirtyBits = 0;
    state.SetProgram(layer, 9, true, 3);
    EXPECT_EQ(spy.calls.size(), 0u);
    EXPECT_EQ(state.matrixDirtyBits, uint32_t(kMatrixDirtyAll));
}
