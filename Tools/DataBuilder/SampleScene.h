#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/LevelScene.h"

class Object;
class Mesh;
class Shader;
class Texture2D;
namespace Deroz
{
class Material;
}

// The sample level's scene: a perspective camera with a solid clear over a
// red cube, a quad with a generated checker texture, a grey floor with a 2D
// box collider, and three particle systems: a trail (particles that emit
// particles at birth), a burst falling under gravity and an explosion whose
// death sparks bounce off the floor. Its assets (two shaders baked from the
// folder's ShaderLab sources, their materials, the meshes and the textures)
// live in the shared assets; the game objects in the level.
class SampleScene final : public LevelScene
{
public:
    SampleScene() = default;
    ~SampleScene() override;
    SampleScene(const SampleScene&) = delete;
    SampleScene& operator=(const SampleScene&) = delete;

    // Bakes "Unlit.shader" and "Particle.shader" from the folder and makes the
    // other assets; false, with the failure printed, when a shader fails.
    bool MakeAssets(const char* shaderFolder);

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    // Every asset in the order of its local identifiers.
    std::vector<Object*> Assets() const;

    Shader* m_UnlitShader = nullptr;
    Shader* m_ParticleShader = nullptr;
    Texture2D* m_Checker = nullptr;
    Texture2D* m_Dot = nullptr;
    Deroz::Material* m_Red = nullptr;
    Deroz::Material* m_Grey = nullptr;
    Deroz::Material* m_Checkered = nullptr;
    Deroz::Material* m_Particles = nullptr;
    Mesh* m_Cube = nullptr;
    Mesh* m_Quad = nullptr;
};
