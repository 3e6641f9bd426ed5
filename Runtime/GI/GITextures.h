#pragma once

#include <cstdint>

class Cubemap;
class Texture2D;

// Output kinds of the GI run time's lightmaps that hold colours in linear
// space and decode as HDR lightmaps.
constexpr int32_t kGIOutputIrradiance = 2;
constexpr int32_t kGIOutputDirectionality = 3;

// A hidden RGBA32 texture for one GI output, cleared to zero and uploaded;
// point filtered for output kinds 0, 1, 2 and 7.
Texture2D* CreateGILightmapTexture(int32_t width, int32_t height, int32_t outputKind, const char* name);

// The hidden cube map the GI run time renders the environment into ("Deroz GI
// cubemap"), cleared to zero, trilinear.
Cubemap* CreateGICubemap(int32_t edgeSize, bool mipMaps);
