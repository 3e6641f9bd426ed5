// The scene and built-in texture services lightmap settings link against: a
// fuzzed read reaches neither scenes nor the device's built-in textures.
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"

TextureID GetBlackTextureID()
{
    return TextureID{};
}

Object* RuntimeScene::GetLevelManager(int) const
{
    return nullptr;
}
