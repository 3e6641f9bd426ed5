#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/ManagedAssetFile.h"
#include "Tools/DataBuilder/StageCanvases.h"

class ResourceManager;
class SerializedFileWriter;
namespace DerozEngine
{
class GameObject;
class Sprite;
} // namespace DerozEngine

// One stage of a level: its definition's fields and its wave canvas.
struct StageDescription
{
    // The definition asset's name; the canvas is found under
    // "Stages/Level<level number + 1>_<name>".
    std::string name;
    std::string displayName;
    std::string introText;
    std::string description;
    float floatSetting = 0.0f;
    // Given to every enemy the stage spawns.
    int32_t enemyLevel = 1;
    // 0, 1 or 2: the time limit's row (45, 75 or 135 s).
    int32_t difficulty = 0;
    // The base coin reward.
    int32_t coinReward = 0;
    // The canvas' wave delay (3 to 10); negative: the canvas' default.
    float waveDelay = -1.0f;
    // Wave 0 is the canvas' start node.
    std::vector<WaveDescription> waves;
};

struct LevelDescription
{
    // 0, 1 or 2: extra enemy health and the variant of variant shooters.
    int32_t tier = 0;
    bool needsSpecialUnlock = false;
    // Indices of earlier levels that must be completed first.
    std::vector<int32_t> prerequisites;
    std::vector<StageDescription> stages;
};

// An award of the result screen, by its asset name (one of the four the
// stage end knows).
struct AwardDescription
{
    std::string name;
    std::string label;
    int32_t coins = 0;
};

// A guide of the menu, by its asset name.
struct GuideDescription
{
    std::string name;
    std::vector<std::string> lines;
};

struct GameContentDescription
{
    // In play order: level i has the level number i.
    std::vector<LevelDescription> levels;
    std::vector<AwardDescription> awards;
    std::vector<GuideDescription> guides;

    bool IsEmpty() const { return levels.empty() && awards.empty() && guides.empty(); }
};

// The asset name of the level of that index in play order ("Level1" first).
std::string GameLevelName(size_t index);

// The game's content: 3 levels of 16 stages (48 in all), each stage with
// its wave canvas, the four awards and the guides.
GameContentDescription GetGameContent();

// The content as assets of the game's image ("DerozGame.dll", which the
// player data's assemblies must list) in "gamecontent.assets": the scripts of
// the four classes, then the level definitions with their stage definitions,
// the awards and the guide profiles, with placeholder icons (stages, awards)
// and portraits (guides). The resource table names the levels under
// "Levels", the awards under "Awards" and the guides under "Guides", each
// loaded with the file's scripts; the stages' canvases go to the stage
// canvases.
class GameContent
{
public:
    static constexpr const char* kContentFile = "gamecontent.assets";

    // False, with the failure printed, for a level without stages, a tier or
    // difficulty outside 0 to 2, a prerequisite that is not an earlier level,
    // a stage without a name or with the name of another stage of its level,
    // a negative enemy level or reward, an award name that is not one of the
    // four or is given twice, a missing award, no guide, a guide without a
    // name or with the name of another, or a class the open assemblies lack.
    bool MakeAssets(const GameContentDescription& content);
    // The checks of MakeAssets but the classes', without making anything.
    static bool Check(const GameContentDescription& content);
    // The stages' canvases under their resource names, for the stage canvases.
    const std::vector<StageCanvasDescription>& GetStageCanvases() const { return m_Canvases; }

    // Lists the resources in the manager, each with the file's scripts to
    // load first, and maps every object's pointer in the writer of
    // "globalgamemanagers" to the content file.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;
    bool WriteContentFile(const char* folder) const { return m_File.Write(folder, kContentFile); }

private:
    // An icon sprite of the shape (a badge unless given) and its texture,
    // side pixels square, kept in the content file; null when they cannot
    // be made.
    DerozEngine::Sprite* MakeIcon(const char* name, ColorRGBA32 colour, GameArt::Shape shape = GameArt::Shape::Icon,
                                  int side = GameArt::kSide);
    // A guide's figure, kept in the content file.
    DerozEngine::GameObject* MakeGuideFigure(const char* name);

    ManagedAssetFile m_File;
    // Resource name and instance identifier.
    std::vector<std::pair<std::string, int32_t>> m_Resources;
    std::vector<StageCanvasDescription> m_Canvases;
};
