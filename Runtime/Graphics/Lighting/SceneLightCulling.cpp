/*
 * Rebuilds the visible lights of one cull: references from the previous run are dropped, scene
 * lights are split into directional and local candidates, and the survivors go into the results.
 * Shadow caster culling comes last because it indexes the finished active lights, and its jobs may
 * still run on return.
 */
#include "Runtime/Graphics/Lighting/SceneLightCulling.h"

#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/LightCulling.h"
#include "Runtime/Graphics/Lighting/ShadowCulling.h"

void GatherLights(const CullingParameters& parameters, GatheredLights& out)
{
    ForEachSceneLight(
        [&](LightComponent& component)
        {
            SharedLightData& light = component.GetRenderData();
            if (!IsLightCandidate(light, parameters.cullingMask))
                return;
            if (light.type == kLightDirectional)
            {
                out.directional.push_back(&light);
                return;
            }
            if (light.type != kLightSpot && light.type != kLightPoint)
            {
                ErrorStringObject("Unsupported light type", light.instanceID);
                return;
            }
            const float radius = light.type == kLightSpot ? light.range * light.spotRangeScale : light.range;
            // The three local arrays are parallel and must grow together: one index names a light,
            // its sphere and its shadow flag.
            out.local.push_back(&light);
            out.spheres.push_back(Sphere{light.worldPosition, radius});
            out.shadowFlags.push_back(light.shadowType != 0 ? 1 : 0);
        });
}

void CullLights(CullResults& results)
{
    const CullingParameters& parameters = results.parameters;
    // Each active light with light data holds a reference, which has to be given back before
    // clear() drops the pointers.
    for (const ActiveLight& light : results.activeLights)
    {
        if (light.lightData != nullptr)
            light.lightData->Release();
    }
    results.activeLights.clear();
    std::memset(&results.lightCounts, 0, sizeof(results.lightCounts));

    GatheredLights lights;
    GatherLights(parameters, lights);
    CullGatheredLights(parameters, lights, results.activeLights, results.lightCounts);
    ScheduleShadowCasterCulling(results);
}
