#pragma once

#include <cstdint>

#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector4f.h"

class BaseRenderer;
class DrawCallBatcher;
class ShaderPropertySheet;
struct BuiltinShaderParamValues;

// Lightmap indices from this one up mean "no lightmap".
constexpr uint16_t kFirstNoLightmapIndex = 0xFFFE;

// Built-in vector parameters the render loops write.
enum RenderLoopBuiltinVector : int32_t
{
    kShaderVecLightColorFirst = 0,
    kShaderVecVertexLightPositionFirst = 8,
    kShaderVecWorldSpaceLightPos0 = 34,
    kShaderVecLightColor0 = 35,
    kShaderVecLightPositionRange = 42,
    kShaderVecAmbient = 43,
    kShaderVecLightmapFade = 44,
    kShaderVecShadowOffsets0 = 45,
    kShaderVecLightShadowData = 49,
    kShaderVecShadowFadeCenterAndType = 59,
    kShaderVecLightmapST = 61,
    kShaderVecDynamicLightmapST = 62,
    kShaderVecSHAr = 63,
    kShaderVecSHC = 69,
    kShaderVecSpecCube0HDR = 107,
    kShaderVecSpecCube0BoxMax = 108,
    kShaderVecSpecCube0BoxMin = 109,
    kShaderVecSpecCube0ProbePosition = 110,
    kShaderVecSpecCube1HDR = 111,
    kShaderVecSpecCube1ProbePosition = 114,
};
enum RenderLoopBuiltinTexture : int32_t
{
    kShaderTexSpecCube0 = 19,
    kShaderTexSpecCube1 = 20,
};

// The zero probe (all 27 values 0).
SphericalHarmonicsL2 ZeroSphericalHarmonics();

// The seven ambient vectors of the probe, SHAr to SHC, in that order.
void SetSHParams(ShaderPropertySheet& sheet, const SphericalHarmonicsL2& sh);
// Copies every built-in vector property of the sheet into the value table.
void MirrorBuiltinVectors(const ShaderPropertySheet& sheet, BuiltinShaderParamValues& values);
// The vertex-light values for no lights: eight black lights.
void SetupVertexLightsOff(BuiltinShaderParamValues& values);

// One reflection probe of a blend: compared bytewise, empty when all zero.
struct ReflectionProbeData
{
    float boxCenter[3];
    float boxExtents[3];
    int32_t cubemapID;
    float hdrDecode[4];
    float probePosition[4];
};
struct ReflectionProbeBlendData
{
    ReflectionProbeData probes[2];
    float blend;
};
static_assert(sizeof(ReflectionProbeBlendData) == 2 * 60 + 4, "probe blend data has no padding");

void SetReflectionProbeParams(ShaderPropertySheet& sheet, const ReflectionProbeBlendData& data);

// Each cache remembers what it loaded last and flushes the batcher's pending
// draws before it changes the sheet they were recorded against.
class ObjectLightmapSTCache
{
public:
    void Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher);
    // Statically batched objects and objects without a lightmap get
    // (1, 1, 0, 0) for both vectors, written once per run of them.
    void Set(const BaseRenderer& renderer, int32_t staticBatchIndex);

private:
    ShaderPropertySheet* m_Sheet = nullptr;
    DrawCallBatcher* m_Batcher = nullptr;
    bool m_DefaultsLoaded = false;
};

class ObjectSHCache
{
public:
    void Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher);
    // Loads the probe when its 27 values differ from the last loaded ones.
    void Set(const SphericalHarmonicsL2& sh);
    const SphericalHarmonicsL2& GetZero() const { return m_Zero; }

private:
    ShaderPropertySheet* m_Sheet = nullptr;
    DrawCallBatcher* m_Batcher = nullptr;
    SphericalHarmonicsL2 m_Last = {};
    SphericalHarmonicsL2 m_Zero = {};
};

class ObjectReflectionProbeCache
{
public:
    void Init(ShaderPropertySheet& sheet, DrawCallBatcher& batcher);
    // Loads the data when they differ bytewise from the last loaded data.
    void Set(const ReflectionProbeBlendData& data);

private:
    ShaderPropertySheet* m_Sheet = nullptr;
    DrawCallBatcher* m_Batcher = nullptr;
    ReflectionProbeBlendData m_Last = {};
};
