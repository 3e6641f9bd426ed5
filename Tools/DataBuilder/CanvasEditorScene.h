#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/LevelScene.h"

class MonoScript;

// A level showing the game's canvas editor over the whole screen: an
// orthographic camera with a solid clear and the object "Canvas Editor"
// whose RuntimeCanvasEditor edits a canvas of three wave nodes, "Start",
// "Middle" and "End", each with an input and an output, the first feeding
// the second and the second the third. The canvas, its nodes and ports and
// the scripts live in the shared assets. Its assemblies must list
// "DerozGame.dll"; the editor draws with the node editor's resources.
class CanvasEditorScene final : public LevelScene
{
public:
    CanvasEditorScene() = default;
    ~CanvasEditorScene() override;
    CanvasEditorScene(const CanvasEditorScene&) = delete;
    CanvasEditorScene& operator=(const CanvasEditorScene&) = delete;

    // Makes the scripts and the canvas; false, with the failure printed,
    // when a class is not in the open assemblies.
    bool MakeAssets();

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    MonoScript* MakeScript(const char* nameSpace, const char* className);

    BuiltObjects m_Scripts;
    std::vector<MonoScript*> m_ScriptList;
    // The canvas first, then its nodes and ports.
    std::vector<int32_t> m_Assets;
    MonoScript* m_Editor = nullptr;
};
