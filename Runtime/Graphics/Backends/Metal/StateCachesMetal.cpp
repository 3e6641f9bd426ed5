/*
 * Turns engine render state into Metal objects and keeps each one in a map, so that equal requests
 * share one object. The Create functions store engine descriptions, and the Set functions record
 * the current choice and mark what has to be sent again. GetPipelineState, GetDepthStencilState
 * and GetSamplerState translate a key into a Metal descriptor on the first request and answer from
 * their maps afterwards. Raster state has no Metal object: ApplyRasterState sends it straight to
 * the encoder.
 */
#include <algorithm>
#include <cstdio>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"

namespace
{
template <typename Object, typename Description, typename Map>
const Object* FindOrInsertState(Map& map, const Description& description)
{
    // Equal descriptions give the same pointer, which is why the setters below can detect a change
    // by comparing pointers. The map keeps the pointer, so callers must not delete the result.
    const auto found = map.find(description);
    if (found != map.end())
        return found->second;
    Object* const object = NewWithLabel<Object>(MemoryLabel::GfxDevice);
    object->sourceState = description;
    map.emplace(description, object);
    return object;
}

MTLBlendOperation ToMetalBlendOperation(const uint8_t operation)
{
    // The cast works only while the engine's blend operations are numbered like Metal's; values
    // past kBlendOpMax fall back to Add.
    return operation <= kBlendOpMax ? static_cast<MTLBlendOperation>(operation) : MTLBlendOperationAdd;
}

MTLBlendFactor ToMetalBlendFactor(const uint8_t factor)
{
    // Indexed by the engine's blend factor, so the order must follow that enum. A factor beyond
    // the table gives Zero.
    static constexpr MTLBlendFactor kFactors[] = {
        MTLBlendFactorZero,
        MTLBlendFactorOne,
        MTLBlendFactorDestinationColor,
        MTLBlendFactorSourceColor,
        MTLBlendFactorOneMinusDestinationColor,
        MTLBlendFactorSourceAlpha,
        MTLBlendFactorOneMinusSourceColor,
        MTLBlendFactorDestinationAlpha,
        MTLBlendFactorOneMinusDestinationAlpha,
        MTLBlendFactorSourceAlphaSaturated,
        MTLBlendFactorOneMinusSourceAlpha,
    };
    return factor < sizeof(kFactors) / sizeof(kFactors[0]) ? kFactors[factor] : MTLBlendFactorZero;
}

MTLCompareFunction ToMetalCompare(const uint8_t function)
{
    // Indexed by the engine's compare function. Both 0 and 8 mean Always, as does anything beyond
    // the table; 4, for example, gives LessEqual.
    static constexpr MTLCompareFunction kFunctions[] = {
        MTLCompareFunctionAlways,   MTLCompareFunctionNever,        MTLCompareFunctionLess,
        MTLCompareFunctionEqual,    MTLCompareFunctionLessEqual,    MTLCompareFunctionGreater,
        MTLCompareFunctionNotEqual, MTLCompareFunctionGreaterEqual, MTLCompareFunctionAlways,
    };
    return function < sizeof(kFunctions) / sizeof(kFunctions[0]) ? kFunctions[function] : MTLCompareFunctionAlways;
}

MTLStencilOperation ToMetalStencilOperation(const uint8_t operation)
{
    // Relies on equal numbering in both enums, as with blend operations; unknown values leave the
    // stencil unchanged.
    return operation <= kStencilOpDecrWrap ? static_cast<MTLStencilOperation>(operation) : MTLStencilOperationKeep;
}

MTLVertexFormat ToMetalVertexFormat(const ChannelInfo& channel)
{
    switch (channel.format)
    {
    case kChannelFormatFloat:
    {
        static constexpr MTLVertexFormat kFloats[] = {MTLVertexFormatFloat, MTLVertexFormatFloat2,
                                                      MTLVertexFormatFloat3, MTLVertexFormatFloat4};
        return channel.dimension >= 1 && channel.dimension <= 4 ? kFloats[channel.dimension - 1]
                                                                : MTLVertexFormatInvalid;
    }
    case kChannelFormatFloat16:
    {
        // The table starts at two components, hence dimension - 2: dimension 3 picks Half3, and a
        // single half is Invalid.
        static constexpr MTLVertexFormat kHalves[] = {MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4};
        return channel.dimension >= 2 && channel.dimension <= 4 ? kHalves[channel.dimension - 2]
                                                                : MTLVertexFormatInvalid;
    }
    case kChannelFormatColor:
        // Colors are four normalized bytes whatever the channel's dimension says.
        return MTLVertexFormatUChar4Normalized;
    case kChannelFormatByte:
    {
        static constexpr MTLVertexFormat kBytes[] = {MTLVertexFormatUChar2, MTLVertexFormatUChar3,
                                                     MTLVertexFormatUChar4};
        return channel.dimension >= 2 && channel.dimension <= 4 ? kBytes[channel.dimension - 2]
                                                                : MTLVertexFormatInvalid;
    }
    default:
        return MTLVertexFormatInvalid;
    }
}

// Stands in for a channel the mesh lacks: four floats from stream 4, one past the real streams 0
// to 3.
constexpr ChannelInfo kDefaultChannel = {4, 0, kChannelFormatFloat, 4};
// Shader input targets 12 to 27 map to vertex attributes 0 to 15.
constexpr int kFirstInputTarget = 12;
constexpr int kLastInputTarget = 27;
} // namespace

// --- Vertex declarations

VertexDeclaration* VertexDeclarationCacheMetal::CreateVertexDeclaration(const ChannelLayout& layout)
{
    return NewWithLabel<VertexDeclarationMetal>(MemoryLabel::GfxDevice, layout);
}

void VertexDeclarationCacheMetal::DestroyVertexDeclaration(VertexDeclaration* const declaration)
{
    // The label has to match the one CreateVertexDeclaration allocated with.
    DeleteWithLabel(declaration, MemoryLabel::GfxDevice);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const ChannelLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// --- Engine-side state objects

const DeviceBlendState* GfxDeviceMetal::CreateBlendState(const GfxBlendState& state)
{
    return FindOrInsertState<DeviceBlendState>(m_BlendStates, state);
}

const DeviceDepthState* GfxDeviceMetal::CreateDepthState(const GfxDepthState& state)
{
    return FindOrInsertState<DeviceDepthState>(m_DepthStates, state);
}

const DeviceStencilState* GfxDeviceMetal::CreateStencilState(const GfxStencilState& state)
{
    return FindOrInsertState<DeviceStencilState>(m_StencilStates, state);
}

const DeviceRasterState* GfxDeviceMetal::CreateRasterState(const GfxRasterState& state)
{
    return FindOrInsertState<DeviceRasterState>(m_RasterStates, state);
}

void GfxDeviceMetal::SetBlendState(const DeviceBlendState* const state)
{
    // Needs no dirty flag: blending is part of the pipeline key, not a separate encoder setting.
    m_BlendState = state;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* const state)
{
    if (m_DepthState == state)
        return;
    m_DepthState = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* const state, const int stencilRef)
{
    // The reference value is compared too, since it can change while the state object stays the
    // same.
    if (m_StencilState == state && m_StencilRef == stencilRef)
        return;
    m_StencilState = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* const state)
{
    if (m_RasterState == state)
        return;
    m_RasterState = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetGlobalDepthBias(const float bias, const float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    // ApplyRasterState adds the global bias to the raster state's own, so a new bias must be sent
    // even if the raster state is unchanged.
    m_RasterDirty = true;
}

// --- Pipelines

MTLRenderPipelineState* GfxDeviceMetal::GetPipelineState(const MetalPipelineKey& key)
{
    // The stored pipeline may be null if its creation failed, so callers have to be ready for
    // that.
    const auto found = m_Pipelines.find(key);
    if (found != m_Pipelines.end())
        return found->second;

    MTLRenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = static_cast<MTLPixelFormat>(key.depthFormat);
    descriptor.stencilAttachmentPixelFormat = static_cast<MTLPixelFormat>(key.stencilFormat);
    descriptor.sampleCount = key.sampleCount;
    // The count comes from the active setup and not from the key, so the key must describe the
    // setup that is active during this call.
    const int colorCount = std::min(m_ActiveSetup.colorCount, int(RenderTargetSetup::kMaxColorSurfaces));
    for (int i = 0; i < colorCount; ++i)
    {
        MTLRenderPipelineColorAttachmentDescriptor& color = descriptor.colorAttachments[i];
        color.pixelFormat = static_cast<MTLPixelFormat>(key.colorFormats[i]);
        // Slots without a color format have nothing to blend into, and without a blend state the
        // descriptor's defaults stay.
        if (key.blendState == nullptr || color.pixelFormat == MTLPixelFormatInvalid)
            continue;
        const GfxBlendState& blend = key.blendState->sourceState;
        // One/Zero with Add on both color and alpha just replaces the target, so blending can stay
        // off. The write mask has to be 15 as well: with mask 7 the same factors must go on to the
        // assignments below, or the mask would be lost.
        const bool opaque = blend.srcBlend == kBlendOne && blend.dstBlend == kBlendZero &&
                            blend.srcBlendAlpha == kBlendOne && blend.dstBlendAlpha == kBlendZero &&
                            blend.blendOp == kBlendOpAdd && blend.blendOpAlpha == kBlendOpAdd &&
                            blend.renderTargetWriteMask == 15;
        if (opaque)
            continue;
        color.blendingEnabled = true;
        color.rgbBlendOperation = ToMetalBlendOperation(blend.blendOp);
        color.alphaBlendOperation = ToMetalBlendOperation(blend.blendOpAlpha);
        color.sourceRGBBlendFactor = ToMetalBlendFactor(blend.srcBlend);
        color.destinationRGBBlendFactor = ToMetalBlendFactor(blend.dstBlend);
        color.sourceAlphaBlendFactor = ToMetalBlendFactor(blend.srcBlendAlpha);
        color.destinationAlphaBlendFactor = ToMetalBlendFactor(blend.dstBlendAlpha);
        color.writeMask = blend.renderTargetWriteMask;
    }
    descriptor.vertexFunction = key.vertexProgram != nullptr ? key.vertexProgram->GetFunction() : nullptr;
    descriptor.fragmentFunction = key.fragmentProgram != nullptr ? key.fragmentProgram->GetFunction() : nullptr;
    // The pipeline takes its debug label from the fragment program; one without a name adds no
    // label.
    if (key.fragmentProgram != nullptr && key.fragmentProgram->GetName()[0] != '\0')
        descriptor.label = key.fragmentProgram->GetName();

    const ChannelLayout* const layout = key.declaration != nullptr ? &key.declaration->GetLayout() : nullptr;
    bool streamUsed[4] = {};
    bool defaultUsed = false;
    for (int target = kFirstInputTarget; target <= kLastInputTarget; ++target)
    {
        // Bit number and target number are the same, so target 12 is tested with 1 << 12.
        if ((key.bindings.inputSlotMask & (1u << target)) == 0)
            continue;
        const int source = key.bindings.slotChannels[target];
        ChannelInfo channel = kDefaultChannel;
        // A source outside the channel range, or a channel of dimension 0, keeps the default, so
        // the shader input still has a valid format.
        if (layout != nullptr && source >= 0 && source < kShaderChannelCount && layout->channels[source].dimension != 0)
            channel = layout->channels[source];
        MTLVertexAttributeDescriptor& attribute = descriptor.vertexDescriptor.attributes[target - kFirstInputTarget];
        attribute.format = ToMetalVertexFormat(channel);
        attribute.offset = channel.offset;
        // Vertex streams start at buffer index 1, leaving index 0 free of them. A channel in
        // stream 1 at offset 12 reads buffer 2 from byte 12.
        attribute.bufferIndex = uint32_t(channel.stream) + 1;
        if (channel.stream < 4)
            streamUsed[channel.stream] = true;
        else
            defaultUsed = true;
    }
    for (int stream = 0; stream < 4; ++stream)
    {
        // The layout index has to equal the attributes' bufferIndex, hence stream + 1 here too. A
        // stream with stride 0 gets no layout.
        if (streamUsed[stream] && key.strides[stream] != 0)
            descriptor.vertexDescriptor.layouts[stream + 1] =
                MTLVertexBufferLayoutDescriptor{key.strides[stream], MTLVertexStepFunctionPerVertex, 1};
    }
    // Default attributes use buffer index 4 + 1 = 5, so kDefaultAttributeIndex has to name that
    // slot. The constant step gives every vertex the same 16 bytes, and Metal requires a step rate
    // of 0 with it.
    if (defaultUsed)
        descriptor.vertexDescriptor.layouts[kDefaultAttributeIndex] =
            MTLVertexBufferLayoutDescriptor{16, MTLVertexStepFunctionConstant, 0};

    NSError* error = nullptr;
    MTLRenderPipelineState* const pipeline = m_Device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (error != nullptr)
    {
        const char* const description = error->localizedDescription();
        const char* const reason = error->localizedFailureReason();
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", description != nullptr ? description : "",
                      reason != nullptr ? reason : "");
        // The error is released here, after its texts have been printed, because those strings
        // belong to it.
        MTLObject::Release(error);
    }
    // A failure is kept too: it is logged once and never retried.
    m_Pipelines.emplace(key, pipeline);
    return pipeline;
}

// --- Depth and stencil

MTLDepthStencilState* GfxDeviceMetal::GetDepthStencilState(const MetalDepthStencilKey& key)
{
    const auto found = m_DepthStencilStates.find(key);
    if (found != m_DepthStencilStates.end())
        return found->second;

    MTLDepthStencilDescriptor descriptor;
    MTLStencilDescriptor front;
    MTLStencilDescriptor back;
    bool hasFront = false;
    bool hasBack = false;
    // Without a stencil attachment both faces stay off, whatever the stencil state asks for.
    if (key.stencil != nullptr && key.hasStencilAttachment != 0)
    {
        const GfxStencilState& stencil = key.stencil->sourceState;
        const auto fill = [&stencil](MTLStencilDescriptor& out, const uint8_t function, const uint8_t pass,
                                     const uint8_t fail, const uint8_t depthFail)
        {
            out.stencilCompareFunction = ToMetalCompare(function);
            out.depthStencilPassOperation = ToMetalStencilOperation(pass);
            out.stencilFailureOperation = ToMetalStencilOperation(fail);
            out.depthFailureOperation = ToMetalStencilOperation(depthFail);
            // Both faces share one pair of masks; only the function and the operations differ.
            out.readMask = stencil.readMask;
            out.writeMask = stencil.writeMask;
        };
        // Each face is enabled on its own, so a state can test front faces and ignore back faces.
        hasFront = stencil.stencilFuncFront != kFuncDisabled;
        hasBack = stencil.stencilFuncBack != kFuncDisabled;
        if (hasFront)
            fill(front, stencil.stencilFuncFront, stencil.stencilPassOpFront, stencil.stencilFailOpFront,
                 stencil.stencilZFailOpFront);
        if (hasBack)
            fill(back, stencil.stencilFuncBack, stencil.stencilPassOpBack, stencil.stencilFailOpBack,
                 stencil.stencilZFailOpBack);
    }
    if (key.depth != nullptr)
    {
        descriptor.depthCompareFunction = ToMetalCompare(key.depth->sourceState.depthFunc);
        // Depth writes also need a depth attachment; the state's own flag is not enough.
        descriptor.depthWriteEnabled = key.depth->sourceState.depthWrite != 0 && key.hasDepthAttachment != 0;
    }
    // Before iOS 8.1 the faces were exchanged while the projection is inverted.
    const bool newSystem =
        GetMetalPlatformHooks().isSystemAtLeast8_1 == nullptr || GetMetalPlatformHooks().isSystemAtLeast8_1();
    const bool exchange = !newSystem && key.invertedProjection != 0;
    // The flags move together with their descriptors: with only the front face enabled, an
    // exchange turns on the back face with the front's settings.
    descriptor.hasFrontFaceStencil = exchange ? hasBack : hasFront;
    descriptor.frontFaceStencil = exchange ? back : front;
    descriptor.hasBackFaceStencil = exchange ? hasFront : hasBack;
    descriptor.backFaceStencil = exchange ? front : back;

    char label[32];
    // Numbered by the count before insertion, so the first state is DepthState_#0.
    std::snprintf(label, sizeof(label), "DepthState_#%i", int(m_DepthStencilStates.size()));
    descriptor.label = label;
    MTLDepthStencilState* const state = m_Device->newDepthStencilStateWithDescriptor(descriptor);
    m_DepthStencilStates.emplace(key, state);
    return state;
}

// --- Raster state

void GfxDeviceMetal::ApplyRasterState()
{
    // Returns with m_RasterDirty unchanged, so pending state is still sent once an encoder exists.
    if (m_RasterState == nullptr || m_Encoder == nullptr)
        return;
    const GfxRasterState& raster = m_RasterState->sourceState;
    // A forced cull mode wins over the raster state's own; kCullUnknown means nothing is forced.
    const int cull = m_ForceCullMode != kCullUnknown ? m_ForceCullMode : raster.cullMode;
    const MTLCullMode mode = cull == kCullFront  ? MTLCullModeFront
                             : cull == kCullBack ? MTLCullModeBack
                                                 : MTLCullModeNone;
    m_Encoder->setCullMode(mode);
    // Negative scale, user backface mode and inverted projection each flip the winding. With all
    // three off, the inner comparison is true and the projection false, giving clockwise; turning
    // on any one gives counterclockwise, and turning on two gives clockwise again. Without culling
    // it is simply clockwise.
    const bool counterClockwise =
        mode != MTLCullModeNone && ((m_NegativeScale == m_UserBackfaceMode) == GetInvertProjectionMatrix());
    m_Encoder->setFrontFacingWinding(counterClockwise ? MTLWindingCounterClockwise : MTLWindingClockwise);
    m_Encoder->setDepthBias(float(raster.depthBias) + GetGlobalDepthBias(),
                            raster.slopeScaledDepthBias + GetGlobalSlopeDepthBias(), 0.0f);
    m_Encoder->setTriangleFillMode(m_Wireframe ? MTLTriangleFillModeLines : MTLTriangleFillModeFill);
    // Cleared last, after all the settings that depend on the flag have reached the encoder.
    m_RasterDirty = false;
}

// --- Samplers

MTLSamplerState* GfxDeviceMetal::GetSamplerState(const MetalSamplerKey& key)
{
    const auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    MTLSamplerDescriptor descriptor;
    const MTLSamplerMinMagFilter filter =
        key.filter == kTexFilterNearest ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    descriptor.minFilter = filter;
    descriptor.magFilter = filter;
    // Only trilinear blends between mip levels. Other filters take the nearest level, so a
    // bilinear filter smooths within one level and still steps between levels.
    descriptor.mipFilter = key.filter == kTexFilterTrilinear ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest;
    // Zero leaves the descriptor's default, as Metal accepts 1 to 16; a request for 32 becomes 16.
    if (key.anisotropy != 0)
        descriptor.maxAnisotropy = std::min<uint32_t>(key.anisotropy, 16);
    // Any wrap mode other than clamp repeats, and all three axes share the result.
    const MTLSamplerAddressMode address =
        key.wrap == kTexWrapClamp ? MTLSamplerAddressModeClampToEdge : MTLSamplerAddressModeRepeat;
    descriptor.sAddressMode = address;
    descriptor.tAddressMode = address;
    descriptor.rAddressMode = address;
    char label[48];
    // Anisotropy is not in the label, so samplers that differ only there show the same name in a
    // debugger.
    std::snprintf(label, sizeof(label), "Sampler_flt%i_wrap%i", int(key.filter), int(key.wrap));
    descriptor.label = label;
    MTLSamplerState* const sampler = m_Device->newSamplerStateWithDescriptor(descriptor);
    m_Samplers.emplace(key, sampler);
    return sampler;
}
