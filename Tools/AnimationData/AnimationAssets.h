#pragma once

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Tools/AnimationData/ClipBuilder.h"

class AnimationClip;
class AnimatorController;
class MonoBehaviour;

// A clip as the builders describe it: its curves (in the order of their bindings, a
// vector binding taking three), its length, whether it loops, and its events.
struct AnimationClipDescription
{
    std::string name;
    float length = 1.0f;
    bool loop = false;
    ClipBuilder curves;
    std::vector<GenericBinding> bindings;
    AnimationEventList events;
};

// A controller of one layer: state 0 is the default (entered first, looping unless it
// plays once, then holding its end or moving on to the next state); each trigger moves
// from any state to its state, which returns to the default by exit time when it does
// not loop. A state's scripts hear its enter and exit.
struct AnimatorControllerDescription
{
    struct State
    {
        std::string name;
        uint32_t clip = 0; // index into clips
        bool loop = false;
        bool once = false;    // the default state only: plays through once
        bool movesOn = false; // the default state playing once: then the next state
        std::vector<MonoBehaviour*> behaviours;
    };
    struct Trigger
    {
        std::string name;
        uint32_t state = 0;
    };

    std::string name;
    std::vector<State> states;
    std::vector<Trigger> triggers;
    std::vector<AnimationClip*> clips;
};

// The clip asset of the description, registered and read as a file would store it; the
// caller destroys it.
AnimationClip* MakeAnimationClip(const AnimationClipDescription& description);

// The controller asset of the description, its run-time data built; the caller destroys
// it. Null for a description without states or naming a missing state or clip.
AnimatorController* MakeAnimatorController(const AnimatorControllerDescription& description);
