#pragma once

#include <cstdint>

// The graphics queries of DerozEngine.SystemInfo, served from GraphicsCaps.
bool SystemInfo_get_supportsRenderTextures();
// Render textures and at least one image effect.
bool SystemInfo_get_supportsImageEffects();
// False without render textures; a format outside the RenderTextureFormat
// values raises System.ArgumentException.
bool SystemInfo_SupportsRenderTextureFormat(int32_t format);

void RegisterSystemInfoGraphicsBindings();
