/*
 * Turns stage descriptions into node graph assets: a canvas for each stage, a node with two ports
 * for each wave, and enemy definitions that refer to prefabs. MakeAssets checks every stage before
 * it makes anything, then adds the scripts, then creates and links the objects, collecting them in
 * m_File. WriteResourceFile writes that file and AddResourcesTo names its canvases as resources,
 * so both come after MakeAssets. The prefabs given to MakeAssets are kept by pointer and must live
 * until the file is written.
 */
#include "Tools/DataBuilder/StageCanvases.h"

#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameEnemyPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kGameAssembly = "DerozGame.dll";
// Waves connect through the wave node's own port type.
constexpr const char* kWavePortType = "Float";
constexpr float kWaveWidth = 200.0f;
constexpr float kWaveHeight = 150.0f;

using DerozGame::GraphCanvas;
using DerozGame::InputPort;
using DerozGame::OutputPort;
using DerozGame::PortSide;
using game::gameplay::WaveNode;

// An enemy's name: its prefab's, with "@v" for a boss definition of variant v.
struct EnemyName
{
    std::string prefab;
    // 0 for a name without a variant, otherwise 1 to 3.
    int32_t bossVariant = 0;
    bool valid = true;
};

// Splits at the first '@'. "Boss@2" gives the prefab "Boss" and variant 2; "Boss@", "Boss@4" and
// "Boss@12" are invalid and leave the variant at 0. The prefab is filled in either way.
EnemyName ParseEnemyName(const std::string& enemy)
{
    EnemyName parsed;
    // Without an '@' this is npos, and substr then takes the whole name.
    const size_t at = enemy.find('@');
    parsed.prefab = enemy.substr(0, at);
    if (at == std::string::npos)
        return parsed;
    const std::string variant = enemy.substr(at + 1);
    parsed.valid = variant.size() == 1 && variant[0] >= '1' && variant[0] <= '3';
    parsed.bossVariant = parsed.valid ? variant[0] - '0' : 0;
    return parsed;
}

// The names the game shows for its enemies (the boss intro's banner), by
// prefab; a boss's by its variant.
struct ShownName
{
    const char* prefab;
    // Indexed by variant, with slot 0 for a name without one. Slots left out of an initialiser are
    // null, which ShownNameOf relies on.
    const char* names[4];
};
const ShownName kShownNames[] = {
    {kStageBossPrefabName, {"Guardian", "Guardian", "Armoured Guardian", "Guardian Prime"}},
    {kSwarmBossPrefabName, {"Hive Mother", "Hive Mother", "Hive Queen", "Hive Empress"}},
    {kFrameworkBossPrefabName, {"Fortress", "Fortress", "Iron Fortress", "Black Fortress"}},
    {kArmedEnemyPrefabName, {"Raider"}},
    {kArmedChargerPrefabName, {"Charger"}},
    {kTurretPrefabName, {"Turret"}},
    {kFrameworkTurretPrefabName, {"Turret"}},
    {kSwarmNodePrefabName, {"Swarm"}},
    {kLatchingEnemyPrefabName, {"Leech"}},
};

// The shown name of the enemy; null where the game has none (its
// definition's name stands in).
const char* ShownNameOf(const EnemyName& enemy)
{
    for (const ShownName& shown : kShownNames)
    {
        // A variant with no name of its own falls back to slot 0, so an armed enemy given as
        // variant 2 is still "Raider". The index stays within the four slots because
        // ParseEnemyName yields only 0 to 3.
        if (enemy.prefab == shown.prefab)
            return shown.names[shown.names[enemy.bossVariant] != nullptr ? enemy.bossVariant : 0];
    }
    return nullptr;
}

// Prints the first fault found and returns false. The caller passes the same names set for every
// stage, which is how a repeated resource name is caught. MakeAssets leans on these checks and
// does not repeat them.
bool CheckStage(const StageCanvasDescription& stage, std::set<std::string>& names, const GamePrefabs* const prefabs)
{
    if (stage.resourceName.empty())
    {
        std::fprintf(stderr, "A stage canvas has no resource name\n");
        return false;
    }
    if (!names.insert(stage.resourceName).second)
    {
        std::fprintf(stderr, "The stage canvas '%s' is given twice\n", stage.resourceName.c_str());
        return false;
    }
    if (stage.waves.empty())
    {
        std::fprintf(stderr, "The stage canvas '%s' has no waves\n", stage.resourceName.c_str());
        return false;
    }
    // A negative delay means none was given: it skips the range check here, and MakeAssets then
    // leaves the canvas's own default alone.
    if (stage.defaultWaveDelay >= 0.0f &&
        (stage.defaultWaveDelay < GraphCanvas::kMinWaveDelay || stage.defaultWaveDelay > GraphCanvas::kMaxWaveDelay))
    {
        std::fprintf(stderr, "The stage canvas '%s' has the wave delay %g, outside %g to %g\n",
                     stage.resourceName.c_str(), stage.defaultWaveDelay, GraphCanvas::kMinWaveDelay,
                     GraphCanvas::kMaxWaveDelay);
        return false;
    }
    // A wave's input takes one connection: each wave follows one wave at most.
    std::vector<bool> fed(stage.waves.size(), false);
    for (size_t w = 0; w < stage.waves.size(); ++w)
    {
        for (const int32_t follower : stage.waves[w].followers)
        {
            // The sign is tested before the cast, as a negative index would turn into a huge
            // size_t.
            if (follower < 0 || size_t(follower) >= stage.waves.size())
            {
                std::fprintf(stderr, "Wave %zu of the stage canvas '%s' is followed by %d, which is not a wave\n", w,
                             stage.resourceName.c_str(), follower);
                return false;
            }
            // If waves 0 and 1 both list wave 2, the check fails at wave 1. One wave listing the
            // same follower twice fails too.
            if (fed[size_t(follower)])
            {
                std::fprintf(stderr, "Wave %d of the stage canvas '%s' follows two waves; a wave follows one\n",
                             follower, stage.resourceName.c_str());
                return false;
            }
            fed[size_t(follower)] = true;
        }
        const std::vector<std::string>& enemies = stage.waves[w].enemies;
        // Refused here so that a wave's items never grow past what the node holds.
        if (enemies.size() > size_t(WaveNode::kMaxItems))
        {
            std::fprintf(stderr, "Wave %zu of the stage canvas '%s' has %zu enemies; a wave holds %d\n", w,
                         stage.resourceName.c_str(), enemies.size(), WaveNode::kMaxItems);
            return false;
        }
        for (const std::string& enemy : enemies)
        {
            const EnemyName parsed = ParseEnemyName(enemy);
            if (!parsed.valid)
            {
                std::fprintf(stderr, "Wave %zu of the stage canvas '%s' spawns '%s': a boss variant is 1, 2 or 3\n", w,
                             stage.resourceName.c_str(), enemy.c_str());
                return false;
            }
            // No prefabs at all is accepted only for stages whose waves spawn nothing. Passing
            // this check is what allows definitionOf to dereference the result of Find.
            if (prefabs == nullptr || prefabs->Find(parsed.prefab.c_str()) == nullptr)
            {
                std::fprintf(stderr, "Wave %zu of the stage canvas '%s' spawns '%s', which is no prefab\n", w,
                             stage.resourceName.c_str(), enemy.c_str());
                return false;
            }
        }
    }
    return true;
}

// Adds the port to the node's common list only. The caller must also put it in the node's inputs
// or outputs and add it to the file.
template <class T>
T* MakePort(DerozGame::Node* node, const char* name, const PortSide side)
{
    // Built by hand: the editor's port creation loads knob images, which the
    // player draws and the builder has not.
    T* const port = DerozEngine::ScriptableObject::CreateInstance<T>();
    port->typeId = System::String::NewUtf8(kWavePortType);
    port->node = node;
    port->side = side;
    port->sidePosition = DerozGame::Port::kDefaultSidePosition;
    port->set_name(System::String::NewUtf8(name));
    node->ports->Add(port);
    return port;
}
} // namespace

// A stage that fails its check stops the build before any script or object is made. A script that
// cannot be added also returns false, by which time earlier scripts may already be in the file.
bool StageCanvases::MakeAssets(const std::vector<StageCanvasDescription>& stages, const GamePrefabs* const prefabs)
{
    // Shared by all stages, since the canvases' resource names must differ from one another.
    std::set<std::string> names;
    bool spawns = false;
    bool spawnsBosses = false;
    for (const StageCanvasDescription& stage : stages)
    {
        if (!CheckStage(stage, names, prefabs))
            return false;
        for (const WaveDescription& wave : stage.waves)
        {
            // These two flags decide which definition scripts are needed, so a build without
            // enemies adds neither.
            spawns = spawns || !wave.enemies.empty();
            for (const std::string& enemy : wave.enemies)
                spawnsBosses = spawnsBosses || ParseEnemyName(enemy).bossVariant != 0;
        }
    }
    m_Prefabs = prefabs;
    // The scripts first: the objects made afterwards find theirs and store it.
    for (const auto& [nameSpace, className] : {std::pair{"", "GraphCanvas"}, std::pair{"Gameplay", "WaveNode"},
                                               std::pair{"", "InputPort"}, std::pair{"", "OutputPort"}})
    {
        if (m_File.AddScript(nameSpace, className, kGameAssembly, "stage canvases") == nullptr)
            return false;
    }
    if (spawns && m_File.AddScript("Gameplay", "EnemyDefinition", kGameAssembly, "stage canvases") == nullptr)
        return false;
    // Needed besides the EnemyDefinition script, and only when some name carries a variant.
    if (spawnsBosses && m_File.AddScript("Gameplay", "BossDefinition", kGameAssembly, "stage canvases") == nullptr)
        return false;

    // One definition per enemy name, shared by every wave that spawns it.
    std::map<std::string, game::gameplay::EnemyDefinition*> definitions;
    const auto definitionOf = [&](const std::string& enemy)
    {
        // The reference is into the map: a new name starts as null, and assigning to it below
        // stores the definition for later waves. The key is the full name, so "Boss@1" and
        // "Boss@2" get a definition each while sharing one prefab.
        game::gameplay::EnemyDefinition*& definition = definitions[enemy];
        if (definition == nullptr)
        {
            const EnemyName parsed = ParseEnemyName(enemy);
            // A boss prefab named without a variant takes the other branch and gets a plain
            // EnemyDefinition.
            if (parsed.bossVariant != 0)
            {
                auto* const boss = DerozEngine::ScriptableObject::CreateInstance<game::gameplay::BossDefinition>();
                boss->bossVariant = parsed.bossVariant;
                definition = boss;
            }
            else
            {
                definition = DerozEngine::ScriptableObject::CreateInstance<game::gameplay::EnemyDefinition>();
            }
            definition->set_name(System::String::NewUtf8(enemy.c_str()));
            // Without a shown name displayName is left as created.
            if (const char* const shown = ShownNameOf(parsed))
                definition->displayName = System::String::NewUtf8(shown);
            definition->prefab = GamePrefabs::Managed<DerozEngine::GameObject>(*prefabs->Find(parsed.prefab.c_str()));
            m_File.AddAsset(definition->GetInstanceID());
        }
        return definition;
    };

    for (const StageCanvasDescription& stage : stages)
    {
        GraphCanvas* const canvas = DerozEngine::ScriptableObject::CreateInstance<GraphCanvas>();
        canvas->set_name(System::String::NewUtf8(stage.resourceName.c_str()));
        if (stage.defaultWaveDelay >= 0.0f)
            canvas->set_DefaultWaveDelay(stage.defaultWaveDelay);
        m_File.AddAsset(canvas->GetInstanceID());
        // Only the canvases are recorded by name; AddResourcesTo later pairs each name with its
        // instance ID.
        m_Canvases.emplace_back(stage.resourceName, canvas->GetInstanceID());

        // Kept in the order of stage.waves, so that a follower's number indexes it directly.
        std::vector<WaveNode*> waves;
        for (size_t w = 0; w < stage.waves.size(); ++w)
        {
            const WaveDescription& description = stage.waves[w];
            WaveNode* const wave = DerozEngine::ScriptableObject::CreateInstance<WaveNode>();
            wave->set_name(System::String::NewUtf8("Wave"));
            // Lays the waves out in a row with a gap of 50 between them: wave 2 starts at x = 500.
            wave->rect = DerozEngine::Rect(float(w) * (kWaveWidth + 50.0f), 0.0f, kWaveWidth, kWaveHeight);
            wave->formationId = description.formationId;
            wave->waitForKills = description.waitForKills;
            wave->delay = description.delay;
            // An enemy listed twice in a wave adds the same definition twice, so the count of
            // spawns is kept.
            for (const std::string& enemy : description.enemies)
                wave->items->Add(definitionOf(enemy));
            m_File.AddAsset(wave->GetInstanceID());
            // MakePort has already put the port in the node's common list; this adds it to the
            // inputs as well, where the linking below looks for it.
            InputPort* const input = MakePort<InputPort>(wave, "Previous", PortSide::Left);
            wave->inputs->Add(input);
            m_File.AddAsset(input->GetInstanceID());
            OutputPort* const output = MakePort<OutputPort>(wave, "Next", PortSide::Right);
            wave->outputs->Add(output);
            m_File.AddAsset(output->GetInstanceID());
            canvas->nodes->Add(wave);
            waves.push_back(wave);
        }
        // A second pass, because a wave may be followed by one that comes later in the list and
        // did not exist while the first pass was running.
        for (size_t w = 0; w < stage.waves.size(); ++w)
        {
            OutputPort* const output = waves[w]->outputs->get_Item(0);
            for (const int32_t follower : stage.waves[w].followers)
            {
                InputPort* const input = waves[size_t(follower)]->inputs->get_Item(0);
                // The link is stored at both ends and the two must agree. An input holds a single
                // connection while an output holds a list: if waves 1 and 2 follow wave 0, its
                // output lists both inputs, and each of those points back to it.
                input->connection = output;
                output->connections->Add(input);
            }
        }
        // The first wave described starts the stage, whatever the links say. CheckStage has
        // refused stages without waves, so front() has an element.
        canvas->set_StartNode(waves.front());
    }
    return true;
}

// Writes everything MakeAssets collected. The callback maps the prefabs into the writer because
// the enemy definitions refer to prefab objects that are not added to m_File. The pointer may be
// null when no wave spawns anything, and then there is nothing to map.
bool StageCanvases::WriteResourceFile(const char* const folder) const
{
    return m_File.Write(folder, kResourceFile,
                        [this](SerializedFileWriter& writer)
                        {
                            if (m_Prefabs != nullptr)
                                m_Prefabs->MapInto(writer);
                        });
}

// The writer here is the one that holds the resource manager, not the one for the canvases' own
// file.
void StageCanvases::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    // The external file is added first because MapInto needs its index, and the objects are mapped
    // before the manager is given entries for them.
    m_File.MapInto(writer, writer.AddExternal(kResourceFile));
    // Nodes, ports and definitions get no resource name; they are reached through the canvas that
    // refers to them.
    for (const auto& [name, instanceID] : m_Canvases)
        m_File.AddResource(manager, name.c_str(), instanceID);
}
