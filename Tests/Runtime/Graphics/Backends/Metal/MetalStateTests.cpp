/*
 * Checks how the device turns its own blend, depth, stencil, sampler and raster states into Metal
 * descriptors and encoder calls. The tests set a state, select the shaders and usually draw,
 * because pipeline and depth state are examined after a draw has needed them. Results are read in
 * two ways: from the descriptor of the object the Metal device made last, and from the list of
 * recorded messages, which keeps growing over the passes of a test.
 */
#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"

namespace
{
using MetalStateTest = MetalDrawTest;

// No blend factors are set here; a mask of 7, three of the four channel bits, is enough for
// blending to be enabled in the pipeline.
TEST_F(MetalStateTest, PartialWriteMaskTurnsBlendingOn)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = 7;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend));
    SetShaders();
    Draw(Triangles(3));
    const MTLRenderPipelineDescriptor& pipeline = s_Device->lastPipelineState()->descriptor();
    EXPECT_TRUE(pipeline.colorAttachments[0].blendingEnabled);
    EXPECT_EQ(pipeline.colorAttachments[0].writeMask, 7u);
    EXPECT_EQ(pipeline.colorAttachments[0].pixelFormat, MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(pipeline.depthAttachmentPixelFormat, MTLPixelFormatDepth32Float);

    // The opaque state blends nothing; equal descriptions give one object.
    EXPECT_EQ(m_Device->CreateBlendState(blend), m_Device->CreateBlendState(blend));
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState{}));
    Draw(Triangles(3));
    EXPECT_FALSE(s_Device->lastPipelineState()->descriptor().colorAttachments[0].blendingEnabled);
}

// Colour is bound in the shader but has no data in the vertex stream. Attributes 0 and 3 read the
// stream in buffer 1 with its stride of 32, while attribute 2 is pointed at the default values in
// buffer 5. A constant step function with rate 0 makes every vertex read the same 16 bytes there.
TEST_F(MetalStateTest, AMissingAttributeReadsTheDefaultChannel)
{
    m_Bindings.Bind(kShaderChannelColor, 14);
    SetShaders();
    Draw(Triangles(3));
    const MTLVertexDescriptor& vertex = s_Device->lastPipelineState()->descriptor().vertexDescriptor;
    EXPECT_EQ(vertex.attributes[0].format, MTLVertexFormatFloat3);
    EXPECT_EQ(vertex.attributes[0].bufferIndex, 1u);
    EXPECT_EQ(vertex.attributes[3].format, MTLVertexFormatFloat2);
    EXPECT_EQ(vertex.attributes[3].offset, 12u);
    EXPECT_EQ(vertex.attributes[2].format, MTLVertexFormatFloat4);
    EXPECT_EQ(vertex.attributes[2].bufferIndex, 5u);
    EXPECT_EQ(vertex.layouts[1].stride, 32u);
    EXPECT_EQ(vertex.layouts[5].stride, 16u);
    EXPECT_EQ(vertex.layouts[5].stepFunction, MTLVertexStepFunctionConstant);
    EXPECT_EQ(vertex.layouts[5].stepRate, 0u);
    EXPECT_EQ(Calls("setVertexBuffer:offset:atIndex: [DefaultAttributes]").size(), 1u);
}

TEST_F(MetalStateTest, OneKeyIsReusedAcrossPasses)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        m_Device->SetRenderTargets(SetupFor(m_BackColor, m_BackDepth));
        SetShaders();
        Draw(Triangles(3));
        Draw(Triangles(3));
        m_Device->EndPass();
    }
    // Four draws in two passes share one pipeline object, which also stays the single cache entry.
    EXPECT_EQ(s_Device->pipelinesMade(), 1);
    EXPECT_EQ(m_Device->GetPipelineCacheSize(), 1u);
    // Set once per pass: the pass start forgets the current pipeline.
    EXPECT_EQ(Calls("setRenderPipelineState:").size(), 2u);
}

TEST_F(MetalStateTest, DepthWritesWithoutADepthAttachmentAreOffAndNotSet)
{
    GfxDepthState depth;
    depth.depthWrite = 1;
    depth.depthFunc = kFuncLEqual;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    // The state asks for depth writes but the pass has no depth surface. The descriptor is still
    // made, with writes off and the compare function kept, yet it isn't set on the encoder; the
    // stencil reference is.
    m_Device->SetRenderTargets(SetupFor(m_BackColor, nullptr));
    SetShaders();
    Draw(Triangles(3));
    const MTLDepthStencilDescriptor& state = s_Device->lastDepthStencilState()->descriptor();
    EXPECT_FALSE(state.depthWriteEnabled);
    EXPECT_EQ(state.depthCompareFunction, MTLCompareFunctionLessEqual);
    EXPECT_STREQ(s_Device->lastDepthStencilState()->label(), "DepthState_#0");
    EXPECT_TRUE(Calls("setDepthStencilState:").empty());
    EXPECT_EQ(Calls("setStencilReferenceValue:").size(), 1u);

    // The same depth state with a depth surface now gives a descriptor that writes. The count of 1
    // covers both passes, as the first one added none.
    m_Device->SetRenderTargets(SetupFor(m_BackColor, m_BackDepth));
    SetShaders();
    Draw(Triangles(3));
    EXPECT_TRUE(s_Device->lastDepthStencilState()->descriptor().depthWriteEnabled);
    EXPECT_EQ(Calls("setDepthStencilState:").size(), 1u);
}

TEST_F(MetalStateTest, FrontOnlyStencilGoesToBackFacesBeforeIOS81WithAnInvertedProjection)
{
    MetalPlatformHooks hooks = GetMetalPlatformHooks();
    // Replaces one hook in a copy of the current set, so the others keep working while the device
    // is told that the system is older than 8.1.
    hooks.isSystemAtLeast8_1 = [] { return false; };
    SetMetalPlatformHooks(hooks);
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    // With the back function disabled, the state describes front faces alone, so any back-face
    // stencil in the descriptor must come from the swap that the inverted projection asks for.
    stencil.stencilFuncBack = kFuncDisabled;
    m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 3);
    m_Device->SetInvertProjectionMatrix(true);
    SetShaders();
    Draw(Triangles(3));
    const MTLDepthStencilDescriptor& state = s_Device->lastDepthStencilState()->descriptor();
    EXPECT_FALSE(state.hasFrontFaceStencil);
    ASSERT_TRUE(state.hasBackFaceStencil);
    EXPECT_EQ(state.backFaceStencil.stencilCompareFunction, MTLCompareFunctionEqual);
    EXPECT_EQ(Calls("setStencilReferenceValue:").back(), "setStencilReferenceValue: 3");
    m_Device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalStateTest, SamplersCapAnisotropyAtSixteen)
{
    struct Case
    {
        int anisotropy;
        uint32_t expected;
    };
    const TextureID texture = m_Device->CreateTextureID();
    MTLTextureDescriptor descriptor;
    MTLTexture* const object = s_Device->newTexture(descriptor);
    m_Device->SetTextureObject(texture, object);
    // Drops the reference that newTexture gave the test; from here on the texture is reached
    // through its identifier.
    MTLObject::Release(object);
    SetShaders();
    int slot = 0;
    // The requested value is held between 1 and 16: 32 comes down to 16, 0 is raised to 1, and 4
    // passes unchanged.
    for (const Case& c : {Case{32, 16}, Case{0, 1}, Case{4, 4}})
    {
        m_Device->SetTextureParams(texture, kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, c.anisotropy, 0.0f, true,
                                   kTexColorSpaceLinear, kTexShadowSamplingNone);
        // Each case uses a slot of its own, so its first binding can't be skipped as a repeat. Six
        // SetTextures calls therefore leave three messages.
        const GfxTextureBinding binding{slot, slot, texture};
        ++slot;
        m_Device->SetTextures(kShaderFragment, 1, &binding);
        const MTLSamplerDescriptor& sampler = s_Device->lastSamplerState()->descriptor();
        EXPECT_EQ(sampler.maxAnisotropy, c.expected) << c.anisotropy;
        EXPECT_EQ(sampler.mipFilter, MTLSamplerMipFilterLinear);
        EXPECT_EQ(sampler.sAddressMode, MTLSamplerAddressModeClampToEdge);
        // Rebinding the same identifier is skipped.
        m_Device->SetTextures(kShaderFragment, 1, &binding);
    }
    EXPECT_EQ(Calls("setFragmentTexture:").size(), 3u);
    EXPECT_STREQ(s_Device->lastSamplerState()->label(), "Sampler_flt2_wrap1");
    m_Device->DeleteTexture(texture);
}

TEST_F(MetalStateTest, AFailedPipelineIsLoggedOnceAndNeverRetried)
{
    s_Device->setFailingPipelineLabel("Broken");
    // The label has to match the one the Metal device is told to fail on, and is given before the
    // shaders are set and the pipeline is asked for.
    m_Device->SetGpuProgramName(m_Fragment, "Broken");
    SetShaders();
    Draw(Triangles(3));
    Draw(Triangles(3));
    const std::string console = ConsoleText();
    const std::string message = "Metal: Error creating pipeline state: Render pipeline state creation failed\n";
    // Fatal, because the next search starts one character past this first hit. Finding nothing
    // there shows that the second draw logged no further error.
    ASSERT_NE(console.find(message), std::string::npos);
    EXPECT_EQ(console.find(message, console.find(message) + 1), std::string::npos);
    EXPECT_EQ(s_Device->pipelinesMade(), 0);
    EXPECT_TRUE(Calls("drawPrimitives:").empty());
}

TEST_F(MetalStateTest, RasterStateSetsCullWindingBiasAndFill)
{
    GfxRasterState raster;
    raster.cullMode = kCullBack;
    raster.depthBias = 2;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    m_Device->SetGlobalDepthBias(1.0f, 0.5f);
    m_Device->SetWireframe(true);
    SetShaders();
    Draw(Triangles(3));
    EXPECT_EQ(Calls("setCullMode:"), std::vector<std::string>{"setCullMode: 2"});
    EXPECT_EQ(Calls("setFrontFacingWinding:"), std::vector<std::string>{"setFrontFacingWinding: 0"});
    // The constant bias is the sum of the state's 2 and the global 1, while the slope scale of 0.5
    // comes from the global setting.
    EXPECT_EQ(Calls("setDepthBias:"), std::vector<std::string>{"setDepthBias:slopeScale:clamp: 3 0.5 0"});
    EXPECT_EQ(Calls("setTriangleFillMode:"), std::vector<std::string>{"setTriangleFillMode: 1"});
    // The forced mode wins over the raster state, which still asks for back-face culling, and
    // takes effect at the next draw without a new state being set.
    m_Device->SetForceCullMode(kCullOff);
    Draw(Triangles(3));
    EXPECT_EQ(Calls("setCullMode:").back(), "setCullMode: 0");
}
} // namespace
