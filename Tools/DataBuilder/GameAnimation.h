#pragma once

#include <functional>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class AnimatorController;
class GamePrefabs;
class MonoBehaviour;
class Object;
namespace Deroz
{
class GameObject;
} // namespace Deroz

// What one state of an animated role moves over its length.
enum class AnimatedMotion
{
    Hold,  // nothing: the state only keeps time
    Pulse, // the object's (or child's) scale up by a fifth and back
    Offset // its local position up by a fifth of a unit and back
};

// A child's local position over a state: its keys at the start, the middle and the end.
struct AnimatedMove
{
    const char* child;
    Vector3f start;
    Vector3f middle;
    Vector3f end;
};

// A child's active flag held over a state (a path under the object).
struct AnimatedActive
{
    const char* child;
    bool active;
};

struct AnimatedState
{
    const char* name;
    // The trigger the game fires to enter the state; null for none (the default state
    // needs none: it is entered first and after every other).
    const char* trigger;
    AnimatedMotion motion;
    float length;
    // The child (a path under the object) the state moves; null for the object itself.
    const char* child = nullptr;
    // The method of the object's scripts the clip's end calls; null for none.
    const char* endEvent = nullptr;
    // Children moved along keys of their own, beside the motion (a rig's cameras and
    // actors, bound by path when the rig plays).
    std::vector<AnimatedMove> moves = {};
    // Children whose active flag the state holds.
    std::vector<AnimatedActive> actives = {};
    // The state loops and stays until another trigger, in place of going back to the
    // default by exit time.
    bool stays = false;
    // Leaving the state destroys the animated object (the state script DestroyOnState).
    bool destroysOnExit = false;
};

// An object the game animates: the prefab it is made on (and the path of the child that
// carries the Animator, null for the root) and its states, the first the default
// (looping), each other entered on its trigger from any state and back to the default by
// exit time. A state's child is a path under the Animator's object.
struct AnimatedRole
{
    const char* prefab;
    const char* object;
    std::vector<AnimatedState> states;
    // The default state plays through once and holds its end, in place of looping.
    bool once = false;
    // The Animator starts disabled: the game enables it when the role's moment comes.
    bool startsDisabled = false;
    // The default state playing once goes on to the second state by exit time.
    bool movesOn = false;
};

// Every animated role of the game's prefabs.
const std::vector<AnimatedRole>& GameAnimatedRoles();

// The menu guide's figure (each guide profile's prefab, named by the profile): a talk
// state per numbered talk trigger and the two reactions, each keeping time only.
const AnimatedRole& GameGuideRole();

// The rigs of scene objects, by name (a role's prefab field), their states holding
// or moving children by path only: each a controller kept in the prefab file for a
// scene's Animator.
inline constexpr const char* kCutSceneRigName = "CutSceneRoot";
inline constexpr const char* kIntroRigName = "IntroRig";
// The game UI's rigs: the UI root's (the HUD's showing), the menu guide's bubble, the
// level map's (a state per level, entered on "Show" and the level's name) and the
// enemy intro's banner (played as it shows).
inline constexpr const char* kHudRigName = "GameUI";
inline constexpr const char* kGuideBubbleRigName = "GuideBubble";
inline constexpr const char* kLevelMapRigName = "LevelMap";
inline constexpr const char* kEnemyBannerRigName = "EnemyIntroBanner";
// The stage intro's carrier.
inline constexpr const char* kCarrierRigName = "IntroCarrier";
// The intro rig's clip: its camera and its actor (the object the intro renames), keyed
// at its start, middle and end.
inline constexpr float kIntroRigSeconds = 10.0f;
inline constexpr const char* kIntroRigCamera = "EndingCamera";
inline constexpr const char* kIntroRigActor = "IntroActor";
inline constexpr Vector3f kIntroCameraKeys[] = {Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, -10.5f),
                                                Vector3f(0.0f, 0.0f, -11.0f)};
inline constexpr Vector3f kIntroActorKeys[] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.25f, 0.0f),
                                               Vector3f(0.0f, 0.0f, 0.0f)};
const std::vector<AnimatedRole>& GameAnimatedRigs();
// The controller AddAnimatedPrefabs made for the rig of that name; null when none was.
AnimatorController* GameRigController(const char* name);

// The role's clips and controller for the object (null for a rig, whose states only
// hold or move children along keys), each asset handed to keep, which writes it with
// its file and destroys it; a state destroying its object on exit gets the given
// DestroyOnState script. Null, printed, when one cannot be made (or a state asks for
// the script and none is given).
AnimatorController* MakeRoleController(Deroz::GameObject* object, const AnimatedRole& role,
                                       const std::function<void(Object&)>& keep,
                                       MonoBehaviour* destroyOnState = nullptr);

// Gives the object an Animator playing the role: a clip per state and the controller,
// kept in the prefab file. False, printed, when a clip or the controller cannot be made.
bool AnimateRole(GamePrefabs& prefabs, Deroz::GameObject& object, const AnimatedRole& role);

// The prefab area of the animated roles, run after the prefabs they name are made.
bool AddAnimatedPrefabs(GamePrefabs& prefabs);
