/*
 * Turns tables of animated roles into animation assets: every state of a role becomes a clip, and
 * the clips and triggers of a role become one animator controller. AddAnimatedPrefabs drives the
 * work: it makes the shared state script, then a controller per rig, stored by name for
 * GameRigController, then finds each role's object in the prefabs and gives it an Animator.
 * DescribeClip turns a table entry into curves and bindings, and MakeRoleController gathers the
 * results and hands each asset to a keep callback. The rig map and the state script are file-level
 * state, so rig lookups give null until AddAnimatedPrefabs has filled the map.
 */
#include "Tools/DataBuilder/GameAnimation.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "Game/Gameplay/Actors/ChargerEnemy.h"
#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/DestroyOnState.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tools/AnimationData/AnimationAssets.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameContent.h"
#include "Tools/DataBuilder/GameDecorPrefabs.h"
#include "Tools/DataBuilder/GameEnemyPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameStagePrefabs.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
constexpr float kPulseScale = 1.2f;
// Added to the local y position, so it is a height in the parent's space, not a factor like the
// pulse.
constexpr float kOffsetHeight = 0.2f;
// The finish's clip, whose end opens the level-end panel.
constexpr float kFinishClipSeconds = 1.0f;
// Called at the end of the finish's only clip, so at 1.0 seconds after that clip starts.
constexpr const char* kFinishOpenEvent = "Open";
// The game object's active flag, by the name its binding hashes.
constexpr const char* kActiveFlagAttribute = "m_IsActive";
// The enemy intro's banner shows for the intro's length.
constexpr float kEnemyBannerSeconds = 2.5f;
// The carrier's flight to the point it drops the player at.
constexpr float kCarrierFlightSeconds = 3.0f;

// The transform at the path under the root; the root for no path, null when missing.
Transform* FindUnder(Transform* const root, const char* const child)
{
    if (child == nullptr || root == nullptr)
        return root;
    // Walks down one path segment per turn. For "A/B": begin 0 and end 1 give "A", begin 2 and end
    // 3 give "B", then begin is 4, past the size of 3, and the loop stops.
    Transform* found = root;
    const std::string path = child;
    for (size_t begin = 0; found != nullptr && begin <= path.size();)
    {
        // Without a further slash find returns npos, which the minimum turns into the end of the
        // string.
        const size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        Transform* next = nullptr;
        // Looks at direct children only and stops at the first match, so among siblings of the
        // same name the lowest index wins.
        for (size_t i = 0; i < found->GetChildrenCount() && next == nullptr; ++i)
        {
            if (name == found->GetChild(i)->GetName())
                next = found->GetChild(i);
        }
        // A segment without a match leaves null here, which ends the loop and becomes the result.
        found = next;
        begin = end + 1;
    }
    return found;
}

// Three streamed curves through the keys at the start, half the length and the end.
void AddKeys(ClipBuilder& curves, const Vector3f& start, const Vector3f& middle, const Vector3f& end,
             const float length)
{
    // One curve per axis, in x, y, z order. The callers add a single vector binding for the three,
    // so neither the count nor the order can change alone.
    for (int axis = 0; axis < 3; ++axis)
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, start[axis]));
        curve.AddKey(Keyframe(0.5f * length, middle[axis]));
        curve.AddKey(Keyframe(length, end[axis]));
        curves.AddStreamed(curve);
    }
}

// From rest to the peak at half the length and back.
void AddBump(ClipBuilder& curves, const Vector3f& rest, const Vector3f& peak, const float length)
{
    // The same value at both ends makes the clip finish where it began, so the object does not
    // jump when the state is left at its end.
    AddKeys(curves, rest, peak, rest, length);
}

// Used in the printed failures only: "prefab/object", or the prefab alone when the role sits on
// the root.
std::string RoleName(const AnimatedRole& role)
{
    return role.object != nullptr ? std::string(role.prefab) + "/" + role.object : std::string(role.prefab);
}

// The state's clip; a rig (no object) holds only.
bool DescribeClip(Deroz::GameObject* const object, const AnimatedRole& role, const AnimatedState& state,
                  const bool loop, AnimationClipDescription& clip)
{
    // The object's own name comes first, so the states of a child named "Turret" give
    // "TurretIdle", "TurretDeploy" and "TurretShoot"; a rig has no object and uses its table name,
    // as in "GameUIShowHud".
    clip.name = std::string(object != nullptr ? object->GetName() : role.prefab) + state.name;
    clip.length = state.length;
    clip.loop = loop;
    // The event sits exactly at the clip's length, so it is called when the state has played to
    // its end, not when it is entered.
    if (state.endEvent != nullptr)
    {
        AnimationEvent event;
        event.time = state.length;
        event.functionName = state.endEvent;
        clip.events.push_back(event);
    }
    // Curves and bindings are appended in step: three curves for a position, one for an active
    // flag, then the binding for them. A binding holds no curve index here, so only this order
    // ties it to its curves; keep each pair together when adding a kind.
    for (const AnimatedMove& move : state.moves)
    {
        AddKeys(clip.curves, move.start, move.middle, move.end, state.length);
        GenericBinding binding;
        // The child is bound by the hash of its path and not looked up, which is why a rig can be
        // described without an object. A misspelt path therefore raises no failure here.
        binding.path = zivizad::NameID(move.child);
        binding.classID = Transform::kClassID;
        binding.attribute = kTransformPositionAttribute;
        clip.bindings.push_back(binding);
    }
    for (const AnimatedActive& active : state.actives)
    {
        AnimationCurve curve;
        // The flag is a number on the curve, 1 for active and 0 for not. Equal keys at both ends
        // hold it for the whole state.
        curve.AddKey(Keyframe(0.0f, active.active ? 1.0f : 0.0f));
        curve.AddKey(Keyframe(state.length, active.active ? 1.0f : 0.0f));
        clip.curves.AddStreamed(curve);
        GenericBinding binding;
        binding.path = zivizad::NameID(active.child);
        binding.classID = Deroz::GameObject::kClassID;
        // The active flag is bound by the hash of its property name, where the transform uses
        // fixed attribute values.
        binding.attribute = zivizad::NameID(kActiveFlagAttribute);
        clip.bindings.push_back(binding);
    }
    // Leaving here is what lets a rig through with a null object. Pulse and Offset need an object
    // to read the rest pose from, so a rig state using either ends in the failure below.
    if (state.motion == AnimatedMotion::Hold)
        return true;
    Transform* const moved = object != nullptr ? FindUnder(object->QueryComponent<Transform>(), state.child) : nullptr;
    if (moved == nullptr)
    {
        std::fprintf(stderr, "The animated role '%s' names no child '%s' to move\n", RoleName(role).c_str(),
                     state.child != nullptr ? state.child : "");
        return false;
    }
    GenericBinding binding;
    // Path 0 stands for the animated object itself, matching FindUnder, which returns the root for
    // a null child.
    binding.path = state.child != nullptr ? zivizad::NameID(state.child) : 0;
    binding.classID = Transform::kClassID;
    if (state.motion == AnimatedMotion::Pulse)
    {
        // The peak is relative to the scale the object has now, so it must have its final scale
        // before the role is made: a scale of 2 peaks at 2.4 and returns to 2.
        const Vector3f rest = moved->GetLocalScale();
        AddBump(clip.curves, rest, rest * kPulseScale, state.length);
        binding.attribute = kTransformScaleAttribute;
    }
    else
    {
        // Likewise the current position is baked into the clip: a child at y 1.0 rises to 1.2 and
        // comes back. Moving it afterwards would leave the clip pulling it to the old place.
        const Vector3f rest = moved->GetLocalPosition();
        AddBump(clip.curves, rest, rest + Vector3f(0.0f, kOffsetHeight, 0.0f), state.length);
        binding.attribute = kTransformPositionAttribute;
    }
    clip.bindings.push_back(binding);
    return true;
}
} // namespace

namespace
{
// Gives one look of the shooter its own Animator role. The look indexes kVariantShooterLooks and
// must be in its range; the table below uses 0 to 2.
AnimatedRole VariantLookRole(const int look)
{
    return {kVariantShooterPrefabName,
            kVariantShooterLooks[look],
            {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
             {"Shoot", game::gameplay::VariantShooter::kShotTrigger, AnimatedMotion::Pulse, 0.15f}}};
}
} // namespace

// The table is built on the first call and the same one is returned after that. In each role the
// first state is the default, so the order of states matters. A prefab may appear several times
// with different children: the stage boss has three roles and so three Animators. The entries are
// positional, which is why a state that sets only a late flag spells out the nulls and empty lists
// before it.
const std::vector<AnimatedRole>& GameAnimatedRoles()
{
    static const std::vector<AnimatedRole> roles = {
        // Its mover: the boss's speed calls slow it at its last threshold.
        {kFrameworkBossPrefabName, nullptr, {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}}},
        {kTargetStrikePrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}, {"Strike", "Strike", AnimatedMotion::Pulse, 0.25f}}},
        // The stage boss's body reacts to hits, rushes and calms down; its parts deploy,
        // shoot and launch; the claw grabs.
        {kStageBossPrefabName,
         "BodyPalette1",
         {{"Idle", "Idle", AnimatedMotion::Hold, 1.0f},
          {"ReactA", "ReactA", AnimatedMotion::Pulse, 0.2f},
          {"ReactB", "ReactB", AnimatedMotion::Pulse, 0.2f},
          {"Rush", "Rush", AnimatedMotion::Pulse, 0.4f}}},
        {kStageBossPrefabName,
         "Turret",
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Deploy", "Deploy", AnimatedMotion::Offset, 0.3f},
          {"Shoot", "Shoot", AnimatedMotion::Pulse, 0.15f}}},
        {kStageBossPrefabName,
         "Pod",
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}, {"Launch", "Launch", AnimatedMotion::Offset, 0.3f}}},
        // The charger's pause: its gun hangs on the body, so the state moves nothing.
        {kArmedChargerPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Fire", "Fire", AnimatedMotion::Hold, game::gameplay::ChargerEnemy::kPauseSeconds}}},
        // Each look of the variant shooter plays its accepted shots.
        VariantLookRole(0),
        VariantLookRole(1),
        VariantLookRole(2),
        // The finish that flies in on a won run plays once when it arrives.
        {kLevelEndPrefabName,
         nullptr,
         {{"Open", nullptr, AnimatedMotion::Hold, kFinishClipSeconds, nullptr, kFinishOpenEvent}},
         true,
         true},
        {kClawArmPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}, {"Grab", "Grab", AnimatedMotion::Pulse, 0.3f}}},
        // The chain's arrival at the edge it drifts from.
        {kEdgeChainPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Arrived", game::literals::ChainArrivedTrigger, AnimatedMotion::Hold, 0.5f}}},
        // The turret's shots; its barrel turns as it aims, so the state moves nothing.
        {kTurretPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}, {"Fire", "Fire", AnimatedMotion::Hold, 0.2f}}},
        // The heavy shot's hit, played while it waits to go back to its pool.
        {kBulletPrefabNames[1],
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Hit", game::literals::HeavyHitTrigger, AnimatedMotion::Hold, 0.5f}}},
        {kPlayerBulletPrefabNames[1],
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Hit", game::literals::HeavyHitTrigger, AnimatedMotion::Hold, 0.5f}}},
        // The swarm boss's waves; the aura on or off until switched again; the
        // attractor's stop, for good.
        {kSwarmBossPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Wave", game::gameplay::SwarmBoss::kWaveTrigger, AnimatedMotion::Hold, 0.5f},
          {game::literals::AttackStateName, game::literals::FireTriggerName, AnimatedMotion::Hold,
           kSwarmAttackSeconds}}},
        // The burst a broken ring node leaves swells once, and leaving it removes it.
        {kSwarmNodeBurstPrefabName,
         nullptr,
         {{"Burst", nullptr, AnimatedMotion::Pulse, kSwarmNodeBurstSeconds, nullptr, nullptr, {}, {}, false, true},
          {"Gone", nullptr, AnimatedMotion::Hold, 1.0f, nullptr, nullptr, {}, {}, true}},
         true,
         false,
         true},
        {kDamageAuraPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"On", game::gameplay::DamageAura::kOnTrigger, AnimatedMotion::Hold, 1.0f, nullptr, nullptr, {}, {}, true},
          {"Off",
           game::gameplay::DamageAura::kOffTrigger,
           AnimatedMotion::Hold,
           1.0f,
           nullptr,
           nullptr,
           {},
           {},
           true}}},
        {kAttractorPrefabName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Stop",
           game::gameplay::Attractor::kStopTrigger,
           AnimatedMotion::Hold,
           1.0f,
           nullptr,
           nullptr,
           {},
           {},
           true}}},
    };
    return roles;
}

// Kept apart from GameAnimatedRoles, so AddAnimatedPrefabs does not search the prefabs for this
// name. Every state holds, so the figure needs no particular children.
const AnimatedRole& GameGuideRole()
{
    static const AnimatedRole role = {"GuideFigure",
                                      nullptr,
                                      {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
                                       {"Talk1", "Talk1", AnimatedMotion::Hold, 0.5f},
                                       {"Talk2", "Talk2", AnimatedMotion::Hold, 0.5f},
                                       {"Talk3", "Talk3", AnimatedMotion::Hold, 0.5f},
                                       {"ReactA", "ReactA", AnimatedMotion::Hold, 0.4f},
                                       {"ReactB", "ReactB", AnimatedMotion::Hold, 0.4f}}};
    return role;
}

namespace
{
// Keyed by the rig's prefab field. The controllers are not owned here: they were handed to the
// prefabs' Keep, and the map only points at them.
std::map<std::string, AnimatorController*> s_RigControllers;

// This and the next name are paths under the rig's object, bound by hash, so the scene's children
// must be named exactly so.
constexpr const char* kBubbleLine = game::literals::ui::GuideBubbleText;
constexpr const char* kBubbleBack = "GuideBubbleBack";

// The level map: a state per level of the game's content, entered on "Show" and the
// level's name.
AnimatedRole LevelMapRig()
{
    // The states keep bare pointers into these strings, so the list is static: a local one would
    // leave every level state with a dangling name. It is complete before the first c_str is
    // taken, so growth cannot move the strings. The levels are read once, on the first call;
    // levels added to the content later get no state.
    static const std::vector<std::string> triggers = []
    {
        std::vector<std::string> names;
        for (size_t level = 0; level < GetGameContent().levels.size(); ++level)
            names.push_back(std::string(game::literals::menu::LevelTriggerPrefix) + GameLevelName(level));
        return names;
    }();
    AnimatedRole rig = {kLevelMapRigName, nullptr, {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f}}};
    // State and trigger share one string, so firing the trigger of a level enters the state of the
    // same name.
    for (const std::string& trigger : triggers)
        rig.states.push_back({trigger.c_str(), trigger.c_str(), AnimatedMotion::Hold, 0.5f});
    return rig;
}

// The state script destroying the animated object, one asset for every controller.
MonoBehaviour* s_DestroyOnState = nullptr;

// Binds the general version below to the prefab file and the shared state script. The script is
// null until AddAnimatedPrefabs has made it, so a role with a state that destroys on exit fails
// before then.
AnimatorController* MakeRoleController(GamePrefabs& prefabs, Deroz::GameObject* const object, const AnimatedRole& role)
{
    return MakeRoleController(
        object, role, [&prefabs](Object& asset) { prefabs.Keep(&asset); }, s_DestroyOnState);
}
} // namespace

// Every state adds exactly one clip and one controller state, so a single index serves as the
// number of both and as the target of the trigger. A failure returns null at once, but assets
// already handed to keep stay with it.
AnimatorController* MakeRoleController(Deroz::GameObject* const object, const AnimatedRole& role,
                                       const std::function<void(Object&)>& keep, MonoBehaviour* const destroyOnState)
{
    AnimatorControllerDescription controller;
    controller.name = object != nullptr ? std::string(object->GetName()) : std::string(role.prefab);
    for (const AnimatedState& state : role.states)
    {
        // Compares addresses, so the loop variable must stay a reference; a copy would never equal
        // the first element and no state would be the default.
        const bool isDefault = &state == &role.states.front();
        AnimationClipDescription clip;
        // Only the default state's clip loops, and not even that one when the role plays once.
        if (!DescribeClip(object, role, state, isDefault && !role.once, clip))
            return nullptr;
        AnimationClip* const asset = MakeAnimationClip(clip);
        if (asset == nullptr)
        {
            std::fprintf(stderr, "The clip '%s' cannot be made\n", clip.name.c_str());
            return nullptr;
        }
        // Handed over before anything else can fail, so the clip has an owner on every later
        // return.
        keep(*asset);
        const uint32_t index = static_cast<uint32_t>(controller.clips.size());
        controller.clips.push_back(asset);
        // For an ordinary role the three flags are true, false, false on the default and all false
        // on the others. For the node burst, which plays once and moves on, they are false, true,
        // true on "Burst" and true, false, false on "Gone", which stays.
        controller.states.push_back({state.name,
                                     index,
                                     (isDefault && !role.once) || state.stays,
                                     isDefault && role.once,
                                     isDefault && role.movesOn,
                                     {}});
        if (state.destroysOnExit)
        {
            // Checked only when a state needs the script, so roles without such a state can be
            // made with none.
            if (destroyOnState == nullptr)
            {
                std::fprintf(stderr, "The animated role '%s' has no state script for '%s'\n", RoleName(role).c_str(),
                             state.name);
                return nullptr;
            }
            // The same script asset is shared by every state that asks for it; no copy is made per
            // state.
            controller.states.back().behaviours.push_back(destroyOnState);
        }
        // A state without a trigger gets no entry: the default is entered by itself, and the
        // burst's "Gone" is reached only by moving on.
        if (state.trigger != nullptr)
            controller.triggers.push_back({state.trigger, index});
    }
    // Made last, since its description points at the finished clips.
    AnimatorController* const asset = MakeAnimatorController(controller);
    if (asset == nullptr)
        std::fprintf(stderr, "The controller of '%s' cannot be made\n", RoleName(role).c_str());
    else
        keep(*asset);
    return asset;
}

// Every state here holds, because a rig has no object whose rest pose could be read; what moves or
// shows does so through the lists of moves and actives. The first call also builds the level map
// rig, so the game's content must be ready by then.
const std::vector<AnimatedRole>& GameAnimatedRigs()
{
    static const std::vector<AnimatedRole> rigs = {
        // The tutorial's cut-scene: its end finishes the tutorial.
        {kCutSceneRigName,
         nullptr,
         {{"CutScene", nullptr, AnimatedMotion::Hold, game::TutorialController::kCutSceneSeconds, nullptr,
           game::TutorialCutSceneEnd::kEndEvent}},
         true},
        // The intro: its camera pulls back while its actor rises and settles.
        {kIntroRigName,
         nullptr,
         {{"Intro",
           nullptr,
           AnimatedMotion::Hold,
           kIntroRigSeconds,
           nullptr,
           nullptr,
           {{kIntroRigCamera, kIntroCameraKeys[0], kIntroCameraKeys[1], kIntroCameraKeys[2]},
            {kIntroRigActor, kIntroActorKeys[0], kIntroActorKeys[1], kIntroActorKeys[2]}}}},
         true},
        // The HUD's showing keeps time only.
        {kHudRigName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"ShowHud", game::literals::HudShowTrigger, AnimatedMotion::Hold, 0.5f}}},
        // The guide's bubble: its line and the bubble behind it shown or
        // hidden until the other trigger.
        {kGuideBubbleRigName,
         nullptr,
         {{"Idle",
           nullptr,
           AnimatedMotion::Hold,
           1.0f,
           nullptr,
           nullptr,
           {},
           {{kBubbleBack, true}, {kBubbleLine, true}}},
          {"ShowBubble",
           game::literals::menu::BubbleShowTrigger,
           AnimatedMotion::Hold,
           0.25f,
           nullptr,
           nullptr,
           {},
           {{kBubbleBack, true}, {kBubbleLine, true}},
           true},
          {"HideBubble",
           game::literals::menu::BubbleHideTrigger,
           AnimatedMotion::Hold,
           0.25f,
           nullptr,
           nullptr,
           {},
           {{kBubbleBack, false}, {kBubbleLine, false}},
           true}}},
        LevelMapRig(),
        // The carrier's flight in and its drop of the player.
        {kCarrierRigName,
         nullptr,
         {{"Idle", nullptr, AnimatedMotion::Hold, 1.0f},
          {"Intro", game::literals::CarrierIntroTrigger, AnimatedMotion::Hold, kCarrierFlightSeconds},
          {"Drop", game::literals::CarrierDropTrigger, AnimatedMotion::Hold, 0.5f}}},
        // The banner plays once each time the intro shows it.
        {kEnemyBannerRigName, nullptr, {{"Banner", nullptr, AnimatedMotion::Hold, kEnemyBannerSeconds}}, true},
    };
    return rigs;
}

// The name becomes a std::string for the lookup and so must not be null.
AnimatorController* GameRigController(const char* const name)
{
    // Uses find rather than the index operator, which would add an empty entry for an unknown
    // name.
    const auto found = s_RigControllers.find(name);
    return found != s_RigControllers.end() ? found->second : nullptr;
}

// The controller comes first, so a failed role leaves the object without an Animator instead of
// with an empty one.
bool AnimateRole(GamePrefabs& prefabs, Deroz::GameObject& object, const AnimatedRole& role)
{
    AnimatorController* const controller = MakeRoleController(prefabs, &object, role);
    if (controller == nullptr)
        return false;
    Animator& animator = prefabs.Add<Animator>(object);
    animator.SetController(controller);
    // For the level end this keeps its one clip, and the event at its end, from running before the
    // game enables the Animator.
    if (role.startsDisabled)
        animator.SetEnabled(false);
    return true;
}

// The order matters: the state script, then the rigs, then the roles on prefabs. It stops at the
// first failure, and whatever was added before that stays in the prefabs.
bool AddAnimatedPrefabs(GamePrefabs& prefabs)
{
    // Drops the controllers of an earlier run, so a lookup cannot return one of those if this run
    // fails.
    s_RigControllers.clear();
    // Needed before any role is made, since MakeRoleController refuses the node burst without it.
    s_DestroyOnState = prefabs.MakeScriptAsset<game::gameplay::DestroyOnState>("DestroyOnState");
    if (s_DestroyOnState == nullptr)
        return false;
    for (const AnimatedRole& rig : GameAnimatedRigs())
    {
        // The null object marks a rig: its assets are named from the table and its children are
        // bound by path alone.
        AnimatorController* const controller = MakeRoleController(prefabs, nullptr, rig);
        if (controller == nullptr)
            return false;
        s_RigControllers[rig.prefab] = controller;
    }
    for (const AnimatedRole& role : GameAnimatedRoles())
    {
        // The prefab is searched by name, then the child under it, so both must have been made
        // earlier.
        Deroz::GameObject* const prefab = prefabs.Find(role.prefab);
        Transform* const carrier =
            prefab != nullptr ? FindUnder(prefab->QueryComponent<Transform>(), role.object) : nullptr;
        // Covers a missing prefab as well as a missing child; the message shows the whole path in
        // either case.
        if (carrier == nullptr)
        {
            std::fprintf(stderr, "The animated role '%s' names no object of the prefabs\n", RoleName(role).c_str());
            return false;
        }
        if (!AnimateRole(prefabs, carrier->GetGameObject(), role))
            return false;
    }
    return true;
}
