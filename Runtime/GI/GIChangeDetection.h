#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/ColorRGBAf.h"

class LightComponent;
class MeshRenderer;
class Object;
namespace Deroz
{
class Material;
}

// The render settings' ambient colours times the ambient intensity: linear
// (red, green and blue converted from gamma) and as stored.
ColorRGBAf GetAmbientSkyColorLinear();
ColorRGBAf GetAmbientEquatorColorLinear();
ColorRGBAf GetAmbientGroundColorLinear();
ColorRGBAf GetAmbientSkyColorScaled();
ColorRGBAf GetAmbientEquatorColorScaled();
ColorRGBAf GetAmbientGroundColorScaled();

// Content hashes of what the real-time GI reads: equal inputs give equal
// hashes, and the run time updates what changed.
Hash128 ComputeEnvironmentHash();
Hash128 ComputeSkyboxHash();
// Zero for no material; independent of the order the properties were set.
Hash128 ComputeMaterialHash(const Deroz::Material* material);
Hash128 ComputeLightHash(LightComponent& light);

// Material GI flags: bit 1 realtime emissive, bit 2 baked emissive, bit 4
// the emission is black.
bool MaterialIsRealtimeEmissive(const Deroz::Material& material);
bool MaterialIsBakedEmissive(const Deroz::Material& material);

// Appends the enabled, active, non-persistent scene lights whose light
// mapping (2 for area lights, else the bake mode) lies within the mask, or
// every such light with includeAll; answers the number appended.
int32_t CollectGILights(int32_t lightmappingMask, bool includeAll, dynamic_array<LightComponent*>& lights);

Object* FindObjectByInstanceID(int32_t instanceID);
// The object when its class is exactly a mesh renderer, a terrain or a light.
Object* FindMeshRenderer(int32_t instanceID);
Object* FindTerrain(int32_t instanceID);
Object* FindLight(int32_t instanceID);
