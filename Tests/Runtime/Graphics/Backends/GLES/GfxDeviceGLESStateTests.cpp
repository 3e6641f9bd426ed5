/*
 * Checks which GL calls and which cached states the device produces for blend, depth, raster,
 * clear, matrix, vertex input and texture requests. The tests run over a recording spy instead of
 * a driver, so each one makes a request and then looks at the recorded calls or asks the device
 * for its current state. Where an earlier step would blur the result, the call list is emptied
 * first, and the checks then cover the later step alone. Argument lists given to spy.Called stand
 * for the leading arguments, which is why lists of one, four and five values all serve for
 * glVertexAttribPointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "GfxDeviceGLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureUploadGLES.h"
#include "Runtime/Graphics/Backends/GLES/VertexInputGLES.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

using GfxDeviceGLESStateTest = GfxDeviceGLESSpyTest;

TEST_F(GfxDeviceGLESStateTest, TheSameBlendStateTwiceMakesNoGLCall)
{
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* const state = device->CreateBlendState(alpha);
    // Equal descriptions must give back the same object, so states can be compared by pointer.
    EXPECT_EQ(device->CreateBlendState(alpha), state);
    device->SetBlendState(state);
    EXPECT_TRUE(spy.Called("glEnable", {GL_BLEND}));
    EXPECT_TRUE(spy.Called("glBlendFuncSeparate", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    spy.ClearCalls();
    // The list was emptied just before, so one redundant call of any kind, not just a blend call,
    // fails the test.
    device->SetBlendState(state);
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(GfxDeviceGLESStateTest, ABlendStateWritingNoChannelBecomesTheDefault)
{
    GfxBlendState silent;
    silent.renderTargetWriteMask = 0;
    // This factor gives the state something to blend with, so the missing glEnable(GL_BLEND) below
    // shows that the zero write mask wins over the factors.
    silent.srcBlend = kBlendDstColor;
    device->SetBlendState(device->CreateBlendState(silent));
    EXPECT_EQ(device->GetCurrentBlendState(), device->GetDefaultBlendState());
    EXPECT_TRUE(spy.Called("glColorMask", {0, 0, 0, 0}));
    EXPECT_FALSE(spy.Called("glEnable", {GL_BLEND}));
}

TEST_F(GfxDeviceGLESStateTest, DepthCompareZeroDisablesTheTestWithoutDepthFunc)
{
    GfxDepthState less;
    device->SetDepthState(device->CreateDepthState(less));
    EXPECT_TRUE(spy.Called("glEnable", {GL_DEPTH_TEST}));
    EXPECT_TRUE(spy.Called("glDepthFunc", {GL_LESS}));
    // Without this, the glDepthFunc of the first state would be counted in the zero checks below.
    spy.ClearCalls();

    GfxDepthState off;
    off.depthFunc = kFuncDisabled;
    device->SetDepthState(device->CreateDepthState(off));
    EXPECT_TRUE(spy.Called("glDisable", {GL_DEPTH_TEST}));
    // With GL_DEPTH_TEST disabled GL neither compares nor writes depth, so the function and mask
    // have no effect and need no calls.
    EXPECT_EQ(spy.Count("glDepthFunc"), 0u);
    EXPECT_EQ(spy.Count("glDepthMask"), 0u);
}

TEST_F(GfxDeviceGLESStateTest, GlobalDepthBiasIsMergedIntoTheRasterState)
{
    // The bias is set before any raster state exists to carry it, so it has to be remembered and
    // added when the state is applied.
    device->SetGlobalDepthBias(1.0f, 2.0f);
    GfxRasterState back;
    device->SetRasterState(device->CreateRasterState(back));
    const GfxRasterState& applied = device->GetAppliedRasterState()->sourceState;
    EXPECT_EQ(applied.cullMode, kCullBack);
    EXPECT_EQ(applied.depthBias, 1);
    EXPECT_EQ(applied.slopeScaledDepthBias, 2.0f);
    const std::vector<GLSpyCall> offsets = spy.CallsNamed("glPolygonOffset");
    // Stops the test here on a wrong count, since offsets[0] would be out of bounds in an empty
    // list.
    ASSERT_EQ(offsets.size(), 1u);
    // The spy keeps floats as their bit patterns. The order is reversed from SetGlobalDepthBias:
    // glPolygonOffset takes the slope factor first and the constant units second.
    EXPECT_EQ(offsets[0].args, (std::vector<uint64_t>{0x40000000u, 0x3F800000u})); // slope 2, bias 1
    EXPECT_TRUE(spy.Called("glEnable", {GL_POLYGON_OFFSET_FILL}));

    // A forced cull mode keeps the merged biases.
    device->SetForceCullMode(kCullOff);
    // No SetRasterState comes in between: forcing the cull mode has to rebuild the applied state
    // at once.
    EXPECT_EQ(device->GetAppliedRasterState()->sourceState.cullMode, kCullOff);
    EXPECT_EQ(device->GetAppliedRasterState()->sourceState.depthBias, 1);
}

// glClear obeys the colour mask, so a clear issued while the mask is 0 would leave the colour
// buffer as it was. The device must open the mask first, and the test checks both that and the
// order of the two calls.
TEST_F(GfxDeviceGLESStateTest, AColourClearOnANoWriteStateWritesEveryChannel)
{
    GfxBlendState silent;
    silent.renderTargetWriteMask = 0;
    device->BeginFrame();
    device->SetBlendState(device->CreateBlendState(silent));
    spy.ClearCalls();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearColor, red, 1.0f, 0);
    const auto mask = std::find_if(spy.calls.begin(), spy.calls.end(),
                                   [](const GLSpyCall& call) { return call.name == "glColorMask"; });
    const auto clear =
        std::find_if(spy.calls.begin(), spy.calls.end(), [](const GLSpyCall& call) { return call.name == "glClear"; });
    // Both iterators are dereferenced below, so a missing call has to end the test here.
    ASSERT_NE(mask, spy.calls.end());
    ASSERT_NE(clear, spy.calls.end());
    EXPECT_EQ(mask->args, (std::vector<uint64_t>{1, 1, 1, 1}));
    EXPECT_LT(mask - spy.calls.begin(), clear - spy.calls.begin());
    // The argument is a bit field that may carry other buffers' bits, so the colour bit is tested
    // alone.
    EXPECT_EQ(clear->args[0] & GL_COLOR_BUFFER_BIT, static_cast<uint64_t>(GL_COLOR_BUFFER_BIT));
    // 15 is the four channel bits together. The cached state must follow the mask that GL now has,
    // or a later SetBlendState could skip a call it needs.
    EXPECT_EQ(device->GetCurrentBlendState()->sourceState.renderTargetWriteMask, 15u);
}

// A caller has to set the world matrix after the view matrix, because setting the view discards
// it. With the world back at identity, the world-view product equals the view, and the tolerance
// of 0 demands an exact match.
TEST_F(GfxDeviceGLESStateTest, ViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device->SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    device->SetViewMatrix(view);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_TRUE(CompareApproximately(device->GetWorldMatrix(), identity, 0.0f));
    EXPECT_TRUE(CompareApproximately(device->GetWorldViewMatrix(), view, 0.0f));
}

// Vertex inputs over the spy, whose driver has 8 attributes.
class GfxDeviceGLESVertexInputTest : public GfxDeviceGLESSpyTest
{
protected:
    // Binds the inputs directly, without a draw. The buffer is made on the first call, because the
    // device does not exist before SetUp, and is listed in buffers so that TearDown deletes it.
    void Bind(const VertexChannelBindings& bindings, const ChannelLayout& layout, const int streamCount = 1,
              const uint32_t defaultVertexCount = 0)
    {
        if (stream.buffer == nullptr)
        {
            stream.buffer = device->CreateVertexBuffer();
            buffers.push_back(stream.buffer);
            stream.stride = 16;
        }
        // Both entries describe the same buffer, and streamCount says how many of them count, so
        // it must not exceed 2.
        const VertexStreamSource streams[2] = {stream, stream};
        BindVertexInputsGLES(*device, device->GetCallLayer(), bindings, layout, streams, 0, streamCount,
                             defaultVertexCount);
    }

    // The null buffer marks the stream as not made yet.
    VertexStreamSource stream{nullptr, 0};
};

TEST_F(GfxDeviceGLESVertexInputTest, FormatsAndSlotsChooseTheAttributeCall)
{
    // The expected locations depend on this limit, which reaches the caps from the spy's
    // GL_MAX_VERTEX_ATTRIBS answer.
    ASSERT_EQ(GetGraphicsCaps().maxVertexAttribs, 8);
    ChannelLayout layout = {};
    // The fields are stream, byte offset, format and component count, so the colour below starts
    // at byte 4 with three components.
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 0, kChannelFormatUInt32, 1};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 4, kChannelFormatColor, 3};
    layout.channels[kShaderChannelTangent] = ChannelInfo{0, 8, kChannelFormatFloat, 0};
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelTexCoord0, 12);
    bindings.Bind(kShaderChannelColor, 1);
    bindings.Bind(kShaderChannelTangent, 5);
    Bind(bindings, layout);

    // An integer channel in slot 12 is an integer attribute at location 0.
    EXPECT_TRUE(spy.Called("glVertexAttribIPointer", {0, 1, GL_UNSIGNED_INT}));
    // A three-component byte colour reads four.
    EXPECT_TRUE(spy.Called("glVertexAttribPointer", {1, 4, GL_UNSIGNED_BYTE, GL_TRUE}));
    // The tangent has no components: location 4 is not set.
    EXPECT_FALSE(spy.Called("glVertexAttribPointer", {4}));
    // Three channels are bound but two pointers are set, so the tangent went to no other location
    // either.
    EXPECT_EQ(spy.Count("glVertexAttribPointer") + spy.Count("glVertexAttribIPointer"), 2u);
}

TEST_F(GfxDeviceGLESVertexInputTest, LocationsPastTheLimitWarnAndStaleAttributesAreDisabled)
{
    ChannelLayout layout = {};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelNormal] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelTexCoord3] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    VertexChannelBindings all;
    all.Bind(kShaderChannelVertex, 0);
    all.Bind(kShaderChannelNormal, 2);
    all.Bind(kShaderChannelTexCoord3, 10);
    LogCapture console;
    Bind(all, layout);
    // Compares the whole log, so a repeated warning or a second message also fails.
    EXPECT_EQ(console.Text(), "Warning: Exceeds maximum vertex attributes.\n");
    EXPECT_FALSE(spy.Called("glVertexAttribPointer", {9}));
    EXPECT_TRUE(spy.Called("glVertexAttribPointer", {2, 3, GL_FLOAT, GL_FALSE}));

    // The first bind left location 2 enabled for the normal. The second does not use it and must
    // switch it off, or a draw would still fetch from the old array; location 0 stays in use and
    // must not be disabled.
    spy.ClearCalls();
    VertexChannelBindings positionOnly;
    positionOnly.Bind(kShaderChannelVertex, 0);
    Bind(positionOnly, layout);
    EXPECT_TRUE(spy.Called("glDisableVertexAttribArray", {2}));
    EXPECT_FALSE(spy.Called("glDisableVertexAttribArray", {0}));
}

TEST_F(GfxDeviceGLESVertexInputTest, AChannelPastTheStreamsReadsTheDefaultData)
{
    ChannelLayout layout = {};
    // Stream 1 is out of range when the stream count is 1, even though Bind fills a second array
    // entry.
    layout.channels[kShaderChannelTangent] = ChannelInfo{1, 0, kChannelFormatFloat, 4};
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelTangent, 5);
    // No default data: skipped.
    Bind(bindings, layout, 1, 0);
    EXPECT_FALSE(spy.Called("glVertexAttribPointer", {4}));
    // With a default vertex count: the default stream of stride 8.
    Bind(bindings, layout, 1, 3);
    // The stride tells the sources apart: 8 belongs to the default data, while the test's own
    // buffer has 16.
    EXPECT_TRUE(spy.Called("glVertexAttribPointer", {4, 4, GL_FLOAT, GL_FALSE, 8}));
}

TEST_F(GfxDeviceGLESStateTest, TrilinearFilteringWithoutMipsIsBilinear)
{
    const TextureID texture = device->CreateTextureID();
    device->SetTextureParams(texture, kTexDim2D, kTexFilterTrilinear, kTexWrapRepeat, 0, 0.0f, false,
                             kTexColorSpaceLinear, kTexShadowSamplingNone);
    // A minifying filter that needs mips would make a texture without them incomplete in GL, so
    // the trilinear request has to fall back to GL_LINEAR.
    EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
    // Dimension "any" makes nothing.
    spy.ClearCalls();
    // The texture ID is created after the list was emptied, so this also checks that making an ID
    // issues no GL call.
    device->SetTextureParams(device->CreateTextureID(), kTexDimAny, kTexFilterBilinear, kTexWrapRepeat, 0, 0.0f, false,
                             kTexColorSpaceLinear, kTexShadowSamplingNone);
    EXPECT_TRUE(spy.calls.empty());
}

TEST_F(GfxDeviceGLESStateTest, ACubemapUploadsSixFacesOfEveryLevel)
{
    // 4 x 4 RGBA32 with 3 levels: 64 + 16 + 4 bytes per face.
    const size_t faceBytes = 84;
    const std::vector<uint8_t> data(faceBytes * 6, 1);
    const TextureID texture = device->CreateTextureID();
    device->UploadTextureCube(texture, data.data(), data.size(), faceBytes, 4, TextureFormat::RGBA32, 3, 0,
                              kTexColorSpaceLinear);
    const size_t uploads = spy.Count("glTexImage2D") + spy.Count("glTexSubImage2D");
    // 6 faces times 3 levels. Both upload calls are counted, so the test accepts either way of
    // filling a level.
    EXPECT_EQ(uploads, 18u);
    // The return value is the number of bytes consumed: 6 times 84, or 504.
    EXPECT_EQ(UploadTextureLevelsGLES(device->GetCallLayer(), device->GetDeviceState(), GetGLTextureName(texture),
                                      kTexDimCube, TextureFormat::RGBA32, data.data(), data.size(), faceBytes, 4, 4, 1,
                                      3, false),
              faceBytes * 6);
    // Data for five faces only is refused whole.
    spy.ClearCalls();
    // 5 times 84 is 420 bytes, short of the 504 needed. The size has to be checked before the
    // first face goes up, or five faces would be replaced and the sixth left old.
    device->UploadTextureCube(texture, data.data(), faceBytes * 5, faceBytes, 4, TextureFormat::RGBA32, 3, 0,
                              kTexColorSpaceLinear);
    EXPECT_EQ(spy.Count("glTexImage2D") + spy.Count("glTexSubImage2D"), 0u);
}
