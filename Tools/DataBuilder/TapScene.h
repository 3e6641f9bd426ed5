#pragma once

#include <cstdint>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/LevelScene.h"

class MonoScript;

// A level for pointer input: an orthographic camera at (0, 0, -10) showing
// 32 screen pixels a world unit on a 320 x 480 screen, with a
// Physics2DRaycaster; an event system with its standalone input module; and
// two unit boxes with 2D box colliders and a TapProbe each, "box" at (1, 2)
// and "other" at (-3, 0). The scripts of its behaviours live in the shared
// assets, the game objects in the level. Its assemblies are the engine's,
// "DerozEngine.UI.dll" and "DerozSample.dll". With the mouse probe, each box
// also carries a MouseProbe.
class TapScene final : public LevelScene
{
public:
    // Makes the scripts; false, with the failure printed, when a class is
    // not found in the open assemblies.
    bool MakeAssets(bool withMouseProbe);

    void AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, int64_t firstLocalIdentifier) const override;
    void MapAssetsInto(SerializedFileWriter& writer, int32_t sharedAssetsFile,
                       int64_t firstLocalIdentifier) const override;
    void AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const override;

private:
    MonoScript* MakeScript(const char* nameSpace, const char* className, const char* assembly);

    BuiltObjects m_Scripts;
    std::vector<MonoScript*> m_Assets;
    MonoScript* m_Raycaster = nullptr;
    MonoScript* m_EventSystem = nullptr;
    MonoScript* m_InputModule = nullptr;
    MonoScript* m_Probe = nullptr;
    MonoScript* m_MouseProbe = nullptr;
};
