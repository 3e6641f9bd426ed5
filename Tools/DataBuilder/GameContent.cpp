/*
 * Describes the game's levels, stages, awards and guides as plain data and turns that data into
 * assets. GetGameContent computes the descriptions; MakeAssets checks them before it creates
 * anything, then makes the scriptable objects with their icons and figures and registers them in
 * m_File by instance ID. On the way it fills two lists: m_Resources, which pairs a resource path
 * with an instance ID, and m_Canvases, which takes the waves of the stages. AddResourcesTo belongs
 * after MakeAssets, because it publishes what that call gathered.
 */
#include "Tools/DataBuilder/GameContent.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kGameAssembly = "DerozGame.dll";
// The messages in CheckLevel spell out "0 to 2" for the tier and the difficulty, so a change of
// either limit has to reach those texts too.
constexpr int32_t kHighestTier = 2;
constexpr int32_t kHighestDifficulty = 2;
// A level's index is also its tier and, plus one, its boss's variant. A fourth level would get the
// tier 3, which CheckLevel refuses, and ask for a fourth variant.
constexpr int32_t kLevels = 3;
constexpr int32_t kStagesPerLevel = 16;
// Formation ids run from 0 to 5, as they are taken modulo this count.
constexpr int32_t kFormations = 6;

using game::framework::GuideProfile;
using game::framework::StageDefinition;
using game::gameplay::DisplayEntry;
using game::gameplay::LevelDefinition;

// CheckAwards wants each of these names exactly once, so a name added here also needs an entry in
// GetGameContent.
const char* const kAwardNames[] = {game::literals::FullHealthAwardName, game::literals::HighHealthAwardName,
                                   game::literals::EscapeAwardName, game::literals::NoEscapeAwardName};

// The enemy kinds a level's waves draw from, in the order they join: the
// first level sends raiders, then chargers from its fifth stage; the second
// adds turrets, the third spinning hazards. A wave of stage s (from 0) of
// level l sends 1 + l + (s + w) / 4 of them (at most a wave's eight), in
// turn; the last stage of each level ends in the stage guardian, one variant
// stronger each level.
constexpr const char* kEnemyKinds[] = {kArmedEnemyPrefabName, kArmedChargerPrefabName, kFrameworkTurretPrefabName,
                                       kSpinningHazardPrefabName};
// Counted from 0, so the index 4 is the stage named "Stage5".
constexpr int32_t kChargersFromStage = 4;

// Returns how many entries at the front of kEnemyKinds may be used: 1 or 2 in the first level, 3
// in the second, all 4 in the third. The minimum keeps a later level inside the table, and the
// result is at least 1, so it can serve as a divisor.
int32_t EnemyKindsOf(const int32_t level, const int32_t stage)
{
    if (level == 0)
        return stage < kChargersFromStage ? 1 : 2;
    return std::min(2 + level, int32_t(std::size(kEnemyKinds)));
}

std::vector<std::string> WaveEnemies(const int32_t level, const int32_t stage, const int32_t wave)
{
    const int32_t kinds = EnemyKindsOf(level, stage);
    // The division drops the remainder, so a wave grows by one enemy for each four steps of stage
    // plus wave. The largest sum the present levels reach is 1 + 2 + 20 / 4 = 8, so the cap takes
    // effect only once levels, stages or waves are added.
    const int32_t count = std::min(1 + level + (stage + wave) / 4, int32_t(game::gameplay::WaveNode::kMaxItems));
    std::vector<std::string> enemies;
    // Starting at the wave's own number makes successive waves open with different kinds. Level 1,
    // stage 5, wave 2, all from 0, has 3 kinds and 1 + 1 + 7 / 4 = 3 enemies: the indexes 2, 0, 1,
    // so a turret, a raider and a charger.
    for (int32_t i = 0; i < count; ++i)
        enemies.emplace_back(kEnemyKinds[(i + wave) % kinds]);
    return enemies;
}

// Makes a managed string from UTF-8 text, as the fields of the scriptable objects cannot hold a
// std::string.
System::String* Text(const std::string& text)
{
    return System::String::NewUtf8(text.c_str());
}

// Stage names repeat from level to level, so the level's number, counted from 1, is what keeps the
// canvas names apart: level index 0 with "Stage3" gives the prefix, "1", the separator and
// "Stage3".
std::string StageCanvasName(const size_t level, const std::string& stage)
{
    return std::string(game::literals::StageAssetPrefix) + std::to_string(level + 1) +
           game::literals::StageAssetSeparator + stage;
}

// Stops at the first problem and prints it. The index counts from 0 while the messages count
// levels from 1, as the level names do.
bool CheckLevel(const LevelDescription& level, const size_t index)
{
    if (level.stages.empty())
    {
        std::fprintf(stderr, "Level %zu has no stages\n", index + 1);
        return false;
    }
    if (level.tier < 0 || level.tier > kHighestTier)
    {
        std::fprintf(stderr, "Level %zu has the tier %d, outside 0 to 2\n", index + 1, level.tier);
        return false;
    }
    // The rule also protects MakeAssets, which looks the prerequisites up in a list holding just
    // the levels made so far. It follows that the first level can have none.
    for (const int32_t prerequisite : level.prerequisites)
    {
        // Earlier levels only: the unlock rule can then never wait on itself.
        if (prerequisite < 0 || size_t(prerequisite) >= index)
        {
            std::fprintf(stderr, "Level %zu needs level %d first, which is not an earlier level\n", index + 1,
                         prerequisite + 1);
            return false;
        }
    }
    // Made anew for each level: two levels may both have a "Stage1", but one level may not have it
    // twice.
    std::set<std::string> names;
    for (const StageDescription& stage : level.stages)
    {
        if (stage.name.empty())
        {
            std::fprintf(stderr, "A stage of level %zu has no name\n", index + 1);
            return false;
        }
        // The second member of the result is false when the name was already in the set.
        if (!names.insert(stage.name).second)
        {
            std::fprintf(stderr, "Level %zu has two stages named '%s'\n", index + 1, stage.name.c_str());
            return false;
        }
        if (stage.difficulty < 0 || stage.difficulty > kHighestDifficulty)
        {
            std::fprintf(stderr, "The stage '%s' of level %zu has the difficulty %d, outside 0 to 2\n",
                         stage.name.c_str(), index + 1, stage.difficulty);
            return false;
        }
        if (stage.enemyLevel < 0 || stage.coinReward < 0)
        {
            std::fprintf(stderr, "The stage '%s' of level %zu has a negative enemy level or reward\n",
                         stage.name.c_str(), index + 1);
            return false;
        }
    }
    return true;
}

// Accepts the four known awards in any order, once each. Unknown, repeated and negative entries
// are refused as they come; names that were left out show up in the second loop.
bool CheckAwards(const std::vector<AwardDescription>& awards)
{
    std::set<std::string> given;
    for (const AwardDescription& award : awards)
    {
        bool known = false;
        for (const char* const name : kAwardNames)
            known = known || award.name == name;
        if (!known)
        {
            std::fprintf(stderr, "The award '%s' is none of the four the stage end knows\n", award.name.c_str());
            return false;
        }
        if (!given.insert(award.name).second)
        {
            std::fprintf(stderr, "The award '%s' is given twice\n", award.name.c_str());
            return false;
        }
        if (award.coins < 0)
        {
            std::fprintf(stderr, "The award '%s' has negative coins\n", award.name.c_str());
            return false;
        }
    }
    for (const char* const name : kAwardNames)
    {
        if (given.count(name) == 0)
        {
            std::fprintf(stderr, "The award '%s' is missing\n", name);
            return false;
        }
    }
    return true;
}

bool CheckGuides(const std::vector<GuideDescription>& guides)
{
    // The guide's random pick needs one at least.
    if (guides.empty())
    {
        std::fprintf(stderr, "The game has no guide\n");
        return false;
    }
    // Names have to differ because they become part of the guide's resource path and of the names
    // of its portrait and figure.
    std::set<std::string> names;
    for (const GuideDescription& guide : guides)
    {
        // An empty name is caught before the set is touched. Both cases share the message, which
        // then shows an empty pair of quotes.
        if (guide.name.empty() || !names.insert(guide.name).second)
        {
            std::fprintf(stderr, "A guide has no name or the name '%s' of another\n", guide.name.c_str());
            return false;
        }
    }
    return true;
}

// Fills the fields that come straight from the description. The caller adds the icons, and the
// waves are not stored here at all: they go into the stage's canvas. Some fields have general
// names: the intro text goes to ObjectSetting and the coin reward to IntSetting.
StageDefinition* MakeStage(const StageDescription& description)
{
    StageDefinition* const stage = DerozEngine::ScriptableObject::CreateInstance<StageDefinition>();
    stage->set_name(Text(description.name));
    stage->FloatSetting = description.floatSetting;
    stage->ObjectSetting = Text(description.introText);
    stage->EnemyLevel = description.enemyLevel;
    stage->Difficulty = description.difficulty;
    stage->IntSetting = description.coinReward;
    stage->DisplayName = Text(description.displayName);
    stage->Description = Text(description.description);
    return stage;
}
} // namespace

// Counts from 1, so the index 0 gives "Level1". The result is both the asset's name and the last
// part of its resource path.
std::string GameLevelName(const size_t index)
{
    return "Level" + std::to_string(index + 1);
}

GameContentDescription GetGameContent()
{
    GameContentDescription content;
    for (int32_t l = 0; l < kLevels; ++l)
    {
        LevelDescription level;
        level.tier = l;
        // Each level after the first needs the one before it, which makes a single chain and
        // satisfies the rule of earlier levels only.
        if (l > 0)
            level.prerequisites = {l - 1};
        for (int32_t s = 0; s < kStagesPerLevel; ++s)
        {
            StageDescription stage;
            stage.name = "Stage" + std::to_string(s + 1);
            stage.displayName = "Stage " + std::to_string(l + 1) + "-" + std::to_string(s + 1);
            stage.introText = s == 0 ? "A new sector: watch the formations." : "";
            stage.description = "Survive every wave.";
            stage.floatSetting = 1.0f + 0.25f * float(l);
            // Rises by one every four stages and by five with each level: 1 to 4 in the first, 6
            // to 9 in the second, 11 to 14 in the third.
            stage.enemyLevel = 1 + 5 * l + s / 4;
            // Six stages of difficulty 0, six of 1, and the last four of 2.
            stage.difficulty = s < 6 ? 0 : (s < 12 ? 1 : 2);
            // The ranges overlap: the first level pays 50 to 200 and the second 150 to 300, so a
            // new level's opening stage pays less than the last stage before it.
            stage.coinReward = 50 + 100 * l + 10 * s;
            // The last stage of a level leaves more time between its waves.
            if (s == kStagesPerLevel - 1)
                stage.waveDelay = 8.0f;
            // Three waves in the first three stages, one more for each three stages after that,
            // and 8 in the last one, where s is 15.
            const int32_t waves = 3 + s / 3;
            for (int32_t w = 0; w < waves; ++w)
            {
                WaveDescription wave;
                // Adding stage and level shifts the starting formation, so neighbouring stages do
                // not open alike. Wave 2 of stage 5 in level 1 takes (2 + 5 + 1) % 6 = 2.
                wave.formationId = (w + s + l) % kFormations;
                wave.waitForKills = w == waves - 1 ? 1 : 0;
                // The waves form a line, each naming the next by its index in the stage. The last
                // one keeps an empty list.
                if (w + 1 < waves)
                    wave.followers = {w + 1};
                // The last wave of a level's last stage holds the boss alone, with the variant
                // after the "@": "StageBoss@1" in the first level, "StageBoss@3" in the third.
                wave.enemies =
                    s == kStagesPerLevel - 1 && w == waves - 1
                        ? std::vector<std::string>{std::string(kStageBossPrefabName) + "@" + std::to_string(l + 1)}
                        : WaveEnemies(l, s, w);
                stage.waves.push_back(wave);
            }
            level.stages.push_back(stage);
        }
        content.levels.push_back(level);
    }
    content.awards = {{game::literals::FullHealthAwardName, "Untouched", 100},
                      {game::literals::HighHealthAwardName, "Barely scratched", 50},
                      {game::literals::EscapeAwardName, "Let them go", 10},
                      {game::literals::NoEscapeAwardName, "None escaped", 75}};
    content.guides = {{"Pilot", {"Keep moving!", "Watch the formations.", "Coins buy upgrades."}},
                      {"Engineer", {"Upgrade your weapon in the shop.", "Shields hold better when charged."}},
                      {"Captain", {"Every stage cleared brings us closer.", "Bosses guard the last stage."}}};
    return content;
}

// Levels come first, so awards and guides are looked at only when all levels pass. An empty list
// of levels is accepted, an empty list of guides is not.
bool GameContent::Check(const GameContentDescription& content)
{
    for (size_t l = 0; l < content.levels.size(); ++l)
    {
        if (!CheckLevel(content.levels[l], l))
            return false;
    }
    return CheckAwards(content.awards) && CheckGuides(content.guides);
}

// The check runs before anything is made, so refused content leaves m_File and both lists as they
// were. A failure further down returns false but keeps what was added by then.
bool GameContent::MakeAssets(const GameContentDescription& content)
{
    if (!Check(content))
        return false;
    // The scripts first: the objects made afterwards find theirs and store it.
    for (const auto& [nameSpace, className] :
         {std::pair{"Gameplay", "LevelDefinition"}, std::pair{"Framework", "StageDefinition"},
          std::pair{"Gameplay", "DisplayEntry"}, std::pair{"Framework", "GuideProfile"}})
    {
        if (m_File.AddScript(nameSpace, className, kGameAssembly, "game content") == nullptr)
            return false;
    }

    // One pair of icons is shared by all the stages of all the levels.
    DerozEngine::Sprite* const stageIcon = MakeIcon("StageIcon", ColorRGBA32(150, 150, 160, 255));
    DerozEngine::Sprite* const completedIcon = MakeIcon("StageCompletedIcon", ColorRGBA32(90, 210, 120, 255));
    if (stageIcon == nullptr || completedIcon == nullptr)
        return false;

    // Holds the levels in the order of the content, so a prerequisite's index can be used on it
    // directly.
    std::vector<LevelDefinition*> levels;
    for (size_t l = 0; l < content.levels.size(); ++l)
    {
        const LevelDescription& description = content.levels[l];
        LevelDefinition* const level = DerozEngine::ScriptableObject::CreateInstance<LevelDefinition>();
        const std::string name = GameLevelName(l);
        level->set_name(Text(name));
        level->tier = description.tier;
        level->needsSpecialUnlock = description.needsSpecialUnlock;
        // Counts from 0, unlike the name: "Level1" has the number 0.
        level->levelNumber = int32_t(l);
        m_File.AddAsset(level->GetInstanceID());
        m_Resources.emplace_back(std::string(game::literals::LevelDefinitionsPath) + "/" + name,
                                 level->GetInstanceID());

        auto* const stages = System::ArrayOf<StageDefinition*>::From(
            System::Array::New(StageDefinition::s_Class, intptr_t(description.stages.size())));
        for (size_t s = 0; s < description.stages.size(); ++s)
        {
            const StageDescription& stageDescription = description.stages[s];
            StageDefinition* const stage = MakeStage(stageDescription);
            stage->Icon = stageIcon;
            stage->CompletedIcon = completedIcon;
            // Put into the file but given no resource path: a stage is reached through its level's
            // array.
            m_File.AddAsset(stage->GetInstanceID());
            (*stages)[intptr_t(s)] = stage;

            StageCanvasDescription canvas;
            // The name is the link between the stage and its canvas, so it must be built by the
            // same rule wherever the canvas is loaded.
            canvas.resourceName = StageCanvasName(l, stageDescription.name);
            canvas.defaultWaveDelay = stageDescription.waveDelay;
            canvas.waves = stageDescription.waves;
            m_Canvases.push_back(std::move(canvas));
        }
        level->stages = stages;

        // A level without prerequisites gets an array of length 0, not a null field.
        auto* const prerequisites = System::ArrayOf<LevelDefinition*>::From(
            System::Array::New(LevelDefinition::s_Class, intptr_t(description.prerequisites.size())));
        for (size_t p = 0; p < description.prerequisites.size(); ++p)
            (*prerequisites)[intptr_t(p)] = levels[size_t(description.prerequisites[p])];
        level->prerequisites = prerequisites;
        // Comes after the prerequisites are resolved, so up to here the list holds earlier levels
        // only.
        levels.push_back(level);
    }

    for (const AwardDescription& description : content.awards)
    {
        DisplayEntry* const award = DerozEngine::ScriptableObject::CreateInstance<DisplayEntry>();
        award->set_name(Text(description.name));
        award->label = Text(description.label);
        award->amount = description.coins;
        award->icon = MakeIcon(("Award" + description.name).c_str(), ColorRGBA32(240, 200, 60, 255));
        m_File.AddAsset(award->GetInstanceID());
        m_Resources.emplace_back(std::string(game::literals::AwardsPath) + "/" + description.name,
                                 award->GetInstanceID());
    }

    // Each guide's portrait on a ground of its own colour, drawn large: the
    // message box shows it at a fifth of the screen's height.
    constexpr ColorRGBA32 kPortraitColours[] = {ColorRGBA32(70, 140, 230, 255), ColorRGBA32(230, 140, 50, 255),
                                                ColorRGBA32(90, 180, 110, 255)};
    // Twice the 32 pixels of the ordinary sprite textures.
    constexpr int kPortraitSide = 64;
    size_t guideIndex = 0;
    for (const GuideDescription& description : content.guides)
    {
        GuideProfile* const guide = DerozEngine::ScriptableObject::CreateInstance<GuideProfile>();
        guide->set_name(Text(description.name));
        auto* const lines = System::ArrayOf<System::String*>::From(
            System::Array::New(System::String::s_Class, intptr_t(description.lines.size())));
        for (size_t i = 0; i < description.lines.size(); ++i)
            (*lines)[intptr_t(i)] = Text(description.lines[i]);
        guide->lines = lines;
        // The colours go round: a fourth guide would get the first one's again.
        guide->portrait = MakeIcon(("Portrait" + description.name).c_str(),
                                   kPortraitColours[guideIndex++ % std::size(kPortraitColours)],
                                   GameArt::Shape::Portrait, kPortraitSide);
        // Made before the guide itself is registered, so a guide without a figure does not reach
        // the file or the resource list.
        guide->prefab = MakeGuideFigure(("Guide" + description.name).c_str());
        if (guide->prefab == nullptr)
            return false;
        // No voice clips, given as an array of length 0 so that code walking over the clips finds
        // an array and not null.
        guide->talkClips =
            System::ArrayOf<DerozEngine::AudioClip*>::From(System::Array::New(DerozEngine::AudioClip::s_Class, 0));
        m_File.AddAsset(guide->GetInstanceID());
        m_Resources.emplace_back(std::string(game::literals::GuideProfilesPath) + "/" + description.name,
                                 guide->GetInstanceID());
    }
    return true;
}

// The figure the menu's guide shows: a rect transform and an Animator playing
// the guide's talk and reaction states, with no script, so it loads with its
// profile.
DerozEngine::GameObject* GameContent::MakeGuideFigure(const char* name)
{
    Deroz::GameObject* const figure = static_cast<Deroz::GameObject*>(
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    ::UI::RectTransform* const rect = static_cast<::UI::RectTransform*>(
        Object::CreateByClassID(::UI::RectTransform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    // Reset puts the defaults in place, so it comes before the name and the components are set.
    figure->Reset();
    rect->Reset();
    figure->SetName(name);
    figure->AddComponentInternal(rect);
    // The game object first: destroying it takes its transform and animator along.
    m_File.AddAsset(figure->GetInstanceID());
    m_File.AddAsset(rect->GetInstanceID());
    // The controller is made of several assets; the callback registers them in the content file as
    // they are created. It captures this, which stays valid as the call ends before the function
    // does.
    AnimatorController* const controller =
        MakeRoleController(figure, GameGuideRole(), [this](Object& asset) { m_File.AddAsset(asset.GetInstanceID()); });
    if (controller == nullptr)
        return nullptr;
    Animator* const animator = static_cast<Animator*>(
        Object::CreateByClassID(Animator::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    animator->Reset();
    animator->SetController(controller);
    figure->AddComponentInternal(animator);
    m_File.AddAsset(animator->GetInstanceID());
    // Activated once the transform and the animator with its controller are attached, so
    // activation meets a complete object.
    figure->SetActive(true);
    // The profile's field is managed, so it needs the wrapper of the native figure.
    return static_cast<DerozEngine::GameObject*>(GetOrCreateScriptingWrapper(figure));
}

// Draws the shape into a square texture and wraps it in a sprite. Both go into the file, since the
// sprite refers to its texture; null comes back if either cannot be made.
DerozEngine::Sprite* GameContent::MakeIcon(const char* name, const ColorRGBA32 colour, const GameArt::Shape shape,
                                           const int side)
{
    // The leading colons pick the global function that takes finished pixels, not GameArt's
    // function of the same name, which chooses its shape from the name.
    Texture2D* const texture = ::MakeTexture(name, side, GameArt::Draw(shape, colour, side), kTexFilterBilinear);
    if (texture == nullptr)
        return nullptr;
    m_File.AddAsset(texture->GetInstanceID());
    Sprite* const sprite = MakeWholeTextureSprite(name, texture, float(side));
    if (sprite == nullptr)
        return nullptr;
    m_File.AddAsset(sprite->GetInstanceID());
    return static_cast<DerozEngine::Sprite*>(GetOrCreateScriptingWrapper(sprite));
}

void GameContent::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    // The content lives in a file of its own, so the writer first learns of that file as an
    // external and of the objects in it. The resource entries added below refer to those objects.
    m_File.MapInto(writer, writer.AddExternal(kContentFile));
    // Reads the list without changing it. The order is that of creation: levels, then awards, then
    // guides.
    for (const auto& [name, instanceID] : m_Resources)
        m_File.AddResource(manager, name.c_str(), instanceID);
}
