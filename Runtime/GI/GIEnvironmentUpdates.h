#pragma once

#include <cstdint>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/ColorRGBAf.h"

class ImageView;
class RadiosityData;

// The environment the GI kit lights its scene with: size x size texels of
// four floats per cube face, faces +X, -X, +Y, -Y, +Z, -Z, rows in order.
// From the render settings' ambient mode: the skybox rendered per face, the
// trilight colours, or the flat sky colour. False, the cube untouched, when
// there is no cube or the skybox cannot be rendered.
bool RenderGIEnvironment(int32_t size, float* cube);
// Converts an ARGB32 or ARGBFloat face image into the cube's face, channels
// scaled by the intensity and made linear; other formats are ignored.
void ConvertGIEnvironmentFace(float* cube, int32_t size, float intensity, const ImageView& image, int32_t face);

// Renders the albedo (and emission) of the system's objects and builds the
// kit's albedo and emissive buffers from them. False without the run-time
// manager, the system's data or its buffers, or when a render fails.
bool UpdateSystemAlbedoAndEmission(const Hash128& inputSystemHash, bool withEmission, bool emissionMode);
// Makes the material's emission dynamic in the kit with the colour and
// rebuilds the emissive buffer; false without data, buffers or material data
// (nothing allocated then).
bool SetSystemEmissionColor(const Hash128& materialKey, RadiosityData* data, const ColorRGBAf& color);
