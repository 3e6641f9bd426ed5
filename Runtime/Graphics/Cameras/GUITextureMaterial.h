#pragma once

class Shader;

// The material side of GUI texture drawing: a hidden material (hide flags 61)
// over the built-in "Internal-GUITexture.shader", made on first use, or the
// material the caller gives; its _MainTex is the drawn texture. Installed by
// the render-target services.
void InstallGUITextureMaterialHooks();

// Replaces where the GUI texture shader comes from (null: the built-in
// resource). Forgets the material made so far.
using GUITextureShaderLookup = Shader* (*)();
void SetGUITextureShaderLookup(GUITextureShaderLookup lookup);
