#pragma once

#include <vector>

class AnimatorController;
class GamePrefabs;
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
};

// Every animated role of the game's prefabs.
const std::vector<AnimatedRole>& GameAnimatedRoles();

// The rigs of scene objects, by name (a role's prefab field), their states holding
// only: each a controller kept in the prefab file for a scene's Animator.
inline constexpr const char* kCutSceneRigName = "CutSceneRoot";
const std::vector<AnimatedRole>& GameAnimatedRigs();
// The controller AddAnimatedPrefabs made for the rig of that name; null when none was.
AnimatorController* GameRigController(const char* name);

// Gives the object an Animator playing the role: a clip per state and the controller,
// kept in the prefab file. False, printed, when a clip or the controller cannot be made.
bool AnimateRole(GamePrefabs& prefabs, Deroz::GameObject& object, const AnimatedRole& role);

// The prefab area of the animated roles, run after the prefabs they name are made.
bool AddAnimatedPrefabs(GamePrefabs& prefabs);
