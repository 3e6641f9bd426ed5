#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/LevelScene.h"

class MonoScript;
class Object;
class ResourceManager;
class Shader;
class Sprite;
class Texture2D;
namespace Deroz
{
class Material;
}

// A level whose script draws what it loads from the resource table: the
// table names the material "Materials/Tint" (the sample "Unlit" shader,
// baked from the folder's source, in a tint colour) and the sprite
// "Sprites/Ship" (the whole of a generated 16 x 16 ship texture, one unit
// wide). The objects live in "resources.assets"; the level holds an
// orthographic camera, two units high, carrying the sample script
// ResourcesProbe, whose script object lives in the shared assets.
class ResourcesScene final : public LevelScene
{
public:
    static constexpr const char* kResourceFile = "resources.assets";

    ResourcesScene() = default;
    ~ResourcesScene() override;
    ResourcesScene(const ResourcesScene&) = delete;
    ResourcesScene& operator=(const ResourcesScene&) = delete;

    // Bakes "Unlit.shader" from the folder and makes the other objects and
    // the script; false, with the failure printed, when the shader fails or
    // the script's class is not in the open assemblies.
    bool MakeAssets(const char* shaderFolder);

    // Lists the table's two entries in the manager and maps every object's
    // pointer in the writer of "globalgamemanagers" to the resource file,
    // which becomes one of its external files.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;
    // Writes "resources.assets" into the folder; false, with the failure
    // printed, when it cannot be written.
    bool WriteResourceFile(const char* folder) const;

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    // Every object of the resource file in the order of its local identifiers.
    std::vector<Object*> Assets() const;

    Shader* m_UnlitShader = nullptr;
    Deroz::Material* m_Tint = nullptr;
    Texture2D* m_ShipTexture = nullptr;
    Sprite* m_Ship = nullptr;
    BuiltObjects m_Scripts;
    MonoScript* m_Probe = nullptr;
};
