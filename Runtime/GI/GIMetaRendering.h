#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace Deroz
{
class Material;
}

// The albedo and emission of a GI system's objects, rendered with their
// materials' meta passes into the system's lightmap UV space and read back
// as 4 bytes a pixel (red, green, blue, alpha; alpha 0 where no triangle
// covered the texel).

// One object of a system: a mesh renderer or a terrain.
struct GIRenderObject
{
    int32_t instanceID = 0;
    Vector4f lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    // Written into a terrain's material while it renders.
    Vector2f textureScale{1.0f, 1.0f};
    Vector2f textureOffset{0.0f, 0.0f};
};

// Request flags.
enum GIMetaRequestFlags : uint32_t
{
    kGIMetaAlbedoFromFragment = 1u << 0,
    kGIMetaRealtimeEmission = 1u << 1,
    kGIMetaBakedEmission = 1u << 2,
    // The static lightmap UV set; without it the real-time one.
    kGIMetaStaticLightmapUVs = 1u << 3,
};

enum class GIMetaMode : int32_t
{
    kAlbedo = 0,
    kEmission = 1,
};

// Renders the objects into a width x height image and writes it to the
// destination (width x height x 4 bytes). With postProcess the image is
// dilated `dilationPasses` times, then halved `downsampleCount` times, and
// only the halved image is written. False, the destination untouched,
// without a free temporary render texture; albedo also needs a graphics
// device other than the null one.
bool RenderGIAlbedo(int32_t width, int32_t height, const dynamic_array<GIRenderObject>& objects, uint8_t* destination,
                    int32_t downsampleCount, int32_t dilationPasses, uint32_t flags, bool postProcess,
                    const int32_t* clusterMap);
bool RenderGIEmission(int32_t width, int32_t height, const dynamic_array<GIRenderObject>& objects, uint8_t* destination,
                      int32_t downsampleCount, int32_t dilationPasses, uint32_t flags, bool postProcess,
                      const int32_t* clusterMap);

// Draws the objects with their materials' meta passes (the default meta
// material's where a material has none) into the active target.
void RenderGIMetaObjects(uint32_t flags, const dynamic_array<GIRenderObject>& objects, GIMetaMode mode);

// The last pass of the active sub-shader whose light mode is the meta pass,
// or -1.
int FindMetaPass(Deroz::Material& material);

// The hidden material made once from "Standard" (the default shader when it
// is missing).
Deroz::Material* GetDefaultMetaMaterial();
