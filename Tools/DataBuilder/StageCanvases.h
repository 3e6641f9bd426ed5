#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/DataBuilder/ManagedAssetFile.h"

class GamePrefabs;
class ResourceManager;
class SerializedFileWriter;

// One wave of a stage canvas, as the game's wave node stores it.
struct WaveDescription
{
    int32_t formationId = 0;
    int32_t waitForKills = 0;
    // 0: the stage's step interval.
    float delay = 0.0f;
    // The waves its output feeds, as indices into the stage's waves.
    std::vector<int32_t> followers;
    // The enemies it spawns (at most WaveNode::kMaxItems), by the names of
    // the game's prefabs: each name's enemy definition is made once in the
    // canvases' file, its prefab that of the name. "<prefab>@v" (v 1 to 3)
    // makes a boss definition of variant v instead.
    std::vector<std::string> enemies;
};

// A stage's wave canvas, kept in the resource table under its name.
struct StageCanvasDescription
{
    std::string resourceName;
    // The canvas' wave delay (3 to 10); negative: the canvas' default.
    float defaultWaveDelay = -1.0f;
    // Wave 0 is the canvas' start node.
    std::vector<WaveDescription> waves;
};

// The stage canvases of the game's image ("DerozGame.dll", which the player
// data's assemblies must list) made as managed objects: a GraphCanvas whose
// wave nodes each have an input "Previous" and an output "Next", connected
// as described, with the scripts of the four classes. All of them live in
// "stagecanvases.assets", the canvases named by the resource table.
class StageCanvases
{
public:
    static constexpr const char* kResourceFile = "stagecanvases.assets";

    // False, with the failure printed, for a stage without waves or a
    // resource name, a name given twice, a follower that is not one of the
    // stage's waves, a wave that follows two waves (an input takes one
    // connection), a wave delay out of range, or a class the open assemblies
    // lack; also for a wave of more enemies than a wave holds or naming a
    // prefab the prefabs (null: none made) lack.
    bool MakeAssets(const std::vector<StageCanvasDescription>& stages, const GamePrefabs* prefabs = nullptr);

    // Lists the canvases in the manager and maps every object's pointer in
    // the writer of "globalgamemanagers" to the resource file.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;
    // Writes the resource file into the folder, the enemies' prefabs mapped
    // to the prefab file; false, with the failure printed, when it cannot be
    // written.
    bool WriteResourceFile(const char* folder) const;

private:
    // The canvases' objects: each canvas, then each node with its ports.
    ManagedAssetFile m_File;
    std::vector<std::pair<std::string, int32_t>> m_Canvases;
    const GamePrefabs* m_Prefabs = nullptr;
};
