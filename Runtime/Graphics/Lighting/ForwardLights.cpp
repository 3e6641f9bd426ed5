/*
 * Sorts the lights that affect an object into a main light, additive pixel lights, vertex lights
 * and a spherical harmonics remainder, then turns each group into shader constants, keywords and
 * textures. The render loop reaches this through hooks: BuildLightsHook packs the selection into a
 * byte buffer, and the setup hooks later read such blocks or single lights and write to the device
 * and the pass context. The two halves share a convention for fades, in which the light at the
 * pixel limit is split between the pixel pass and the first vertex slot or the harmonics. Probe
 * lighting comes in through a separate set of callbacks. InstallForwardLightingHooks must run
 * before any light texture is bound, because it also initialises the texture's property name.
 */
#include "Runtime/Graphics/Lighting/ForwardLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

namespace
{
// Built-in vectors of the light values.
enum ForwardLightVector : int32_t
{
    // The first four values are bases of eight-slot runs, indexed by adding the light number. With
    // more than eight vertex-lit lights, the colour of light 8 would land in slot 8, which holds
    // the position of light 0.
    kVecLightColor = 0,
    kVecLightPosition = 8,
    kVecSpotDirection = 16,
    kVecLightAtten = 24,
    kVecVertexLightParams = 32,
    kVecWorldSpaceLightPos0 = 34,
    kVecLightColor0 = 35,
    kVec4LightPosX0 = 75,
    kVec4LightPosY0 = 76,
    kVec4LightPosZ0 = 77,
    kVec4LightAtten0 = 78,
};
constexpr int kMatLightMatrix0 = 14;

// Light-type keywords, then the vertex-light one.
constexpr int kKeywordSpot = 0;
// The values from kKeywordSpot to kKeywordPointCookie must stay contiguous, since loops over that
// range clear them all.
constexpr int kKeywordDirectional = 1;
constexpr int kKeywordDirectionalCookie = 2;
constexpr int kKeywordPoint = 3;
constexpr int kKeywordPointCookie = 4;
constexpr int kKeywordVertexLightOn = 24;

// Four, because SetupBasePassLights packs one coordinate of each light into the four components of
// a single vector.
constexpr int kMaxVertexLights = 4;
constexpr int kMaxVertexLitLights = 8;

FastPropertyName g_LightTexture0;
// Its callbacks are null until SetForwardLightProbeHooks is called, so each is tested before use.
ForwardLightProbeHooks g_ProbeHooks = {};

Vector4f Scaled(const Vector4f& v, const float s)
{
    return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s);
}

// Returns null both for a light without a cookie and for an ID that resolves to no object, so
// callers can fall back in either case.
const Texture* CookieOf(const SharedLightData& light)
{
    if (light.cookieID == 0)
        return nullptr;
    PPtr<Texture> cookie;
    cookie.SetInstanceID(light.cookieID);
    return cookie;
}

// Tells how far a score lies above its lower neighbour, as a share of the gap between the two
// neighbours. Scores 10, 4 and 2 give (4 - 2) / 8.001, about 0.25. The small addend keeps three
// equal scores from dividing by zero and yields 0 for them. A gap of 1000 or more, the size of one
// step in LightRenderModeBias, is reported as separated, and callers then skip the fade.
float ScoreFade(const float before, const float at, const float after, bool& separated)
{
    const float span = before - after;
    separated = span >= 1000.0f;
    return std::clamp((at - after) / (span + 0.001f), 0.0f, 1.0f);
}

void BuildLightsHook(const ForwardLightSelectionSettings& settings, const RenderObjectEntry& object,
                     const ForwardRankedLights& ranked, const dynamic_array<ActiveLight>& lights,
                     const ActiveLightCounts& counts, dynamic_array<uint8_t>& buffer)
{
    // Value initialisation leaves excludeFading false, so fading lights stay in the selection on
    // this path. Without a renderer the mask keeps every layer.
    ForwardLightObject target{};
    target.layerMask = 0xFFFFFFFFu;
    if (object.node != nullptr)
    {
        target.bounds = object.node->transform.worldAABB;
        target.renderer = object.node->renderer;
        if (object.node->renderer != nullptr)
            target.layerMask = object.node->renderer->GetLayerMask();
    }
    uint32_t flags = settings.flags;
    if (g_ProbeHooks.probesAvailable != nullptr && g_ProbeHooks.probesAvailable())
        flags |= kForwardLightsProbesFirstUsage | kForwardLightsProbesSecondUsage;
    BuildForwardLightsBlock(buffer, ranked.records, ranked.count, lights, counts, target, flags,
                            settings.pixelLightLimit, settings.ambientProbe);
}

void SetupBasePassHook(const ForwardObjectLights& lights, ShaderPassContext& context)
{
    SetupBasePassLights(GetGfxDevice(), lights, context);
}

void SetupPixelLightHook(const ActiveLight& light, ShaderPassContext& context, const float fade)
{
    SetupPixelLight(GetGfxDevice(), light, context, fade);
}

void SetupVertexLitHook(const int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    SetupVertexLitLights(GetGfxDevice(), count, lights, context);
}

// On false the probe is left unwritten, so the caller must check the result before using it.
bool AmbientProbeHook(SphericalHarmonicsL2& probe)
{
    const RenderSettings* const settings = GetRenderSettings();
    if (settings == nullptr)
        return false;
    probe = settings->GetAmbientProbeInUse();
    return true;
}

void SetupAmbientHook(GfxDevice& device)
{
    if (const RenderSettings* const settings = GetRenderSettings())
        settings->SetupAmbient(device);
}
} // namespace

// Mode 1 is raised and mode 2 lowered by 1000, in line with BuildForwardLightsBlock, where mode 1
// may exceed the pixel limit and mode 2 is never a pixel light. Modes outside 0 to 3 get no bias.
float LightRenderModeBias(const int renderMode)
{
    static const float kBias[4] = {0.0f, 1000.0f, -1000.0f, 0.0f};
    return renderMode >= 0 && renderMode < 4 ? kBias[renderMode] : 0.0f;
}

// The range must not be zero. A squared distance of 4 with range 10 gives 1 / (1 + 25 * 4 / 100) =
// 0.5.
float LightAttenuation(const float squaredDistance, const float range)
{
    return 1.0f / (1.0f + 25.0f * squaredDistance / (range * range));
}

float AttenuationTextureValue(const float x)
{
    // The plain curve would still be 1/26 at the edge of the range, so past x = 0.64 (80% of the
    // range) a linear factor pulls it down to 0 at x = 1. At x = 0.82 the factor is 0.5 and the
    // result is about 0.0465 * 0.5 = 0.023.
    const float a = 1.0f / (25.0f * x + 1.0f);
    if (x < 0.64000005f)
        return a;
    if (x <= 1.0f)
        return a * ((x - 0.64000005f) / -0.35999995f + 1.0f);
    return 0.0f;
}

// A directional light adds its colour along the reversed forward axis. Other types are
// approximated as a directional light seen from the centre of the object's bounds, dimmed by
// distance. The weight lets a caller add only part of a light, as the pixel fade does.
void AddLightToSH(const ForwardLightObject& object, const ActiveLight& light, SphericalHarmonicsL2& sh,
                  const float weight)
{
    const SharedLightData& data = *light.lightData;
    const ColorRGBAf& color = data.shColor;
    if (data.type == kLightDirectional)
    {
        const Vector3f forward = data.GetForward();
        sh.AddDirectionalLight(Vector3f(-forward.x, -forward.y, -forward.z),
                               ColorRGBAf(color.r * weight, color.g * weight, color.b * weight, color.a * weight));
        return;
    }
    const Vector3f toLight = data.worldPosition - object.bounds.m_Center;
    const float distance = Magnitude(toLight);
    // A light sitting on the centre has no usable direction; the zero vector avoids a division by
    // almost zero.
    const Vector3f direction = distance > 1e-5f ? toLight / distance : Vector3f(0.0f, 0.0f, 0.0f);
    const float s = SqrMagnitude(object.bounds.m_Extent);
    const float q = distance * distance;
    const float rangeSquared = data.range * data.range;
    // The squared distance is not allowed below the squared extent, so a light inside a large
    // object does not reach full strength. With range 10, distance 3 and squared extent 25, the
    // result is 1 / (0.25 * 25 + 1), about 0.14. An object whose squared extent exceeds the
    // squared range is dimmed further, by the ratio of the two.
    float a = 1.0f / (25.0f / rangeSquared * std::max(q, s) + 1.0f);
    if (s > rangeSquared)
        a *= rangeSquared / s;
    const float scale = a * weight;
    sh.AddDirectionalLight(direction, ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale));
}

// Walks the ranked entries once, giving each light to the best group that still has room, then
// works out the fades and writes the block. The stored pointers refer to elements of the lights
// array, so that array must neither move nor be freed while the block is in use. Every lightIndex
// must be a valid index into it.
void BuildForwardLightsBlock(dynamic_array<uint8_t>& buffer, const ObjectLightRecord* entries, int count,
                             const dynamic_array<ActiveLight>& lights, const ActiveLightCounts& counts,
                             const ForwardLightObject& object, const uint32_t flags, const int pixelLightLimit,
                             const SphericalHarmonicsL2& ambient)
{
    const bool mainAndPixelOnly = (flags & kForwardLightsMainAndPixelOnly) != 0;
    const bool noAdditive = (flags & kForwardLightsNoAdditive) != 0;
    // Needs both a renderer and the callback. When true, the passed ambient is not used and the
    // probe's harmonics are added near the end instead.
    const bool probeLighting =
        object.renderer != nullptr && g_ProbeHooks.usesLightProbes != nullptr &&
        g_ProbeHooks.usesLightProbes(*object.renderer, (flags & kForwardLightsProbesFirstUsage) != 0 ? 1u : 0u,
                                     (flags & kForwardLightsProbesSecondUsage) != 0 ? 1u : 0u);

    // Declared at function scope because entries may point into it for the rest of the function.
    dynamic_array<ObjectLightRecord> kept(MemoryLabel::TempAlloc);
    if ((flags & kForwardLightsVertexLit) == 0 && object.excludeFading)
    {
        for (int j = 0; j < count; ++j)
        {
            if (lights[size_t(entries[j].lightIndex)].isFading == 0)
                kept.push_back(entries[j]);
        }
        entries = kept.data();
        count = int(kept.size());
    }

    ForwardObjectLights block;
    // Zeroed as raw bytes because the block is later copied out with memcpy; this also makes
    // mainLight start as null. The fades are then set to 1, meaning full strength.
    std::memset(static_cast<void*>(&block), 0, sizeof(block));
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;
    const ActiveLight* pixel[64];
    const ActiveLight* vertex[kMaxVertexLitLights];
    int pixelCount = 0;
    int vertexCount = 0;

    // The vertex-lit path has no main light, pixel lights or harmonics: it takes the first eight
    // ranked lights and ignores the rest.
    if ((flags & kForwardLightsVertexLit) != 0)
    {
        block.ambient.SetZero();
        vertexCount = std::min(count, kMaxVertexLitLights);
        for (int j = 0; j < vertexCount; ++j)
            vertex[j] = &lights[size_t(entries[j].lightIndex)];
    }
    else
    {
        // With hasMainLight set, element 0 of the lights is the candidate. It is refused if the
        // object's layers are masked out, if it has a cookie, or if its bakedState is 1 while
        // probes light the object.
        if (counts.hasMainLight != 0 && !lights.empty())
        {
            const ActiveLight& main = lights[0];
            if ((main.cullingMask & object.layerMask) != 0 && main.hasCookie == 0 &&
                (!probeLighting || main.bakedState != 1))
                block.mainLight = &main;
        }
        if (probeLighting)
            block.ambient.SetZero();
        else
            block.ambient = ambient;

        int lastPixel = -1;
        for (int j = 0; j < count; ++j)
        {
            const ActiveLight& light = lights[size_t(entries[j].lightIndex)];
            const int mode = light.renderMode;
            // Under the main-and-pixel-only flag, a light with bakedState 0 is not picked as main
            // in this loop, nor skipped for being element 0, so it can still enter the pixel list.
            const bool realtimeOnly = mainAndPixelOnly && light.bakedState == 0;
            if (&light == &lights[0] && block.mainLight != nullptr && !realtimeOnly)
                continue;
            // With no main light so far, the first suitable directional light takes the place. As
            // the entries are ranked, that is the most important one.
            if (block.mainLight == nullptr && light.type == kLightDirectional && light.hasCookie == 0 && mode != 2 &&
                !realtimeOnly)
            {
                block.mainLight = &light;
                continue;
            }
            // Mode 1 ignores the limit but still counts towards it. With a limit of 2 and modes 1,
            // 0, 0, the first two become pixel lights and the third moves on to the vertex lights
            // or harmonics.
            const bool pixelLight =
                (mode == 1 && !noAdditive) || (mode != 2 && pixelCount < pixelLightLimit && !noAdditive);
            // Lights beyond the 64 slots of the local array fall through to the cheaper groups
            // instead of writing past its end.
            if (pixelLight && pixelCount < 64)
            {
                pixel[pixelCount++] = &light;
                // Remembers the light that filled the last place under the limit, since a small
                // change in ranking could push it out. A mode 1 light is not recorded, because the
                // limit does not apply to it.
                if (pixelCount == pixelLightLimit && mode != 1)
                    lastPixel = j;
                continue;
            }
            if (mainAndPixelOnly)
                continue;
            // The vertex slots carry a position and a range, which a directional light has no use
            // for, so it goes to the harmonics along with whatever does not fit in the four slots.
            if (light.type == kLightDirectional || vertexCount >= kMaxVertexLights)
                AddLightToSH(object, light, block.ambient, 1.0f);
            else
                vertex[vertexCount++] = &light;
        }

        // Counts the vertex lights without the one inserted below, which already has its entry
        // among the pixel lights.
        int vertexBeforeFade = vertexCount;
        // The fade compares the light with the entries just before and after it, so both must
        // exist.
        if (lastPixel >= 1 && lastPixel < count - 1)
        {
            bool separated = false;
            const float fade = ScoreFade(entries[lastPixel - 1].importance, entries[lastPixel].importance,
                                         entries[lastPixel + 1].importance, separated);
            if (!separated)
            {
                // The pixel pass draws the light at this fade and the remaining 1 - fade goes to a
                // cheaper group, so a light nearing the limit changes over gradually. A fade of
                // 0.25 leaves 0.75 for the vertex slot or the harmonics.
                block.lastPixelLightFade = fade;
                if (!mainAndPixelOnly)
                {
                    const ActiveLight& light = lights[size_t(entries[lastPixel].lightIndex)];
                    if (light.type == kLightDirectional)
                    {
                        AddLightToSH(object, light, block.ambient, 1.0f - fade);
                    }
                    else
                    {
                        // When the slots are full, the last and least important vertex light gives
                        // up its place.
                        if (vertexCount == kMaxVertexLights)
                        {
                            --vertexCount;
                            --vertexBeforeFade;
                        }
                        // Shifts from the back so that no pointer is overwritten before it has
                        // been copied.
                        for (int v = vertexCount; v > 0; --v)
                            vertex[v] = vertex[v - 1];
                        // Must be slot 0, because SetupBasePassLights applies the remaining share
                        // of the pixel fade to that slot.
                        vertex[0] = &light;
                        ++vertexCount;
                    }
                }
            }
        }
        if (vertexCount > 0)
        {
            block.lastVertexLightFade = 1.0f;
            const int i = pixelCount + vertexBeforeFade - 1;
            // Without an entry on both sides there is nothing to compare, and the vertex fade
            // stays at 1.
            if (i >= 1 && i < count - 1)
            {
                bool separated = false;
                const float fade =
                    ScoreFade(entries[i - 1].importance, entries[i].importance, entries[i + 1].importance, separated);
                if (!separated)
                    block.lastVertexLightFade = fade;
            }
        }
    }

    // The ambient was zeroed for probe lighting, so this adds the probe to just the lights folded
    // in above. If the callback returns false, those lights are all the harmonics hold.
    if (probeLighting && (flags & kForwardLightsVertexLit) == 0 && g_ProbeHooks.getProbeSH != nullptr)
    {
        SphericalHarmonicsL2 probe;
        if (g_ProbeHooks.getProbeSH(*object.renderer, object.bounds, probe))
            block.ambient.Add(probe);
    }
    block.pixelLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    // Kept as an offset because the resize may move the storage; the write pointer is taken only
    // afterwards. The layout is the block, then the pixel pointers, then the vertex pointers.
    const size_t offset = buffer.size();
    const size_t pointers = size_t(pixelCount + vertexCount) * sizeof(const ActiveLight*);
    buffer.resize_uninitialized(offset + sizeof(block) + pointers);
    std::memcpy(buffer.data() + offset, &block, sizeof(block));
    uint8_t* const out = buffer.data() + offset + sizeof(block);
    std::memcpy(out, pixel, size_t(pixelCount) * sizeof(const ActiveLight*));
    std::memcpy(out + size_t(pixelCount) * sizeof(const ActiveLight*), vertex,
                size_t(vertexCount) * sizeof(const ActiveLight*));
}

// Clears all five type keywords first, since the context may still hold those of the previous
// light. A spot light uses one keyword with or without its own cookie, as SetLightColorAndTexture
// falls back to the settings' spot cookie.
void SetLightKeywords(const ActiveLight& light, ShaderPassContext& context)
{
    for (int keyword = kKeywordSpot; keyword <= kKeywordPointCookie; ++keyword)
        context.keywords.Disable(keyword);
    const bool cookie = light.lightData->cookieID != 0;
    switch (light.lightData->type)
    {
    case kLightSpot:
        context.keywords.Enable(kKeywordSpot);
        break;
    case kLightDirectional:
        context.keywords.Enable(cookie ? kKeywordDirectionalCookie : kKeywordDirectional);
        break;
    case kLightPoint:
        context.keywords.Enable(cookie ? kKeywordPointCookie : kKeywordPoint);
        break;
    default:
        break;
    }
}

void SetLightColorAndTexture(GfxDevice& device, const ActiveLight& light, ShaderPassContext& context, const float fade)
{
    const SharedLightData& data = *light.lightData;
    device.GetBuiltinParamValues().GetVector(kVecLightColor0) = Scaled(data.vertexLightParams[kVertexLightColor], fade);
    const Texture* texture = CookieOf(data);
    // Also reached when a cookie ID is set but resolves to nothing. A directional light has no
    // fallback, so its texture stays null and the property is not touched.
    if (texture == nullptr)
    {
        if (data.type == kLightPoint)
            texture = GetAttenuationTexture();
        else if (data.type == kLightSpot)
        {
            const RenderSettings* const settings = GetRenderSettings();
            texture = settings != nullptr ? settings->GetSpotCookie() : nullptr;
        }
    }
    if (texture != nullptr && data.type >= kLightSpot && data.type <= kLightPoint)
        context.properties.SetTexture(g_LightTexture0, texture);
}

// Builds the matrix from world space to the light's texture space. The range, cookie size and spot
// cotangent are divisors and must not be zero. When it returns false, out has not been written.
bool ComputeLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f projection;
    if (light.type == kLightPoint)
    {
        // After this scale the vector's length is distance over range: with range 10, a point 5
        // units away has length 0.5.
        const float scale = 1.0f / light.range;
        projection.SetScale(Vector3f(scale, scale, scale));
    }
    else if (light.type == kLightDirectional)
    {
        if (light.cookieID == 0)
            return false;
        // Maps the cookie's width to 0..1 around the light's axis and drops depth. With size 10,
        // local x of -5, 0 and 5 become 0, 0.5 and 1.
        const float scale = 1.0f / light.cookieSize;
        projection.SetScale(Vector3f(scale, scale, 0.0f));
        projection.Get(0, 3) = 0.5f;
        projection.Get(1, 3) = 0.5f;
    }
    else if (light.type == kLightSpot)
    {
        Matrix4x4f perspective;
        perspective.SetIdentity();
        perspective.Get(3, 0) = 0.0f;
        perspective.Get(3, 1) = 0.0f;
        // Makes w grow with depth, so that dividing by w puts the edge of the cone at 0.5 from the
        // axis. With cotangent 1 and range 10, local point (5, 0, 5) scales to (0.5, 0, 0.5), w is
        // 1 and x / w is 0.5.
        perspective.Get(3, 2) = 2.0f / light.cotanHalfSpotAngle;
        perspective.Get(3, 3) = 0.0f;
        Matrix4x4f scale;
        const float inverseRange = 1.0f / light.range;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        MultiplyMatrices4x4(perspective, scale, projection);
    }
    else
    {
        return false;
    }
    MultiplyMatrices4x4(projection, light.worldToLocal, out);
    return true;
}

// Writes the values for one additive light. The position's w tells the two kinds apart: 0 for a
// direction towards the light, 1 for a point.
void SetupPixelLight(GfxDevice& device, const ActiveLight& light, ShaderPassContext& context, const float fade)
{
    const SharedLightData& data = *light.lightData;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    if (data.type == kLightDirectional)
    {
        const Vector3f forward = data.GetForward();
        values.GetVector(kVecWorldSpaceLightPos0) = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
    {
        const Vector3f& p = data.worldPosition;
        values.GetVector(kVecWorldSpaceLightPos0) = Vector4f(p.x, p.y, p.z, 1.0f);
        // Limits drawing to the light's screen rectangle. A directional light does not touch the
        // scissor, so one set for an earlier light stays until the caller changes it.
        SetLightScissor(light.screenRect, device.GetViewport(), 0, device);
    }
    Matrix4x4f matrix;
    // When there is no matrix, the previous value stays in the slot.
    if (ComputeLightMatrix(data, matrix))
        values.GetMatrix(kMatLightMatrix0) = matrix;
    SetLightKeywords(light, context);
    SetLightColorAndTexture(device, light, context, fade);
}

void SetupBasePassLights(GfxDevice& device, const ForwardObjectLights& lights, ShaderPassContext& context)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // The vertex pointers follow the pixel pointers in the block, hence the skip.
    const ActiveLight* const* vertexLights = lights.GetLights() + lights.pixelLightCount;
    const int vertexCount = std::min(lights.vertexLightCount, kMaxVertexLights);
    if (vertexCount > 0)
    {
        // Stored by coordinate: x holds the x of all four lights, and so on. Attenuation holds the
        // 25 / range^2 factor of LightAttenuation, 0.25 for range 10. Unused slots keep black as
        // their colour, so their other values add no light.
        Vector4f x(0, 0, 0, 0), y(0, 0, 0, 0), z(0, 0, 0, 0), attenuation(1, 1, 1, 1);
        for (int i = 0; i < kMaxVertexLights; ++i)
        {
            Vector4f color(0, 0, 0, 0);
            if (i < vertexCount)
            {
                const SharedLightData& data = *vertexLights[i]->lightData;
                float fade = 1.0f;
                // Slot 0 takes the share the pixel pass left over: a pixel fade of 0.25 gives 0.75
                // here. This test comes first, so with a single vertex light it wins over the
                // vertex fade.
                if (i == 0 && lights.lastPixelLightFade != 1.0f)
                    fade = 1.0f - lights.lastPixelLightFade;
                else if (i == vertexCount - 1)
                    fade = lights.lastVertexLightFade;
                (&x.x)[i] = data.worldPosition.x;
                (&y.x)[i] = data.worldPosition.y;
                (&z.x)[i] = data.worldPosition.z;
                (&attenuation.x)[i] = 25.0f / (data.range * data.range);
                color = Scaled(data.vertexLightParams[kVertexLightColor], fade);
            }
            values.GetVector(kVecLightColor + i) = color;
        }
        values.GetVector(kVec4LightPosX0) = x;
        values.GetVector(kVec4LightPosY0) = y;
        values.GetVector(kVec4LightPosZ0) = z;
        values.GetVector(kVec4LightAtten0) = attenuation;
        context.keywords.Enable(kKeywordVertexLightOn);
    }
    else
    {
        context.keywords.Disable(kKeywordVertexLightOn);
    }

    // Black stops a main light colour left from an earlier object from being used; the other light
    // values stay as they were.
    if (lights.mainLight == nullptr)
    {
        values.GetVector(kVecLightColor0) = Vector4f(0, 0, 0, 0);
        return;
    }
    const ActiveLight& main = *lights.mainLight;
    const Vector3f forward = main.lightData->GetForward();
    values.GetVector(kVecWorldSpaceLightPos0) = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    Matrix4x4f matrix;
    if (ComputeLightMatrix(*main.lightData, matrix))
        values.GetMatrix(kMatLightMatrix0) = matrix;
    SetLightKeywords(main, context);
    SetLightColorAndTexture(device, main, context, 1.0f);
}

// Fills the eight-slot arrays with view-space values, so the view matrix must be set on the device
// before this call.
void SetupVertexLitLights(GfxDevice& device, const int count, const ActiveLight* const* lights,
                          ShaderPassContext& context)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Matrix4x4f& view = values.GetMatrix(kShaderMatView);
    const int n = std::min(count, kMaxVertexLitLights);
    bool anySpot = false;
    bool anyLocal = false;
    for (int i = 0; i < n; ++i)
    {
        const ActiveLight& light = *lights[i];
        const SharedLightData& data = *light.lightData;
        const Vector4f* const params = data.vertexLightParams;
        const Vector4f color = Scaled(params[kVertexLightColor], light.fade);
        values.GetVector(kVecLightColor + i) = Vector4f(color.x, color.y, color.z, 1.0f);
        const Vector4f& position = params[kVertexLightPosition];
        // An attenuation w of 1 marks a light whose position vector holds a direction. It is only
        // rotated, then negated to point towards the light, and gets w = 0.
        if (params[kVertexLightAttenuation].w == 1.0f)
        {
            const Vector3f d = view.MultiplyVector3(Vector3f(position.x, position.y, position.z));
            values.GetVector(kVecLightPosition + i) = Vector4f(-d.x, -d.y, -d.z, 0.0f);
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(Vector3f(position.x, position.y, position.z));
            values.GetVector(kVecLightPosition + i) = Vector4f(p.x, p.y, p.z, 1.0f);
            anyLocal = true;
        }
        const Vector4f& attenuation = params[kVertexLightAttenuation];
        const float angle = attenuation.z;
        const float quadratic = attenuation.y;
        const float rangeSquared = attenuation.x * attenuation.x;
        // The z component is the full cone angle in degrees; zero or less means the light is not a
        // spot.
        if (angle > 0.0f)
        {
            anySpot = true;
            const float t = angle / 360.0f * 2.0f * 3.1415927f;
            const Vector4f& spot = params[kVertexLightSpotDirection];
            const Vector3f d = view.MultiplyVector3(Vector3f(spot.x, spot.y, spot.z));
            values.GetVector(kVecSpotDirection + i) = Vector4f(-d.x, -d.y, -d.z, 0.0f);
            // The outer limit is the cosine of half the angle and the inner one that of a quarter.
            // For 60 degrees these are cos 30 = 0.866 and cos 15 = 0.966, so the stored reciprocal
            // is about 10. The test for zero guards the division when a tiny angle makes the two
            // cosines equal.
            const float outer = std::cos(t * 0.5f);
            const float difference = std::cos(t * 0.25f) - outer;
            values.GetVector(kVecLightAtten + i) =
                Vector4f(outer, difference != 0.0f ? 1.0f / difference : 1.0f, quadratic, rangeSquared);
        }
        else
        {
            values.GetVector(kVecSpotDirection + i) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
            // No cosine is below -1, so no direction falls outside this cone.
            values.GetVector(kVecLightAtten + i) = Vector4f(-1.0f, 1.0f, quadratic, rangeSquared);
        }
    }
    // Overwrites the unused slots, which would otherwise keep lights from an earlier object. Black
    // with a valid direction contributes nothing.
    for (int i = n; i < kMaxVertexLitLights; ++i)
    {
        values.GetVector(kVecLightColor + i) = Vector4f(0, 0, 0, 0);
        values.GetVector(kVecLightPosition + i) = Vector4f(0, 0, 1, 0);
    }
    values.GetVector(kVecVertexLightParams) = Vector4f(float(n), 0.0f, 1.0f, 0.0f);
    for (int keyword = kKeywordSpot; keyword <= kKeywordPointCookie; ++keyword)
        context.keywords.Disable(keyword);
    // One keyword serves the whole set of lights, so a single spot selects the spot variant for
    // all of them. With directional lights alone, neither is enabled.
    if (anySpot)
        context.keywords.Enable(kKeywordSpot);
    else if (anyLocal)
        context.keywords.Enable(kKeywordPoint);
}

// For a viewport of 800 by 600 at (100, 50), the rectangle (0.25, 0.5, 0.5, 0.25) gives x = 200 +
// 100, y = 300 + 50, width 400 and height 150.
void SetLightScissor(const float rect[4], const RectInt& viewport, const uint32_t flag, GfxDevice& device)
{
    Rectf pixels;
    pixels.x = rect[0] * float(viewport.width);
    pixels.y = rect[1] * float(viewport.height);
    pixels.width = rect[2] * float(viewport.width);
    pixels.height = rect[3] * float(viewport.height);
    if ((flag & 1u) == 0)
    {
        pixels.x += float(viewport.x);
        pixels.y += float(viewport.y);
    }
    device.SetScissorRect(RoundRectToPixels(pixels));
}

void SetOrDisableScissor(const bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

void InstallForwardLightingHooks()
{
    g_LightTexture0.Init("_LightTexture0");
    ForwardLightingHooks& hooks = GetForwardLightingHooks();
    hooks.buildLights = &BuildLightsHook;
    hooks.setupBasePassLights = &SetupBasePassHook;
    hooks.setupPixelLight = &SetupPixelLightHook;
    hooks.setupVertexLitLights = &SetupVertexLitHook;
    hooks.getAmbientProbe = &AmbientProbeHook;
    hooks.setupAmbient = &SetupAmbientHook;
}

// Copies the struct, so the caller need not keep its own. A null member turns off the feature it
// serves.
void SetForwardLightProbeHooks(const ForwardLightProbeHooks& hooks)
{
    g_ProbeHooks = hooks;
}

// Clears only the hook table; the probe callbacks set through SetForwardLightProbeHooks stay in
// place.
void RemoveForwardLightingHooks()
{
    GetForwardLightingHooks() = ForwardLightingHooks{};
}
