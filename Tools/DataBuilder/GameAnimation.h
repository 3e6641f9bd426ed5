#pragma once

#include <vector>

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
};

// Every animated role of the game's prefabs.
const std::vector<AnimatedRole>& GameAnimatedRoles();

// Gives the object an Animator playing the role: a clip per state and the controller,
// kept in the prefab file. False, printed, when a clip or the controller cannot be made.
bool AnimateRole(GamePrefabs& prefabs, Deroz::GameObject& object, const AnimatedRole& role);

// The prefab area of the animated roles, run after the prefabs they name are made.
bool AddAnimatedPrefabs(GamePrefabs& prefabs);
