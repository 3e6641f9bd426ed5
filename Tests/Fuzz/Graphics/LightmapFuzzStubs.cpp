// The scene, built-in texture and light-probe hook services lightmap settings
// link against: a fuzzed read reaches neither scenes, the device's built-in
// textures nor the renderers' and forward lights' probe hooks.
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererLighting.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"

void InstallRendererLightProbeHooks()
{
}

void SetForwardLightProbeHooks(const ForwardLightProbeHooks&)
{
}

TextureID GetBlackTextureID()
{
    return TextureID{};
}

Object* RuntimeScene::GetLevelManager(int) const
{
    return nullptr;
}
