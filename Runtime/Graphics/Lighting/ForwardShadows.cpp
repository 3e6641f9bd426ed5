/*
 * Connects the forward loop's shadow hooks to the shadow map jobs. CreateJob builds a job for one
 * light, RenderMap submits it and copies the results into a CachedShadowMap, and ReleaseJob gives
 * the job up. SetCascadeValues later reads those copied results, so they outlive the job.
 * ComputeFade produces two floats that LightShadowData takes back for each light. The hooks reach
 * the loop only through the one table that InstallForwardShadowHooks fills.
 */
#include "Runtime/Graphics/Lighting/ForwardShadows.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Lighting/ShadowCulling.h"
#include "Runtime/Graphics/Lighting/ShadowKeywords.h"
#include "Runtime/Graphics/Lighting/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/ShadowMapRendering.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Null means that the light gets no shadow map; besides the light itself, missing shadow cull
// parameters in the results lead there too.
void* CreateJob(const CullResults& results, const ActiveLight& light, const Vector3f& receiverMin,
                const Vector3f& receiverMax)
{
    // No map for a light whose shadows the build, the device or the quality level rule out.
    if (light.lightData == nullptr || !LightCastsShadows(light.lightData->type))
        return nullptr;
    const CameraShadowCullParams* const params = GetShadowCullParams(results);
    if (params == nullptr)
        return nullptr;
    return CreateShadowMapJob(*params, light, MinMaxAABB(receiverMin, receiverMax));
}

// On false the cached map is left as it was, so its contents count only after true. The job must
// be one that CreateJob returned, and it stays alive here; ReleaseJob ends it.
bool RenderMap(void* const job, ShaderPassContext& context, CachedShadowMap& out)
{
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(job);
    RenderTexture* const map = SubmitShadowMapJob(header, context);
    if (map == nullptr)
        return false;
    out.shadowMap = map;
    // The byte counts come from the destination arrays, so the job's arrays must be at least as
    // large and laid out alike.
    std::memcpy(static_cast<void*>(out.worldToShadow), header.worldToShadow, sizeof(out.worldToShadow));
    std::memcpy(out.splitDistances, header.splitDistances, sizeof(out.splitDistances));
    std::memcpy(static_cast<void*>(out.splitSpheres), header.splitSpheres, sizeof(out.splitSpheres));
    out.cascadeCount = header.cascadeCount;
    out.textureBias = header.bias;
    return true;
}

void ReleaseJob(void* const job)
{
    static_cast<ShadowMapJobHeader*>(job)->Release(MemoryLabel::TempJobAlloc);
}

// A light without data has no shadow type to collect with, so the result is null and the collector
// is not called.
RenderTexture* Collect(Camera& camera, ShaderPassContext& context, const ActiveLight& light,
                       RenderTexture* const shadowMap)
{
    if (light.lightData == nullptr)
        return nullptr;
    return CollectScreenSpaceShadows(camera, context, *light.lightData, shadowMap, light.lightData->shadowType, false);
}

// Without light data the context keeps the keywords it already had.
void SetKeywords(ShaderPassContext& context, const ActiveLight& light, const bool screenSpace)
{
    if (light.lightData == nullptr)
        return;
    SetShadowKeywords(context.keywords, light.lightData->type, light.lightData->shadowType, screenSpace,
                      SoftShadowsEnabled());
}

void SetCascadeValues(GfxDevice& device, ShaderPassContext& context, const CachedShadowMap& data)
{
    SetCascadeShadowValues(device.GetBuiltinParamValues(), data.worldToShadow, data.cascadeCount, data.splitDistances,
                           data.splitSpheres, context.keywords);
}

// The fade values: the shadow distance and the fade radius, with the fade
// centre and type written for the shaders.
void ComputeFade(Camera& camera, float outFade[2])
{
    // Quality settings may be missing; the shadow distance is then 0 instead of a read through
    // null.
    const QualitySettings* const quality = GetQualitySettingsPtr();
    CameraShadowCullParams params = {};
    params.position = camera.GetPosition();
    const Vector3f axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    // One factor both normalises and flips the axis: (0, 0, 2) has length 2, is scaled by -0.5 and
    // gives (0, 0, -1). An axis shorter than 0.00001 gives the zero vector, which avoids a
    // division by almost nothing.
    const float length = Magnitude(axis);
    params.viewDirection = length >= 0.00001f ? axis * (-1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    params.orthographic = camera.GetOrthographic();
    params.fieldOfView = camera.GetFieldOfView();
    // Shadows never reach past the far plane: a quality distance of 150 with a far plane at 100
    // gives 100.
    params.shadowDistance = quality != nullptr ? std::min(quality->GetCurrent().shadowDistance, camera.GetFar()) : 0.0f;
    float distance = 0.0f;
    float radius = 0.0f;
    const Vector4f centerAndType = GetShadowFadeCenterAndType(params, distance, radius);
    // Without a device only the shader vector is skipped; the two results are still written.
    if (IsGfxDeviceAvailable())
        GetGfxDevice().GetBuiltinParamValues().GetVector(kShaderVecShadowFadeCenterAndType) = centerAndType;
    // The order matters: LightShadowData passes element 0 on as the distance and element 1 as the
    // radius.
    outFade[0] = distance;
    outFade[1] = radius;
}

Vector4f LightShadowData(const ActiveLight& light, const float shadowFade[2])
{
    // The far plane comes from the render manager's current camera, not from a parameter, so that
    // camera must be the one ComputeFade ran for. Without a camera or light data, 1 stands in for
    // the missing value.
    const Camera* const camera = GetRenderManager().GetCurrentCamera();
    const float far = camera != nullptr ? camera->GetFar() : 1.0f;
    const float strength = light.lightData != nullptr ? light.lightData->shadowStrength : 1.0f;
    return ComputeShadowFadeParams(far, strength, shadowFade[0], shadowFade[1]);
}
} // namespace

void InstallForwardShadowHooks()
{
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    hooks.createShadowMapJob = &CreateJob;
    hooks.renderShadowMap = &RenderMap;
    hooks.releaseShadowJob = &ReleaseJob;
    hooks.collectScreenSpaceShadows = &Collect;
    hooks.setShadowKeywords = &SetKeywords;
    hooks.setCascadeShadowValues = &SetCascadeValues;
    hooks.computeShadowFade = &ComputeFade;
    hooks.computeLightShadowData = &LightShadowData;
}

void RemoveForwardShadowHooks()
{
    // Assigning a fresh table resets all hooks in one step, so a hook added to the table later is
    // cleared here as well.
    GetForwardShadowHooks() = ForwardShadowHooks{};
    ForgetScreenSpaceShadowCollector();
}
