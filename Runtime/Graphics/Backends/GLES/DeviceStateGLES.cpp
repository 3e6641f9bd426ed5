/*
 * Filters program, texture and memory-barrier requests against recorded state, so that the GL call
 * layer sees few redundant ones. Barriers rest on one counter: a resource keeps the counter value
 * of its last shader write, each barrier kind keeps the value of its last issue, and a barrier is
 * due while the second is lower. MarkBarrierPending collects bits that IssuePendingBarriers sends
 * at the next draw or dispatch. The texture-unit records hold only while binds go through
 * SetTexture; Invalidate drops them.
 */
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"

#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Written by the device on the GL thread.
DeviceStateGLES* gLiveDeviceStateGLES = nullptr;
} // namespace

DeviceStateGLES* GetLiveDeviceStateGLES()
{
    return gLiveDeviceStateGLES;
}

void SetLiveDeviceStateGLES(DeviceStateGLES* const state)
{
    gLiveDeviceStateGLES = state;
}

DeviceStateGLES::DeviceStateGLES()
{
    for (TextureUnitStateGLES& record : textureUnits)
        record = TextureUnitStateGLES{kNone, kSamplerNone, kTexDimNone};
}

void DeviceStateGLES::IssueBarrier(GLCallLayerGLES& callLayer, const MemoryBarrierKindGLES kind,
                                   const uint64_t lastWrite)
{
    // A resource never written passes 0, which no stamp is below, so it costs no barrier.
    if (lastBarrier[kind] >= lastWrite)
        return;
    const uint32_t bit = GetGLMemoryBarrierBit(kind);
    if (callLayer.gl.glMemoryBarrier != nullptr)
        callLayer.gl.glMemoryBarrier(bit);
    // Stamp first, advance second: a barrier stamped 5 leaves the counter at 6, so a write made
    // afterwards carries 6 and is due again, while one stamped 5 is covered.
    lastBarrier[kind] = writeCounter;
    ++writeCounter;
    pendingBarriers &= ~bit;
}

void DeviceStateGLES::MarkBarrierPending(const MemoryBarrierKindGLES kind, const uint64_t lastWrite)
{
    if (lastBarrier[kind] < lastWrite)
        pendingBarriers |= GetGLMemoryBarrierBit(kind);
}

void DeviceStateGLES::IssuePendingBarriers(GLCallLayerGLES& callLayer)
{
    // Every draw and dispatch advances the counter, barrier or not: the writes
    // it makes carry the next value, so that a barrier issued later covers them.
    if (pendingBarriers == 0)
    {
        ++writeCounter;
        return;
    }
    // Bits outside the mask keep both their pending bit and their old stamp. A command barrier
    // (64) is held back by 15407 and passes with 15471.
    const uint32_t issued = pendingBarriers & allowedBarriers;
    if (issued != 0 && callLayer.gl.glMemoryBarrier != nullptr)
        callLayer.gl.glMemoryBarrier(issued);
    for (uint32_t kind = 0; kind < kBarrierKindCount; ++kind)
    {
        const uint32_t bit = GetGLMemoryBarrierBit(kind);
        if ((issued & bit) != 0)
        {
            lastBarrier[kind] = writeCounter;
            pendingBarriers &= ~bit;
        }
    }
    ++writeCounter;
    allowedBarriers = kBarriersAllowedDefault;
}

void DeviceStateGLES::ResetBarriers()
{
    // Starts at 1 because 0 means never written; the first write already exceeds the zeroed
    // stamps.
    writeCounter = 1;
    for (uint64_t& value : lastBarrier)
        value = 0;
    pendingBarriers = 0;
    allowedBarriers = kBarriersAllowedDefault;
}

void DeviceStateGLES::SetProgram(GLCallLayerGLES& callLayer, const uint32_t program, const bool usesTessellation,
                                 const uint32_t patchVertices)
{
    if (callLayer.GetCurrentProgram() != program)
        callLayer.UseProgram(program, usesTessellation);
    if (usesTessellation && GetGraphicsCaps().gles.hasTessellation)
        callLayer.SetPatchVertices(patchVertices);
    // Set even when the program was already current.
    matrixDirtyBits |= kMatrixDirtyAll;
}

void DeviceStateGLES::SetTexture(GLCallLayerGLES& callLayer, const uint32_t texture, const TextureDimension dimension,
                                 const uint32_t unit, const uint32_t samplerKind)
{
    if (unit >= kTextureUnitCount)
        return;
    if (activeTextureUnit != unit)
    {
        callLayer.ActiveTexture(unit);
        activeTextureUnit = unit;
    }

    TextureUnitStateGLES& record = textureUnits[unit];
    // Without compute support the kind isn't recorded either. A kind of 4 or more binds sampler 0,
    // which in GL returns the unit to the texture's own parameters.
    if (record.samplerKind != samplerKind && GetGraphicsCaps().hasComputeShaders)
    {
        uint32_t sampler = 0;
        if (samplerKind < kBuiltinSamplerCount)
        {
            if (builtinSamplers[samplerKind] == 0)
            {
                // Kind 1 gives bilinear and clamp, kind 2 nearest and repeat.
                const bool bilinear = samplerKind == kSamplerBilinearClamp || samplerKind == kSamplerBilinearRepeat;
                const bool clamp = samplerKind == kSamplerPointClamp || samplerKind == kSamplerBilinearClamp;
                builtinSamplers[samplerKind] = callLayer.CreateSampler(
                    bilinear ? kTexFilterBilinear : kTexFilterNearest, clamp ? kTexWrapClamp : kTexWrapRepeat, 0);
            }
            sampler = builtinSamplers[samplerKind];
        }
        callLayer.BindSampler(unit, sampler);
        record.samplerKind = samplerKind;
    }

    // After an invalidation the mark is 0, so a first bind on unit 3 goes through whatever its
    // record says and raises the mark to 4. Below the mark the record decides.
    if (unit >= highestUsedUnit)
        highestUsedUnit = unit + 1;
    else if (record.texture == texture && record.dimension == dimension)
        return;

    callLayer.BindTextureOnActiveUnit(texture, dimension);
    record.texture = texture;
    record.dimension = dimension;
}

void DeviceStateGLES::Invalidate(GLCallLayerGLES& callLayer, ContextTableGLES* const contextTable)
{
    for (TextureUnitStateGLES& record : textureUnits)
        record = TextureUnitStateGLES{kNone, kSamplerNone, kTexDimNone};
    highestUsedUnit = 0;
    activeTextureUnit = kNone;
    ResetToDefaults(callLayer, contextTable);
}

void DeviceStateGLES::ResetToDefaults(GLCallLayerGLES& callLayer, ContextTableGLES* const contextTable)
{
    callLayer.ResetState(contextTable);
    depthState = defaultDepthState;
    blendState = defaultBlendState;
    stencilState = defaultStencilState;
    rasterState = defaultRasterState;
}
