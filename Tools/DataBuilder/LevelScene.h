#pragma once

#include <cstdint>

class BuiltObjects;
class PreloadData;
class SerializedFileWriter;

// A scene the builder writes as level 0: its assets go to the shared assets,
// its game objects to the level.
class LevelScene
{
public:
    virtual ~LevelScene() = default;

    // Adds the assets to the shared assets' writer from firstLocalIdentifier
    // on and lists them in its preload data.
    virtual void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                             int64_t firstLocalIdentifier) const = 0;
    // Maps the assets' pointers in the level's writer to the shared assets
    // (external file sharedAssetsFile) under the same identifiers.
    virtual void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                               int64_t firstLocalIdentifier) const = 0;
    // Makes the scene's game objects and adds them to the level's writer.
    virtual void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const = 0;
};
