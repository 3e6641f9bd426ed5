// The game probe's scenery lines (DEROZ_GAME_PROBE_SCENERY=<every N game-scene
// frames>): the background's layers, the camera and the player's target, the
// pieces and how many were recycled, the parallax spawner's live objects, the
// edge chain, the quality-switched objects and the scene's object count; and
// a play state in the first level without a stage (DEROZ_GAME_PROBE_SCENERY_PLAY=<frame>).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "Game/Gameplay/Background/BackgroundLayer.h"
#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::GameObject;
using DerozEngine::Object;
using DerozEngine::Transform;

// The variable is read once and kept. Unset or non-numeric text gives 0, which LogScenery takes as
// logging switched off.
int32_t SceneryEvery()
{
    static const int32_t every = []
    {
        const char* const text = std::getenv("DEROZ_GAME_PROBE_SCENERY");
        return text != nullptr ? std::atoi(text) : 0;
    }();
    return every;
}

// Formats into a fixed buffer, so a result over 511 characters is cut there; LogLayers therefore
// builds its long line by appending several short results. The values go through C varargs: pass a
// std::string as c_str().
std::string Line(const char* format, auto... values)
{
    char line[512];
    std::snprintf(line, sizeof(line), format, values...);
    return line;
}

GameObject* FindNamed(const char* name)
{
    return GameObject::Find(System::String::NewUtf8(name));
}

// Returns 1 or 0 from the child's own active flag, and -1 when the parent or the child is absent,
// so the log tells a missing object from one switched off.
int32_t ActiveFlag(Transform* parent, const char* name)
{
    Transform* const child = Object::op_Implicit(parent) ? parent->Find(System::String::NewUtf8(name)) : nullptr;
    return Object::op_Implicit(child) ? (child->get_gameObject()->get_activeSelf() ? 1 : 0) : -1;
}

// Every piece's x by instance, kept from the last logged frame: a piece new
// since then, or one that jumped right by more than a unit, was recycled.
struct PieceTracker
{
    // Keyed by instance ID and replaced whole at each logged frame, so a piece that vanishes and
    // returns later counts as new.
    std::unordered_map<int32_t, float> lastX;
    // Fingerprint of the layer objects seen at the last logged frame. LogLayers compares positions
    // only while it is unchanged.
    int32_t layerSet = 0;
    // Running total that is never reset. Positions are sampled at logged frames only, so a piece
    // that wraps twice between two of them adds one.
    int64_t recycled = 0;
};

// Kept for the process, never destroyed: the engine's heap goes before the
// statics would.
PieceTracker& Tracker()
{
    static PieceTracker* const tracker = new PieceTracker();
    return *tracker;
}

// Totals over all the containers of one logged frame. maxOrder starts at 0, so sorting orders
// below zero never show.
struct PieceCounts
{
    int32_t pieces = 0;
    int32_t maxOrder = 0;
};

// Adds one container's direct children to the totals shared by all layers. A missing container
// adds nothing.
void VisitPieces(Transform* container, std::unordered_map<int32_t, float>& seen, PieceCounts& counts)
{
    if (!Object::op_Implicit(container))
        return;
    for (int32_t i = 0; i < container->get_childCount(); ++i)
    {
        Transform* const piece = container->GetChild(i);
        seen[piece->GetInstanceID()] = piece->get_position().x;
        ++counts.pieces;
        // Just one renderer stands for the piece; a piece without any still counts but leaves
        // maxOrder alone.
        DerozEngine::Renderer* const renderer = piece->GetComponentInChildren<DerozEngine::Renderer>();
        if (Object::op_Implicit(renderer) && renderer->get_sortingOrder() > counts.maxOrder)
            counts.maxOrder = renderer->get_sortingOrder();
    }
}

// Gathers every piece's x into a fresh map while naming the layers, then compares that map with
// the tracker's before replacing it. Without a scroller it returns early and leaves the tracker as
// it was.
void LogLayers()
{
    game::BackgroundScroller* const scroller = game::BackgroundScroller::Instance;
    if (!Object::op_Implicit(scroller))
    {
        WriteProbeLine("  scenery background none");
        return;
    }
    std::string line = Line("  scenery quality %d layers", game::GameSceneController::GetQualityLevel());
    std::unordered_map<int32_t, float> seen;
    PieceCounts counts;
    int32_t layers = 0;
    int32_t layerSet = 0;
    for (int32_t i = 0; scroller->layers != nullptr && i < scroller->layers->Length(); ++i)
    {
        GameObject* const layerObject = (*scroller->layers)[i];
        if (!Object::op_Implicit(layerObject))
            continue;
        // Counted before the component check: an object without a BackgroundLayer raises the layer
        // count but adds no name and no pieces.
        ++layers;
        // The order matters as well as the IDs: 5 then 7 gives 5 * 31 + 7 = 162, while 7 then 5
        // gives 222.
        layerSet = layerSet * 31 + layerObject->GetInstanceID();
        auto* const layer = layerObject->GetComponent<game::gameplay::BackgroundLayer>();
        if (!Object::op_Implicit(layer))
            continue;
        char name[64];
        ManagedStringToUtf8(layerObject->get_name(), name, sizeof(name));
        line += Line(" %s@%d", name, layer->get_Depth());
        for (GameObject* const container :
             {layer->containerKind0, layer->containerKind1, layer->containerKind2, layer->containerKind3})
        {
            if (Object::op_Implicit(container))
                VisitPieces(container->get_transform(), seen, counts);
        }
    }
    WriteProbeLine(Line("  scenery layers %d scroll %d factor %.2f", layers, scroller->get_ScrollEnabled() ? 1 : 0,
                        scroller->get_SpeedFactor())
                       .c_str());
    WriteProbeLine(line.c_str());

    PieceTracker& tracker = Tracker();
    // The first logged frame, or one after the layers changed, has nothing comparable to measure
    // against. It only stores positions; otherwise every piece would count as recycled.
    if (layerSet == tracker.layerSet && !tracker.lastX.empty())
    {
        for (const auto& [piece, x] : seen)
        {
            const auto last = tracker.lastX.find(piece);
            // A piece last seen at x -6.0 and now at 9.0 counts, one that went from 4.0 to 4.5
            // does not. The one-unit margin keeps small moves to the right out of the total.
            if (last == tracker.lastX.end() || x > last->second + 1.0f)
                ++tracker.recycled;
        }
    }
    // Stored only after the comparison above, which needs the previous frame's values.
    tracker.layerSet = layerSet;
    tracker.lastX = std::move(seen);
    WriteProbeLine(Line("  scenery pieces %d recycled %lld order max %d", counts.pieces,
                        static_cast<long long>(tracker.recycled), counts.maxOrder)
                       .c_str());
}

// Writes both positions on one line so they can be compared within the same frame: the run tests
// expect the camera near -0.25 of the target's x and -0.2 of its y, so a target of (1.95, 1.67)
// puts it near (-0.49, -0.33). Nothing is written if either object is missing.
void LogCameraAndTarget()
{
    DerozEngine::Camera* const camera = DerozEngine::Camera::get_main();
    game::PlayerInput* const input = Object::FindObjectOfType<game::PlayerInput>();
    if (!Object::op_Implicit(camera) || !Object::op_Implicit(input))
        return;
    const DerozEngine::Vector3 position = camera->get_transform()->get_position();
    const DerozEngine::Vector2 target = input->GetTargetPosition();
    WriteProbeLine(
        Line("  scenery camera (%.3f, %.3f) target (%.3f, %.3f)", position.x, position.y, target.x, target.y).c_str());
}

void LogSpawnerChainAndSwitches()
{
    if (game::gameplay::ParallaxSpawner* const spawner = game::gameplay::ParallaxSpawner::Instance;
        Object::op_Implicit(spawner))
    {
        std::string line = "  scenery spawner live";
        // One number per live list, in order; -1 marks a list that is null, as opposed to 0 for an
        // empty one.
        for (auto* const list :
             {spawner->active0, spawner->active1, spawner->active2, spawner->active3, spawner->active4})
            line += Line(" %d", list != nullptr ? list->get_Count() : -1);
        line += Line(" tiles %d", spawner->rows != nullptr ? static_cast<int32_t>(spawner->rows->Length()) : -1);
        WriteProbeLine(line.c_str());
    }
    else
        WriteProbeLine("  scenery spawner none");

    // Unlike the spawner, a missing chain leaves no line at all.
    if (GameObject* const chain = FindNamed("EdgeChain"); Object::op_Implicit(chain))
    {
        const DerozEngine::Vector3 at = chain->get_transform()->get_position();
        WriteProbeLine(Line("  scenery chain (%.2f, %.2f)", at.x, at.y).c_str());
    }
    GameObject* const decor = FindNamed("QualityDecor");
    // A null transform here makes both flags below read -1.
    Transform* const decorTransform = Object::op_Implicit(decor) ? decor->get_transform() : nullptr;
    WriteProbeLine(Line("  scenery quality objects low %d high %d", ActiveFlag(decorTransform, "LowDetail"),
                        ActiveFlag(decorTransform, "HighDetail"))
                       .c_str());
    WriteProbeLine(Line("  scenery overlay %s",
                        Object::op_Implicit(game::gameplay::ScreenOverlayFade::Instance) ? "awake" : "none")
                       .c_str());
}
// With DEROZ_GAME_PROBE_SCENERY_PLAY=<frame>, that game-scene frame enters
// the scene controller's play state with no stage current: the background
// and the scenery run for as long as the run lasts, no stage ends it.
void EnterPlayWithoutStage(const int32_t sceneFrame)
{
    static const int32_t frame = []
    {
        const char* const text = std::getenv("DEROZ_GAME_PROBE_SCENERY_PLAY");
        return text != nullptr ? std::atoi(text) : 0;
    }();
    game::GameSceneController* const controller = game::GameSceneController::Instance;
    // The frame must match exactly, so if the controller is absent on that frame, later frames do
    // not try again.
    if (frame <= 0 || sceneFrame != frame || !Object::op_Implicit(controller))
        return;
    if (game::ManagerBehaviour::Instance == nullptr)
    {
        game::ManagerBehaviour* const managers = Object::FindObjectOfType<game::ManagerBehaviour>();
        if (Object::op_Implicit(managers))
            managers->RegisterInstance();
    }
    // The first level current, for its palette, as the menu's level choice
    // leaves it.
    game::LevelManager* const levels = game::LevelManager::Instance;
    if (Object::op_Implicit(levels) && levels->get_Levels() != nullptr && levels->get_Levels()->get_Count() > 0)
        levels->CurrentLevel = levels->get_Levels()->get_Item(0);
    // No stage current: the one the scene's start selected would run its
    // waves and end the run.
    if (Object::op_Implicit(levels))
        levels->CurrentStage = nullptr;
    // Written before the remaining steps, so it shows that the switch was reached, not that it
    // finished. If one of them throws, LogScenery adds its failure line after this one.
    WriteProbeLine("  scenery play");
    // The menu the scene's start opened closes, as play begins.
    if (game::framework::GameUI* const ui = game::framework::GameUI::Instance;
        Object::op_Implicit(ui) && Object::op_Implicit(ui->menuRoot))
        ui->menuRoot->get_gameObject()->SetActive(false);
    // Comes last, so the state change finds the level chosen, the stage cleared and the menu
    // closed.
    controller->SetState(game::GameSceneController::kPlayingState);
}
} // namespace

// Entering play comes before the interval check, so it works on frames that are not logged and
// with logging off. The two try blocks are separate: a managed exception while entering play does
// not cost the frame its scenery lines.
void LogScenery(const int32_t sceneFrame)
{
    try
    {
        EnterPlayWithoutStage(sceneFrame);
    }
    catch (const AotExceptionWrapper&)
    {
        WriteProbeLine("  scenery play failed");
    }

    const int32_t every = SceneryEvery();
    // The first test also guards the remainder against division by zero. With 30, frames 30, 60
    // and 90 are logged, so play entered at frame 5 first shows at 30.
    if (every <= 0 || sceneFrame % every != 0)
        return;
    // A managed exception skips the rest of this frame's lines; those already written stay,
    // followed by the failure line.
    try
    {
        LogLayers();
        LogCameraAndTarget();
        LogSpawnerChainAndSwitches();
        auto* const objects = Object::FindObjectsOfType<GameObject>();
        WriteProbeLine(
            Line("  scenery objects %d", objects != nullptr ? static_cast<int32_t>(objects->Length()) : 0).c_str());
    }
    catch (const AotExceptionWrapper&)
    {
        WriteProbeLine("  scenery failed");
    }
}
} // namespace DerozGameRun
