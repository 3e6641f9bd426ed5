#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class ContextTableGLES;
class GLCallLayerGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

// Bits of DeviceStateGLES::matrixDirtyBits.
enum MatrixDirtyBits : uint32_t
{
    kMatrixDirtyWorld = 1,
    kMatrixDirtyView = 2,
    kMatrixDirtyProjection = 4,
    kMatrixDirtyAll = 7,
};

// Sampler kinds of a texture unit: 0-3 the built-in samplers (point clamp,
// bilinear clamp, point repeat, bilinear repeat), 4 none.
enum BuiltinSamplerKind : uint32_t
{
    kSamplerPointClamp = 0,
    kSamplerBilinearClamp = 1,
    kSamplerPointRepeat = 2,
    kSamplerBilinearRepeat = 3,
    kSamplerNone = 4,
    kBuiltinSamplerCount = 4,
};

// GL memory-barrier kinds, in the order of GetGLMemoryBarrierBit.
enum MemoryBarrierKindGLES : uint32_t
{
    kBarrierVertexAttribArray = 0,
    kBarrierElementArray = 1,
    kBarrierUniform = 2,
    kBarrierTextureFetch = 3,
    kBarrierShaderImageAccess = 4,
    kBarrierCommand = 5,
    kBarrierPixelBuffer = 6,
    kBarrierTextureUpdate = 7,
    kBarrierBufferUpdate = 8,
    kBarrierFramebuffer = 9,
    kBarrierTransformFeedback = 10,
    kBarrierAtomicCounter = 11,
    kBarrierShaderStorage = 12,
    kBarrierKindCount = 13,
};

// Barrier bits a barrier issue may include: after every issue shader storage,
// atomic counter, transform feedback, framebuffer, shader image access,
// texture fetch, uniform, element array and vertex attribute array; indirect
// draws add the command bit; dispatches allow only what compute reads.
inline constexpr uint32_t kBarriersAllowedDefault = 15407;
inline constexpr uint32_t kBarriersAllowedIndirectDraw = 15471;
inline constexpr uint32_t kBarriersAllowedDispatch = 14380;

struct TextureUnitStateGLES
{
    uint32_t texture;
    uint32_t samplerKind;
    TextureDimension dimension;
};

// The GL device's render-state record: the parts the state cache's device
// operations use (program and texture-unit binding with the built-in sampler
// objects, invalidation and the reset to default states). The device keeps
// one and publishes it as the live record.
class DeviceStateGLES
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr int kTextureUnitCount = 32;

    DeviceStateGLES();

    // Binds the program when the call layer's current one differs, sets the
    // patch size for a tessellated program, and marks every matrix dirty.
    void SetProgram(GLCallLayerGLES& callLayer, uint32_t program, bool usesTessellation, uint32_t patchVertices);
    // Binds the texture on the unit, and with sampler objects the built-in
    // sampler of samplerKind (created on first use).
    void SetTexture(GLCallLayerGLES& callLayer, uint32_t texture, TextureDimension dimension, uint32_t unit,
                    uint32_t samplerKind);
    // Forgets every texture-unit record, then ResetToDefaults.
    void Invalidate(GLCallLayerGLES& callLayer, ContextTableGLES* contextTable);
    // Resets the GL state cache and selects the default state objects.
    void ResetToDefaults(GLCallLayerGLES& callLayer, ContextTableGLES* contextTable);

    // Memory barriers against shader writes. Resources keep the write counter
    // of their last shader write (0: never written); a barrier of a kind is
    // needed while its last issue is older than that write.
    // Issues the kind's barrier now when it is needed.
    void IssueBarrier(GLCallLayerGLES& callLayer, MemoryBarrierKindGLES kind, uint64_t lastWrite);
    // Marks the kind's barrier pending when it is needed.
    void MarkBarrierPending(MemoryBarrierKindGLES kind, uint64_t lastWrite);
    // At every draw and dispatch: issues the pending barriers the allowed mask
    // lets through (the rest stay pending), allows the default set again and
    // advances the write counter.
    void IssuePendingBarriers(GLCallLayerGLES& callLayer);
    // Write counter 1, no barrier issued, none pending, the default allowed.
    void ResetBarriers();

    uint64_t writeCounter = 1;
    uint64_t lastBarrier[kBarrierKindCount] = {};
    uint32_t pendingBarriers = 0;
    uint32_t allowedBarriers = kBarriersAllowedDefault;

    uint32_t matrixDirtyBits = 0;
    TextureUnitStateGLES textureUnits[kTextureUnitCount];
    // Units bound since the last invalidation: binds at or above it always
    // reach the call layer.
    uint32_t highestUsedUnit = 0;
    uint32_t activeTextureUnit = kNone;
    // GL sampler names; 0 until first used.
    uint32_t builtinSamplers[kBuiltinSamplerCount] = {};

    // The state objects in use and those a reset selects; the device fills
    // the defaults from its state sets: the default depth state, the blend
    // state {all channels, One/Zero, Add}, the stencil state {off, masks
    // 0xFF, Always, Keep} and the raster state {cull back, no bias}.
    const DeviceDepthState* depthState = nullptr;
    const DeviceBlendState* blendState = nullptr;
    const DeviceStencilState* stencilState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    const DeviceDepthState* defaultDepthState = nullptr;
    const DeviceBlendState* defaultBlendState = nullptr;
    const DeviceStencilState* defaultStencilState = nullptr;
    const DeviceRasterState* defaultRasterState = nullptr;
};

// The record of the running GL device, or null.
DeviceStateGLES* GetLiveDeviceStateGLES();
void SetLiveDeviceStateGLES(DeviceStateGLES* state);
