/*
 * Packs per-object lighting (ambient harmonics, lightmap transforms, reflection probes) into the
 * built-in vectors and textures of a property sheet. The three caches work alike: Init stores the
 * sheet and batcher and writes a known default, then Set skips values already loaded. When a write
 * is needed, pending draws are flushed first, because they were queued for objects that used the
 * old values. Init must come before Set, and the sheet and batcher must outlive the cache, which
 * keeps only their addresses. Other code writing the same properties would leave a cache's record
 * of the sheet stale.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"

#include <cstring>

#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// The tag and the index share one integer, so the index must stay clear of the tag's bits.
FastPropertyName BuiltinVector(const int index)
{
    FastPropertyName name;
    name.index = int32_t(FastPropertyName::kBuiltinVectorTag | uint32_t(index));
    return name;
}

FastPropertyName BuiltinTexture(const int index)
{
    FastPropertyName name;
    name.index = int32_t(FastPropertyName::kBuiltinTextureTag | uint32_t(index));
    return name;
}

void FlushPending(DrawCallBatcher* const batcher)
{
    if (batcher != nullptr && batcher->HasPendingDraws())
        batcher->Flush();
}

} // namespace

SphericalHarmonicsL2 ZeroSphericalHarmonics()
{
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    return sh;
}

// Rearranges nine coefficients per channel into seven vectors: three of linear and constant terms,
// three of quadratic terms, and one holding the last coefficient of all three channels.
void SetSHParams(ShaderPropertySheet& sheet, const SphericalHarmonicsL2& sh)
{
    Vector4f vectors[7];
    for (int channel = 0; channel < 3; ++channel)
    {
        const auto c = [&sh, channel](const int k) { return sh.GetCoefficient(channel, k); };
        // Coefficient 6 scales (3z² - 1), so its -1 part folds into the constant and its z² part
        // is tripled below. With c(0) = 0.5 and c(6) = 0.1 this gives 0.4 and 0.3, which at z = 1
        // sum to 0.7, the same as 0.5 + 0.1 * 2.
        vectors[channel] = Vector4f(c(3), c(1), c(2), c(0) - c(6));
        vectors[3 + channel] = Vector4f(c(4), c(5), 3.0f * c(6), c(7));
    }
    vectors[6] = Vector4f(sh.GetCoefficient(0, 8), sh.GetCoefficient(1, 8), sh.GetCoefficient(2, 8), 1.0f);
    sheet.ReserveProperties(7);
    // Relies on the seven built-in indices being consecutive, in the order the array was filled.
    for (int i = 0; i < 7; ++i)
        sheet.SetVector(BuiltinVector(kShaderVecSHAr + i), vectors[i], false);
}

void MirrorBuiltinVectors(const ShaderPropertySheet& sheet, BuiltinShaderParamValues& values)
{
    for (int i = sheet.GetKindBegin(kShaderPropVector); i < sheet.GetKindEnd(kShaderPropVector); ++i)
    {
        const FastPropertyName name = sheet.GetName(i);
        // Names that are not built-in vectors are skipped, and the bound keeps the index inside
        // the value table.
        if (name.IsBuiltinVector() && name.BuiltinIndex() < kBuiltinVectorParamCount)
            values.GetVector(name.BuiltinIndex()) = sheet.GetVectorAt(i);
    }
}

void SetupVertexLightsOff(BuiltinShaderParamValues& values)
{
    for (int i = 0; i < 8; ++i)
    {
        values.GetVector(kShaderVecLightColorFirst + i) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Black already removes the light's contribution; the position is a unit z vector, not
        // zero, so it keeps a usable length.
        values.GetVector(kShaderVecVertexLightPositionFirst + i) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void SetReflectionProbeParams(ShaderPropertySheet& sheet, const ReflectionProbeBlendData& data)
{
    for (int probe = 0; probe < 2; ++probe)
    {
        const ReflectionProbeData& p = data.probes[probe];
        // Each probe owns four consecutive vectors from this base: +0 decode values, +1 box
        // maximum, +2 box minimum, +3 position.
        const int vectorBase = probe == 0 ? kShaderVecSpecCube0HDR : kShaderVecSpecCube1HDR;
        sheet.SetTextureID(BuiltinTexture(probe == 0 ? kShaderTexSpecCube0 : kShaderTexSpecCube1),
                           TextureID(p.cubemapID), kTexDimCube);
        sheet.SetVector(BuiltinVector(vectorBase),
                        Vector4f(p.hdrDecode[0], p.hdrDecode[1], p.hdrDecode[2], p.hdrDecode[3]), false);
        // The blend factor travels in the w of the first probe's box minimum; the second probe has
        // 1 there.
        const float boxMinW = probe == 0 ? data.blend : 1.0f;
        sheet.SetVector(BuiltinVector(vectorBase + 2),
                        Vector4f(p.boxCenter[0] - p.boxExtents[0], p.boxCenter[1] - p.boxExtents[1],
                                 p.boxCenter[2] - p.boxExtents[2], boxMinW),
                        false);
        sheet.SetVector(BuiltinVector(vectorBase + 1),
                        Vector4f(p.boxCenter[0] + p.boxExtents[0], p.boxCenter[1] + p.boxExtents[1],
                                 p.boxCenter[2] + p.boxExtents[2], 1.0f),
                        false);
        sheet.SetVector(BuiltinVector(vectorBase + 3),
                        Vector4f(p.probePosition[0], p.probePosition[1], p.probePosition[2], p.probePosition[3]),
                        false);
    }
}

void ObjectLightmapSTCache::Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher)
{
    m_Sheet = &sheet;
    m_Batcher = &batcher;
    m_DefaultsLoaded = false;
    const Vector4f defaults(1.0f, 1.0f, 0.0f, 0.0f);
    m_Sheet->SetVector(BuiltinVector(kShaderVecLightmapST), defaults, false);
    m_Sheet->SetVector(BuiltinVector(kShaderVecDynamicLightmapST), defaults, false);
    m_DefaultsLoaded = true;
}

void ObjectLightmapSTCache::Set(const BaseRenderer& renderer, const int32_t staticBatchIndex)
{
    const bool lightmapped = renderer.GetLightmapIndex() < kFirstNoLightmapIndex ||
                             renderer.GetLightmapIndexDynamic() < kFirstNoLightmapIndex;
    // An object with a non-zero static batch index takes the default path below even when it has a
    // lightmap.
    if (staticBatchIndex == 0 && lightmapped)
    {
        FlushPending(m_Batcher);
        m_Sheet->SetVector(BuiltinVector(kShaderVecLightmapST), renderer.GetLightmapTilingOffset(), false);
        m_Sheet->SetVector(BuiltinVector(kShaderVecDynamicLightmapST), renderer.GetLightmapTilingOffsetDynamic(),
                           false);
        // The transform is not compared with the last one, so consecutive lightmapped objects each
        // flush and upload; clearing this makes the next default object restore scale 1 and offset
        // 0.
        m_DefaultsLoaded = false;
        return;
    }
    if (m_DefaultsLoaded)
        return;
    FlushPending(m_Batcher);
    const Vector4f defaults(1.0f, 1.0f, 0.0f, 0.0f);
    m_Sheet->SetVector(BuiltinVector(kShaderVecLightmapST), defaults, false);
    m_Sheet->SetVector(BuiltinVector(kShaderVecDynamicLightmapST), defaults, false);
    m_DefaultsLoaded = true;
}

void ObjectSHCache::Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher)
{
    m_Sheet = &sheet;
    m_Batcher = &batcher;
    m_Last.SetZero();
    m_Zero.SetZero();
    // Uploading zero makes the sheet agree with m_Last, so a first object with zero ambient needs
    // no write.
    SetSHParams(*m_Sheet, m_Zero);
}

void ObjectSHCache::Set(const SphericalHarmonicsL2& sh)
{
    // The comparison is bitwise: 0.0 and -0.0 count as different, which costs only an extra
    // upload.
    if (std::memcmp(sh.sh, m_Last.sh, sizeof(sh.sh)) == 0)
        return;
    m_Last = sh;
    FlushPending(m_Batcher);
    SetSHParams(*m_Sheet, sh);
}

void ObjectReflectionProbeCache::Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher)
{
    m_Sheet = &sheet;
    m_Batcher = &batcher;
    std::memset(&m_Last, 0, sizeof(m_Last));
    SetReflectionProbeParams(*m_Sheet, m_Last);
}

void ObjectReflectionProbeCache::Set(const ReflectionProbeBlendData& data)
{
    if (std::memcmp(&data, &m_Last, sizeof(data)) == 0)
        return;
    // A byte copy also carries any padding, which the memcmp above compares too.
    std::memcpy(&m_Last, &data, sizeof(data));
    FlushPending(m_Batcher);
    SetReflectionProbeParams(*m_Sheet, m_Last);
}
