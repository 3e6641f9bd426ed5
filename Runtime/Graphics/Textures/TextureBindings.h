#pragma once

// Internal calls of the script texture API (Texture, Texture2D,
// RenderTexture). Registered before the runtime starts
// (RegisterAllInternalCalls).
void RegisterTextureBindings();
