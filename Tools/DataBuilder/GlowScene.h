#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/LevelScene.h"

class Mesh;
class MonoScript;
class Shader;
namespace Deroz
{
class Material;
}

// A level for the game's glow effect: an orthographic camera two units
// high, cleared to a dark blue, carrying the game's GlowEffect with its
// initial settings, looking at a small quad drawn in orange with the sample
// "Unlit" shader (an opaque render type, so the glow's replacement draws
// it). The shader, material, mesh and script live in the shared assets.
// Its assemblies must list "DerozGame.dll".
class GlowScene final : public LevelScene
{
public:
    GlowScene() = default;
    ~GlowScene() override;
    GlowScene(const GlowScene&) = delete;
    GlowScene& operator=(const GlowScene&) = delete;

    // Bakes "Unlit.shader" from the folder and makes the other assets; false,
    // with the failure printed, when the shader fails or the script's class
    // is not in the open assemblies.
    bool MakeAssets(const char* shaderFolder);

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    std::vector<Object*> Assets() const;

    Shader* m_UnlitShader = nullptr;
    Deroz::Material* m_Orange = nullptr;
    Mesh* m_Quad = nullptr;
    BuiltObjects m_Scripts;
    MonoScript* m_Glow = nullptr;
};
