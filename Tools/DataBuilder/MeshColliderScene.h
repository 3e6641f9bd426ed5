#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/LevelScene.h"

class Mesh;
class MonoScript;

// A level for 3D world collisions and mouse hits: a perspective camera at
// (0, 0, -6) looking along +z (60 degrees high); a floor at y = -2, a flat
// 10 x 10 grid of 200 triangles with a concave MeshCollider over its mesh and
// the sample script MouseProbe; and a particle system 3 units above the floor
// that drops a burst of 30 sparks (box shape, no start speed, full gravity)
// colliding with the 3D world, with the sample script SparkProbe. No
// renderer draws anything. The mesh and scripts live in the shared assets,
// the game objects in the level. Its assemblies are the engine's and
// "DerozSample.dll".
class MeshColliderScene final : public LevelScene
{
public:
    // The floor's height and half its extent on x and z.
    static constexpr float kFloorHeight = -2.0f;
    static constexpr float kFloorHalfExtent = 5.0f;

    MeshColliderScene() = default;
    ~MeshColliderScene() override;
    MeshColliderScene(const MeshColliderScene&) = delete;
    MeshColliderScene& operator=(const MeshColliderScene&) = delete;

    // Makes the floor's mesh and the scripts; false, with the failure
    // printed, when a script's class is not in the open assemblies.
    bool MakeAssets();

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    std::vector<Object*> Assets() const;

    BuiltObjects m_Scripts;
    MonoScript* m_MouseProbe = nullptr;
    MonoScript* m_SparkProbe = nullptr;
    Mesh* m_Floor = nullptr;
};
