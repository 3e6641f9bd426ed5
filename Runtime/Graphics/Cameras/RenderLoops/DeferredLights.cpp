/*
 * Draws the lights of a camera into a light buffer, either as deferred shading or as a light
 * pre-pass. BuildDeferredLightList turns the cull results into entries with a cached shadow map or
 * a started shadow job, RenderDeferredLights draws them one by one, and ReleaseDeferredLightList
 * hands the jobs back. For each light the shadow map comes first, then the light target is bound
 * again, then the shape is drawn through a stencil test. That test depends on a layer table the
 * caller fills with BuildLayerStencilBits beforehand. Scene hooks, the mesh source and the list of
 * missing meshes are shared by all cameras.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredLights.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Starts with all callbacks null, so each use in this file tests its pointer first.
DeferredSceneHooks g_DeferredSceneHooks = {};

constexpr int kCameraEventBeforeLighting = 6;
constexpr int kCameraEventAfterLighting = 7;
// Bit 4 of the stencil. It stays clear of the layer bits 0 to 3 and of bits 6 and 7, which the
// light passes compare.
constexpr int kStencilLightVolumeMark = 0x10;

void SetContextKeyword(ShaderPassContext& context, const char* const name, const bool enabled)
{
    const int index = ShaderKeywordRegistry::GetOrCreate(name);
    // A negative index means the registry gave no slot for the name, and the keyword is then left
    // alone.
    if (index < 0)
        return;
    if (enabled)
        context.keywords.Enable(index);
    else
        context.keywords.Disable(index);
}

// Keywords persist in the context from one light to the next, so each shadow variant is switched
// off before SHADOWS_OFF goes on. Otherwise an unshadowed light would inherit the variant of the
// light before it.
void SetShadowsOff(ShaderPassContext& context)
{
    static const char* const kShadowKeywords[] = {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                                  "SHADOWS_SOFT",  "SHADOWS_NATIVE", "SHADOWS_SPLIT_SPHERES"};
    for (const char* const keyword : kShadowKeywords)
        SetContextKeyword(context, keyword, false);
    SetContextKeyword(context, "SHADOWS_OFF", true);
}

// Without quality settings the result is 0, which RenderDeferredLight and BuildDeferredLightList
// both treat as no shadows. A value of 1 keeps shadows but drops the soft variant.
int QualityShadows()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadows : 0;
}

// Names of built-in meshes that could not be loaded: tried once, not again.
dynamic_array<const char*>& MissingMeshes()
{
    static dynamic_array<const char*> missing(MemoryLabel::Renderer);
    return missing;
}

Mesh* (*g_LightMeshSource)(const char* name) = nullptr;

// An installed source answers alone and bypasses the missing list. Otherwise the order is missing
// list, live object, then resource load, so a mesh already in memory costs no load and a failed
// name costs only string compares.
Mesh* LoadBuiltinMesh(const char* const name)
{
    if (g_LightMeshSource != nullptr)
        return g_LightMeshSource(name);
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    for (const char* const missing : MissingMeshes())
    {
        if (std::strcmp(missing, name) == 0)
            return nullptr;
    }
    const int32_t id = resources->GetResourceInstanceID(Mesh::kClassID, name);
    if (id != 0)
    {
        // A live object of another class gives null here without being entered in the missing
        // list, so the name is looked up again next time.
        if (Object* const live = Object::IDToPointer(id))
            return live->IsDerivedFromClass(Mesh::kClassID) ? static_cast<Mesh*>(live) : nullptr;
    }
    Object* const object = resources->IsInitialized() ? resources->GetResource(Mesh::kClassID, name) : nullptr;
    if (object == nullptr)
    {
        // The list keeps the pointer and not a copy of the text, so names passed in must outlive
        // it. String literals such as those from LightVolumeMeshName do.
        MissingMeshes().push_back(name);
        return nullptr;
    }
    return static_cast<Mesh*>(object);
}

// The volume mesh of a spot or point light drawn as a volume; null for the others.
const char* LightVolumeMeshName(const ActiveLight& light)
{
    const int type = light.lightData->type;
    if (type == kLightSpot)
        return "pyramid.fbx";
    // Element 3 of the screen rectangle is its height, so the choice of sphere mesh follows the
    // size of the light on screen.
    if (type == kLightPoint)
        return PointLightMeshName(light.screenRect[3]);
    return nullptr;
}

// The light class: 0 real-time, 1 baked with mode 1, 2 otherwise baked or area.
int LightClass(const SharedLightData& data)
{
    // Tested before the baked flag, so an area light is class 2 even when isBaked is 0.
    if (data.type == kLightArea)
        return 2;
    if (data.isBaked == 0)
        return 0;
    return data.bakeMode == 1 ? 1 : 2;
}

// The same operation is used for pass, stencil fail and depth fail on both faces. With
// kStencilOpZero the masked bits are therefore cleared wherever the shape rasterizes, whatever the
// outcome of the tests.
const DeviceStencilState* StencilState(GfxDevice& device, const int func, const int readMask, const int writeMask,
                                       const int op)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = uint8_t(readMask);
    state.writeMask = uint8_t(writeMask);
    state.stencilFuncFront = state.stencilFuncBack = uint8_t(func);
    state.stencilPassOpFront = state.stencilPassOpBack = uint8_t(op);
    state.stencilFailOpFront = state.stencilFailOpBack = uint8_t(op);
    state.stencilZFailOpFront = state.stencilZFailOpBack = uint8_t(op);
    return device.CreateStencilState(state);
}

const DeviceStencilState* StencilOffState(GfxDevice& device)
{
    GfxStencilState state;
    return device.CreateStencilState(state);
}

// Used for both the marking draw and the lighting draw, so the two cover the same pixels. The
// bindings must come from the pass that is currently set.
void DrawLightShape(CameraRenderLoop& loop, const ActiveLight& light, const bool asQuad,
                    const VertexChannelBindings* const bindings)
{
    const SharedLightData& data = *light.lightData;
    const char* const name = asQuad ? nullptr : LightVolumeMeshName(light);
    if (name != nullptr && bindings != nullptr)
    {
        Matrix4x4f matrix;
        if (data.type == kLightSpot)
        {
            // Range divided by the cotangent is range times the tangent of the half angle, the
            // half width of the cone at its far end. A 90 degree spot with range 10 has cotangent
            // 1 and side 10; a 60 degree one has cotangent 1.732 and side about 5.77.
            const float side = data.range / data.cotanHalfSpotAngle;
            Matrix4x4f scale;
            scale.SetScale(Vector3f(side, side, data.range));
            MultiplyMatrices4x4(data.localToWorld, scale, matrix);
        }
        else
        {
            // Only position and range matter for a point light, so the light's rotation and scale
            // are left out.
            matrix.SetTranslate(data.worldPosition);
            matrix.Scale(Vector3f(data.range, data.range, data.range));
        }
        if (DrawBuiltinMesh(name, *bindings, matrix))
            return;
    }
    // Directional lights and lights spanning both planes cover their screen
    // rectangle; a volume light whose mesh is missing covers the screen.
    const float nearDistance = loop.GetCamera().GetNear() * 1.001f;
    // Reached when a volume was asked for but the bindings were null or the mesh could not be
    // drawn. When asQuad is set the name is null, and the light's own rectangle below is used.
    if (name != nullptr)
    {
        DrawScreenRectQuad(loop, bindings, 0.0f, 1.0f, 0.0f, 1.0f, nearDistance);
        return;
    }
    // The rectangle is stored as x, y, width, height in viewport units. For {0.25, 0.5, 0.5, 0.25}
    // the quad runs from 0.25 to 0.75 across and from 0.5 to 0.75 up.
    const float* const r = light.screenRect;
    DrawScreenRectQuad(loop, bindings, r[0], r[0] + r[2], r[1], r[1] + r[3], nearDistance);
}

struct LightShadow
{
    CachedShadowMap data = {};
    bool has = false;
    bool keep = false;
    // A temporary map or mask that RenderDeferredLight gives back to the pool after its last draw.
    // It stays null for maps held by the shadow cache.
    RenderTexture* releaseTexture = nullptr;
};

// Takes the map from the cache or renders it from the job, then publishes matrices, offsets and
// texture for the lighting pass. It changes the view matrix and may change render targets, so the
// caller saves the matrices around it and binds the light target afterwards.
void SetupLightShadows(CameraRenderLoop& loop, const DeferredLightEntry& entry, DeferredLightTarget& target,
                       const int shadowsQuality, const bool forwardReceivers, LightShadow& shadow,
                       ShaderPassContext& context)
{
    const ActiveLight& light = *entry.light;
    const SharedLightData& data = *light.lightData;
    GfxDevice& device = GetGfxDevice();
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    device.SetViewMatrix(loop.worldToCamera);
    if (entry.cachedShadow != nullptr)
    {
        shadow.data = *entry.cachedShadow;
        shadow.keep = true;
        // No map is rendered on the cached path, so the position and inverse range are written
        // here. A range of 20 gives w = 0.05.
        if (data.type == kLightPoint)
            values.GetVector(kShaderVecLightPositionRange) =
                Vector4f(data.worldPosition.x, data.worldPosition.y, data.worldPosition.z, 1.0f / data.range);
    }
    else
    {
        device.ResetActiveSurfaceMarks();
        // A missing hook or a failed render ends as a null map, which sends the light down the
        // SetShadowsOff branch and lets it be drawn without shadows.
        if (hooks.renderShadowMap == nullptr || !hooks.renderShadowMap(entry.shadowJob, context, shadow.data))
            shadow.data.shadowMap = nullptr;
    }
    shadow.has = shadow.data.shadowMap != nullptr;
    if (shadow.has)
    {
        // The last argument is true only for a directional light with a freshly rendered map, the
        // same case in which a screen-space mask may be collected below.
        if (hooks.setShadowKeywords != nullptr)
            hooks.setShadowKeywords(context, light, data.type == kLightDirectional && entry.cachedShadow == nullptr);
        // Has to follow the hook, so that quality 1 overrides a soft variant the hook may have
        // chosen.
        if (shadowsQuality == 1)
            SetContextKeyword(context, "SHADOWS_SOFT", false);
        // A strength of 0.8 leaves 0.2 in x. The value is set before the shadow hooks below run;
        // RenderDeferredLight writes the whole vector again for each pass, with the fade values
        // added.
        values.GetVector(kShaderVecLightShadowData) = Vector4f(1.0f - data.shadowStrength, 0.0f, 0.0f, 0.0f);
        if (data.type == kLightSpot)
            values.GetMatrix(kShaderMatWorldToShadow) = shadow.data.worldToShadow[0];
        else if (data.type == kLightDirectional)
        {
            values.GetMatrix(kShaderMatWorldToShadow) = shadow.data.worldToShadow[0];
            if (hooks.setCascadeShadowValues != nullptr)
                hooks.setCascadeShadowValues(device, context, shadow.data);
            // The mask is built from a fresh map only. A cached directional map is bound as it is.
            if (entry.cachedShadow == nullptr && hooks.collectScreenSpaceShadows != nullptr)
            {
                RenderTexture* const mask =
                    hooks.collectScreenSpaceShadows(loop.GetCamera(), context, light, shadow.data.shadowMap);
                if (mask != nullptr)
                {
                    // The map itself is no longer needed: the mask replaces it.
                    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
                        pool->Release(shadow.data.shadowMap);
                    shadow.data.shadowMap = mask;
                }
            }
        }
        // A fresh map has one of two owners from here on. With forward receivers it goes into the
        // cache under the light's instance ID, the key BuildDeferredLightList searches; otherwise
        // it is released after this light. A directional light is cached only if screen-space
        // shadows are on, and missing graphics settings count as off.
        if (entry.cachedShadow == nullptr)
        {
            const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
            const bool screenSpaceOff = graphics == nullptr || !graphics->GetUseScreenSpaceShadows();
            if (forwardReceivers && !(data.type == kLightDirectional && screenSpaceOff))
            {
                loop.shadowCache.Insert(shadow.data, data.instanceID);
                shadow.keep = true;
            }
            else
                shadow.releaseTexture = shadow.data.shadowMap;
        }
        // Read after the possible swap, so the size is that of the mask when there is one. The
        // offsets are half a texel towards the four diagonals: a map 1024 wide gives h of about
        // 0.00049. A size of 0 is replaced by 1 to avoid dividing by zero.
        RenderTexture* const map = shadow.data.shadowMap;
        const float h = 0.5f / float(map->GetWidth() > 0 ? map->GetWidth() : 1);
        const float v = 0.5f / float(map->GetHeight() > 0 ? map->GetHeight() : 1);
        values.GetVector(kShaderVecShadowOffsets0) = Vector4f(-h, -v, 0.0f, 0.0f);
        values.GetVector(kShaderVecShadowOffsets0 + 1) = Vector4f(h, -v, 0.0f, 0.0f);
        values.GetVector(kShaderVecShadowOffsets0 + 2) = Vector4f(-h, v, 0.0f, 0.0f);
        values.GetVector(kShaderVecShadowOffsets0 + 3) = Vector4f(h, v, 0.0f, 0.0f);
        static FastPropertyName shadowMapTexture("_ShadowMapTexture");
        if (target.material != nullptr)
            target.material->SetTexture(shadowMapTexture, map);
    }
    else
        SetShadowsOff(context);
}

// Makes the pre-pass light buffer on the first light, else binds the light
// buffer with the camera's depth.
void BindLightTarget(CameraRenderLoop& loop, DeferredLightTarget& target)
{
    // Runs once per light, because rendering a shadow map can leave other targets bound. The
    // buffer is created only while lightBuffer is null, so later lights add to the one already
    // made.
    if (target.prePass && target.lightBuffer == nullptr)
    {
        TempRenderTexturePool* const pool = GetTempRenderTexturePool();
        const Rectf pixels = loop.GetCamera().GetPixelRect();
        const int format = target.hdr ? int(GetGfxDevice().GetDefaultHDRRTFormat()) : int(kRTFormatDefault);
        // Acquired without depth of its own, since it is bound together with the camera's depth
        // surface, whose depth and stencil the light draws test.
        RenderTexture* const buffer =
            pool != nullptr ? pool->Acquire(int(pixels.width), int(pixels.height), 0, format, 0, kRTReadWriteDefault, 1)
                            : nullptr;
        if (buffer == nullptr)
            return;
        buffer->SetName("Light Buffer");
        buffer->SetFilterMode(0);
        buffer->Create();
        target.lightBuffer = buffer;
        target.colorSurface = buffer->GetColorSurfaceHandle();
        RenderSurfaceHandle color = target.colorSurface;
        RenderTexture::SetRenderTargets(1, &color, target.depthSurface, &target.lightBuffer, 0, -1, 0);
        // HDR starts at 0 and LDR at 1, the neutral values for adding and for multiplying.
        // RenderDeferredLight picks its blend factors outside the pre-pass by the same split.
        const float value = target.hdr ? 0.0f : 1.0f;
        const float clearColor[4] = {value, value, value, value};
        GetGfxDevice().Clear(1, clearColor, 1.0f, 0);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (!target.colorSurface.IsValid())
        return;
    // Both surfaces are compared, so an unshadowed light following another skips a needless target
    // switch.
    if (device.GetActiveRenderColorSurface(0).object == target.colorSurface.object &&
        device.GetActiveRenderDepthSurface().object == target.depthSurface.object)
        return;
    RenderSurfaceHandle color = target.colorSurface;
    RenderTexture::SetRenderTargets(1, &color, target.depthSurface, &target.lightBuffer, 0, -1, 0);
}

// Draws one light in a fixed order: keywords and light values, shadow map, target, optional
// stencil marking, then one or two lighting passes. The material and the context are shared by all
// lights, so each value that depends on the light is written anew here.
void RenderDeferredLight(CameraRenderLoop& loop, const DeferredLightEntry& entry, DeferredLightTarget& target,
                         const int shadowsQuality, const Vector4f& fade, const int32_t table[kLayerStencilTableSize],
                         const bool forwardReceivers, const DeviceStencilState* const stencilOff,
                         ShaderPassContext& context)
{
    const ActiveLight& light = *entry.light;
    if (light.lightData == nullptr || target.material == nullptr)
        return;
    const SharedLightData& data = *light.lightData;
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const int lightClass = LightClass(data);
    const bool cookie = data.cookieID != 0;

    // A spot has a single variant with or without its own cookie, since it can fall back on the
    // scene's spot cookie. Directional and point lights switch variant on the cookie, and an area
    // light enables none of the five.
    SetContextKeyword(context, "SPOT", data.type == kLightSpot);
    SetContextKeyword(context, "DIRECTIONAL", data.type == kLightDirectional && !cookie);
    SetContextKeyword(context, "DIRECTIONAL_COOKIE", data.type == kLightDirectional && cookie);
    SetContextKeyword(context, "POINT", data.type == kLightPoint && !cookie);
    SetContextKeyword(context, "POINT_COOKIE", data.type == kLightPoint && cookie);

    // Holds -2 until the first lookup and -1 once the name proved unknown, so the search by name
    // happens only once.
    static int lightMatrixIndex = -2;
    if (lightMatrixIndex == -2 && !BuiltinShaderParamNames::FindMatrix("_LightMatrix0", lightMatrixIndex))
        lightMatrixIndex = -1;
    if (lightMatrixIndex >= 0 && data.type != kLightArea)
    {
        Matrix4x4f matrix;
        Matrix4x4f bias;
        // Shifts by 0.5, so that coordinates scaled to -0.5..0.5 end up in the 0..1 texture range.
        bias.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        if (data.type == kLightSpot)
        {
            // The bias stands to the left of the projection, so its shift is scaled by w and
            // survives the perspective divide. The scale of one half turns the -1..1 extent of the
            // cone into the width of the texture.
            Matrix4x4f perspective;
            perspective.SetPerspectiveCotan(data.cotanHalfSpotAngle, 0.0f, data.range);
            Matrix4x4f scale;
            scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
            Matrix4x4f a;
            MultiplyMatrices4x4(bias, perspective, a);
            Matrix4x4f b;
            MultiplyMatrices4x4(a, scale, b);
            MultiplyMatrices4x4(b, data.worldToLocal, matrix);
        }
        else if (data.type == kLightDirectional)
        {
            Matrix4x4f scale;
            // The cookie spans cookieSize units around the light. With size 10, local x = 5 gives
            // 0.5 + 0.5 = 1 and x = -5 gives 0. A size of 0 gives scale 0 instead of a division by
            // zero, so every point reads the middle of the cookie.
            const float inverse = data.cookieSize != 0.0f ? 1.0f / data.cookieSize : 0.0f;
            scale.SetScale(Vector3f(inverse, inverse, 0.0f));
            Matrix4x4f a;
            MultiplyMatrices4x4(bias, scale, a);
            MultiplyMatrices4x4(a, data.worldToLocal, matrix);
        }
        else
            matrix = data.worldToLocal;
        values.GetMatrix(lightMatrixIndex) = matrix;
    }

    // The light's cookie, else the scene's spot cookie.
    static FastPropertyName lightTexture0("_LightTexture0");
    Texture* cookieTexture = nullptr;
    if (cookie)
    {
        PPtr<Texture> reference;
        reference.SetInstanceID(data.cookieID);
        cookieTexture = reference;
    }
    if (cookieTexture == nullptr && g_DeferredSceneHooks.getSpotCookie != nullptr)
        cookieTexture = g_DeferredSceneHooks.getSpotCookie();
    // Set even when null, because the material is shared and would otherwise keep the cookie of
    // the previous light.
    target.material->SetTexture(lightTexture0, cookieTexture);

    // A volume light without its mesh is drawn as a screen quad and is read as one.
    const char* const meshName = LightVolumeMeshName(light);
    // The mesh is looked up before anything is drawn, so that _LightAsQuad agrees with the shape
    // DrawLightShape really uses.
    const bool meshMissing = meshName != nullptr && LoadBuiltinMesh(meshName) == nullptr;
    const bool asQuad =
        (light.intersectsNear != 0 && light.intersectsFar != 0) || data.type == kLightDirectional || meshMissing;
    static FastPropertyName lightAsQuad("_LightAsQuad");
    static FastPropertyName lightPos("_LightPos");
    static FastPropertyName lightDir("_LightDir");
    static FastPropertyName lightColor("_LightColor");
    context.properties.SetFloat(lightAsQuad, false, asQuad ? 1.0f : 0.0f);
    const Vector3f& p = data.worldPosition;
    // The w component is the inverse squared range, so squared distance times w reaches 1 exactly
    // at the range. Range 10 gives 0.01.
    context.properties.SetVector(lightPos, Vector4f(p.x, p.y, p.z, 1.0f / (data.range * data.range)), false);
    const Vector3f d = data.GetForward();
    context.properties.SetVector(lightDir, Vector4f(d.x, d.y, d.z, 0.0f), false);
    const ColorRGBAf& c = data.color;
    const float k = data.intensity;
    context.properties.SetVector(lightColor, Vector4f(c.r * k, c.g * k, c.b * k, c.a * k), false);
    target.material->SetTexture(FastPropertyName("_LightTextureB0"), GetAttenuationTexture());

    LightShadow shadow;
    // Quality 0 ignores even a cached map, so turning shadows off takes effect while the cache
    // still holds entries.
    if ((entry.shadowJob != nullptr || entry.cachedShadow != nullptr) && shadowsQuality != 0)
    {
        // The previous light left its stencil test on the device. It has to be off before a shadow
        // map is rendered, or it would apply to the casters too.
        device.SetStencilState(stencilOff, 0);
        {
            SavedDeviceMatrices saved(device);
            SetupLightShadows(loop, entry, target, shadowsQuality, forwardReceivers, shadow, context);
        }
        // Rendering casters may change this mode, so the value set by RenderDeferredLights is put
        // back before the light shape is drawn.
        device.SetUserBackfaceMode(false);
    }
    else
        SetShadowsOff(context);

    // Must come after the shadow work, which can render into other targets.
    BindLightTarget(loop, target);

    const int passValues[2] = {lightClass == 0 ? 0 : 0x40, 0};
    const int passCount = lightClass == 2 ? 2 : 1;
    const int layerBits = GetLightStencilExcludeMask(light.cullingMask, table);
    const bool volume = data.type == kLightSpot || data.type == kLightPoint;
    // Marking counts faces that fail the depth test, so the volume has to be closed on screen. If
    // the near or far plane cut it open, the count would be wrong; such lights are drawn without
    // marking.
    const bool marked = lightClass == 0 && volume && !asQuad && light.intersectsNear == 0 && light.intersectsFar == 0;
    if (marked)
    {
        const VertexChannelBindings* const bindings = BeginLightVolumeMarking(device, context, layerBits, 0xC0);
        DrawLightShape(loop, light, false, bindings);
        // Marking turned colour writes off, and the lighting draw needs them back.
        RestoreBlendAfterMarking(device);
    }

    static FastPropertyName srcBlend("_SrcBlend");
    static FastPropertyName dstBlend("_DstBlend");
    // With the near plane inside the volume, front faces may be clipped away. The back faces are
    // drawn instead, with a greater depth test, which keeps pixels whose surface lies in front of
    // the far side of the volume.
    const bool nearOnly = volume && !asQuad && light.intersectsNear != 0 && light.intersectsFar == 0;
    for (int i = 0; i < passCount; ++i)
    {
        // The fade's z and w go to exactly one of the two vectors: to the shadow data in a primary
        // pass, to the lightmap fade otherwise. The other vector gets zeros.
        const bool primary = lightClass == 0 || i == 0;
        values.GetVector(kShaderVecLightmapFade) =
            Vector4f(fade.x, fade.y, primary ? 0.0f : fade.z, primary ? 0.0f : fade.w);
        values.GetVector(kShaderVecLightShadowData) =
            Vector4f(1.0f - data.shadowStrength, fade.y, primary ? fade.z : 0.0f, primary ? fade.w : 0.0f);
        int passIndex = 0;
        if (target.prePass)
            passIndex = target.hdr ? 1 : 0;
        else
        {
            // HDR adds light with one/one, LDR multiplies with destination colour/zero. A buffer
            // at 0.5 and a light output of 0.5 give 1.0 in HDR and 0.25 in LDR. The factors are
            // material properties, so they are set before SetPass.
            target.material->SetFloat(srcBlend, target.hdr ? float(kBlendOne) : float(kBlendDstColor));
            target.material->SetFloat(dstBlend, target.hdr ? float(kBlendOne) : float(kBlendZero));
        }
        const VertexChannelBindings* const bindings = target.material->SetPass(passIndex, context, 0);

        // Excluded layers are in the read mask but not in the reference, so their bits must be
        // clear for a pixel to be lit. A real-time light excluding stencil bit 3 reads 0x88 and
        // expects 0x80: a pixel holding 0xC0 passes, one holding 0x88 does not. Class 1 also reads
        // bit 6 and expects 0xC0.
        int readMask = (lightClass == 1 ? 0xC0 : 0x80) | layerBits;
        int reference = 0x80 + passValues[i];
        int writeMask = 0xFF;
        int op = kStencilOpKeep;
        // Requires the mark as well, turning 0x88 and 0x80 into 0x98 and 0x90. Only the mark bit
        // is writable and it is zeroed while drawing, which leaves the stencil ready for the next
        // light's marking.
        if (marked)
        {
            readMask |= kStencilLightVolumeMark;
            reference |= kStencilLightVolumeMark;
            writeMask = kStencilLightVolumeMark;
            op = kStencilOpZero;
        }
        device.SetStencilState(StencilState(device, kFuncEqual, readMask, writeMask, op), reference);
        GfxRasterState raster;
        raster.cullMode = nearOnly ? kCullFront : kCullBack;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = nearOnly ? kFuncGreater : kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        DrawLightShape(loop, light, asQuad, bindings);
    }

    // Only now has the last pass that samples the map been issued, so the texture can go back to
    // the pool.
    if (shadow.releaseTexture != nullptr)
    {
        if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
            pool->Release(shadow.releaseTexture);
    }
}
} // namespace

// Clearing the list gives names that failed earlier another chance once the source is changed or
// reset to null.
void SetDeferredMeshSource(Mesh* (*source)(const char* name))
{
    g_LightMeshSource = source;
    MissingMeshes().clear();
}

DeferredSceneHooks& GetDeferredSceneHooks()
{
    return g_DeferredSceneHooks;
}

// Intersects the masks and inverts the result. Masks 0xFFFFFFFF and 0xFFFFFEFF intersect to
// 0xFFFFFEFF, so 0x100 is returned, which is layer 8. With no lights the result is 0.
uint32_t GetLightExcludedLayers()
{
    if (g_DeferredSceneHooks.collectSceneLightMasks == nullptr)
        return 0;
    dynamic_array<uint32_t> masks(MemoryLabel::TempAlloc);
    g_DeferredSceneHooks.collectSceneLightMasks(masks);
    uint32_t all = 0xFFFFFFFFu;
    for (const uint32_t mask : masks)
    {
        // A zero mask would empty the intersection and mark all 32 layers as excluded, using up
        // the four stencil bits for nothing.
        if (mask != 0)
            all &= mask;
    }
    return ~all;
}

// For the mask 0x300, layers 8 and 9 are excluded: table[9] becomes 3, table[10] becomes 2 and the
// count is 2.
void BuildLayerStencilBits(int32_t table[kLayerStencilTableSize], const uint32_t excludedLayers)
{
    table[0] = int32_t(excludedLayers);
    for (int i = 1; i <= 32; ++i)
        table[i] = -1;
    table[kLayerStencilCountIndex] = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // The count goes on past four, while the fifth and later layers keep -1, so a count above
        // 4 tells that some excluded layers have no stencil bit.
        const int count = table[kLayerStencilCountIndex]++;
        if (count < 4)
            table[1 + layer] = 3 - count;
    }
}

// Continuing with layer 8 mapped to bit 3, a light whose mask lacks layer 8 gets 0x08. Layers
// without a bit add nothing, so the result stays within 0x0F.
int GetLightStencilExcludeMask(const uint32_t cullingMask, const int32_t table[kLayerStencilTableSize])
{
    if (cullingMask == 0xFFFFFFFFu)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((cullingMask & (1u << layer)) == 0 && table[1 + layer] != -1)
            bits |= 1 << table[1 + layer];
    }
    return bits;
}

// The height is a fraction of the viewport. Exactly 0.25 still takes the icosahedron.
const char* PointLightMeshName(const float screenRectHeight)
{
    return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
}

// Entries point into the active lights of the cull results, so these must stay in place until
// drawing is done. Jobs from an earlier build have to be released first, because clearing the list
// here only drops their pointers.
void BuildDeferredLightList(DeferredLightList& list, CameraRenderLoop& loop, const Vector3f& receiverMin,
                            const Vector3f& receiverMax)
{
    list.entries.clear();
    list.main = DeferredLightEntry{};
    CullResults* const results = loop.cullResults;
    if (results == nullptr)
        return;
    // One inverted axis is enough to count as empty. A flat box with equal minimum and maximum is
    // not empty and still starts jobs.
    const bool boundsEmpty =
        receiverMin.x > receiverMax.x || receiverMin.y > receiverMax.y || receiverMin.z > receiverMax.z;
    const int shadows = QualityShadows();
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    const auto init = [&](const ActiveLight& light)
    {
        DeferredLightEntry entry;
        entry.light = &light;
        const int32_t key = light.lightData != nullptr ? light.lightData->instanceID : 0;
        entry.cachedShadow = loop.shadowCache.Find(key);
        // A job is started only without a cached map, since the cached one would be used anyway.
        // Lights without a shadow caster entry get neither and are drawn unshadowed.
        if (entry.cachedShadow == nullptr && light.shadowCasterEntry != nullptr && shadows != 0 && !boundsEmpty &&
            hooks.createShadowMapJob != nullptr)
            entry.shadowJob = hooks.createShadowMapJob(*results, light, receiverMin, receiverMax);
        return entry;
    };
    // The main light, when there is one, is the first active light, so the loop starts at 1. The
    // test for an empty list also keeps the subtraction in reserve from wrapping.
    const bool hasMain = results->lightCounts.hasMainLight != 0 && !results->activeLights.empty();
    const size_t first = hasMain ? 1 : 0;
    list.entries.reserve(results->activeLights.size() - first);
    for (size_t i = first; i < results->activeLights.size(); ++i)
    {
        const ActiveLight& light = results->activeLights[i];
        if (light.isRelevantDeferred != 0 && light.lightData != nullptr)
            list.entries.push_back(init(light));
    }
    // The main light needs only light data; unlike the others it is not filtered by
    // isRelevantDeferred.
    if (hasMain && results->activeLights[0].lightData != nullptr)
        list.main = init(results->activeLights[0]);
}

// Releases the jobs only, as cached maps belong to the shadow cache. Pointers are reset and the
// list emptied, so a second call finds nothing to release.
void ReleaseDeferredLightList(DeferredLightList& list)
{
    const ForwardShadowHooks& hooks = GetForwardShadowHooks();
    const auto release = [&hooks](DeferredLightEntry& entry)
    {
        if (entry.shadowJob != nullptr && hooks.releaseShadowJob != nullptr)
            hooks.releaseShadowJob(entry.shadowJob);
        entry.shadowJob = nullptr;
    };
    for (DeferredLightEntry& entry : list.entries)
        release(entry);
    release(list.main);
    list.entries.clear();
    list.main = DeferredLightEntry{};
}

// Sets up the device state shared by all lights and undoes it afterwards. The target is passed on
// by reference, so a buffer made for the first pre-pass light serves the rest and is left in the
// target for the caller.
void RenderDeferredLights(CameraRenderLoop& loop, DeferredLightList& list, DeferredLightTarget& target,
                          const Vector4f& lightmapFade, const int32_t table[kLayerStencilTableSize],
                          const bool forwardReceivers)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    const int shadowsQuality = QualityShadows();
    const bool wireframe = device.GetWireframe();
    // In wireframe the light shapes would light only the pixels along their edges. The former
    // setting is put back at the end.
    device.SetWireframe(false);
    device.SetUserBackfaceMode(false);
    const DeviceStencilState* const stencilOff = StencilOffState(device);
    {
        SavedDeviceMatrices saved(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        CameraStep::FireEvent(loop.GetCamera(), kCameraEventBeforeLighting);
        for (const DeferredLightEntry& entry : list.entries)
            RenderDeferredLight(loop, entry, target, shadowsQuality, lightmapFade, table, forwardReceivers, stencilOff,
                                context);
        if (list.main.light != nullptr)
            RenderDeferredLight(loop, list.main, target, shadowsQuality, lightmapFade, table, forwardReceivers,
                                stencilOff, context);
    }
    // The context is used beyond this function, so the shadow variant of the last light must not
    // remain enabled in it.
    SetShadowsOff(context);
    // Each light overwrote this vector, so the pre-pass leaves it with the caller's fade in x and
    // y and 1 in z and w.
    if (target.prePass)
        device.GetBuiltinParamValues().GetVector(kShaderVecLightmapFade) =
            Vector4f(lightmapFade.x, lightmapFade.y, 1.0f, 1.0f);
    device.SetStencilState(stencilOff, 0);
    device.SetWireframe(wireframe);
    // In the pre-pass the event is not fired here, though the one before lighting was.
    if (!target.prePass)
        CameraStep::FireEvent(loop.GetCamera(), kCameraEventAfterLighting);
}

// Both faces are drawn, and each depth failure flips the mark bit. A surface inside a closed
// volume lies behind the front face and before the back face, so it flips once and ends marked. A
// surface in front of the volume flips twice, one behind it never, and both end unmarked. The mark
// must be clear beforehand.
const VertexChannelBindings* BeginLightVolumeMarking(GfxDevice& device, ShaderPassContext& context, const int layerBits,
                                                     const int referenceBase)
{
    Deroz::Material* const material = Deroz::Material::GetDefaultMaterial();
    const VertexChannelBindings* const bindings = material != nullptr ? material->SetPass(0, context, 0) : nullptr;
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 0xFF;
    stencil.writeMask = kStencilLightVolumeMark;
    // With layer bits, a pixel whose stencil value equals the whole reference is left unmarked.
    // For bits 0x08 and base 0xC0 that value is 0xC8.
    stencil.stencilFuncFront = stencil.stencilFuncBack = uint8_t(layerBits != 0 ? kFuncNotEqual : kFuncAlways);
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(stencil), layerBits | referenceBase);
    return bindings;
}

void RestoreBlendAfterMarking(GfxDevice& device)
{
    GfxBlendState blend;
    device.SetBlendState(device.CreateBlendState(blend));
}

// World points are computed from the camera before the matrices are replaced, and the saved
// matrices return when the function ends. The normals carry positions and are not unit length.
void DrawScreenRectQuad(CameraRenderLoop& loop, const VertexChannelBindings* const bindings, const float x0,
                        const float x1, const float y0, const float y1, const float distance)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    const float corners[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = camera.ViewportToWorldPoint(Vector3f(corners[i][0], corners[i][1], distance));
    SavedDeviceMatrices saved(device);
    LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
    device.ImmediateBegin(kPrimitiveQuads, bindings);
    for (int i = 0; i < 4; ++i)
    {
        // In immediate mode the normal applies to the vertex that follows, so it has to be given
        // first.
        device.ImmediateNormal(world[i].x, world[i].y, world[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0f);
    }
    device.ImmediateEnd();
}

// Nothing is drawn on false, so the caller can fall back on a screen quad, as DrawLightShape does.
bool DrawBuiltinMesh(const char* const name, const VertexChannelBindings& bindings, const Matrix4x4f& matrix)
{
    Mesh* const mesh = LoadBuiltinMesh(name);
    if (mesh == nullptr)
        return false;
    DrawMeshWithCameraView(GetGfxDevice(), bindings, *mesh, matrix, -1);
    return true;
}
