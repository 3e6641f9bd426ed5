// The animated roles' Animators (enabled or not), controllers and clips with their events,
// written with the game's data and loaded back by the player.

#include <gtest/gtest.h>

#include <string>

#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameAnimation.h"

namespace
{
// Compares each loaded controller with the same table the data was written from, so a role added
// to that table is covered here without a change to the test. Both the managed component and the
// run-time objects behind it are reached.
TEST_F(GamePrefabDataTests, EveryAnimatedRoleLoadsWithItsStatesTriggersAndClipLengths)
{
    // With an empty table the loop below would run zero times and the test would pass having
    // checked nothing.
    ASSERT_FALSE(GameAnimatedRoles().empty());
    for (const AnimatedRole& role : GameAnimatedRoles())
    {
        // Names the role in the failures below. A role without an object has a null pointer there,
        // which std::string must not be built from, so it reads as the prefab's name and a bare
        // slash.
        SCOPED_TRACE(std::string(role.prefab) + "/" + (role.object != nullptr ? role.object : ""));
        DerozEngine::GameObject* object = LoadPrefab(role.prefab);
        ASSERT_NE(object, nullptr);
        if (role.object != nullptr)
        {
            // A role that names an object has its Animator on that child; the others have it on
            // the prefab's root.
            DerozEngine::Transform* const child = object->get_transform()->Find(System::String::NewUtf8(role.object));
            ASSERT_NE(child, nullptr);
            object = child->get_gameObject();
        }
        auto* const managed = object->GetComponent<DerozEngine::Animator>();
        ASSERT_NE(managed, nullptr);
        // The managed component only wraps the run-time one. The leading :: picks the run-time
        // class over DerozEngine's of the same name.
        auto* const animator = static_cast<::Animator*>(managed->GetCachedPtr());
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->GetEnabled(), !role.startsDisabled);
        const RuntimeAnimatorController* const controller = animator->GetController();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->GetControllerConstant(), nullptr) << "its run-time data built on load";
        const auto& clips = controller->GetAnimationClips();
        // Clips and states are paired by index below, so the test must stop here if the counts
        // differ.
        ASSERT_EQ(clips.size(), role.states.size());
        for (size_t i = 0; i < role.states.size(); ++i)
        {
            const AnimatedState& state = role.states[i];
            // The controller gives the text back from its hash, which shows that the name itself
            // was written with the data.
            EXPECT_EQ(controller->GetStringFromID(zivizad::NameID(state.name)), state.name);
            if (state.trigger != nullptr)
            {
                EXPECT_EQ(controller->GetStringFromID(zivizad::NameID(state.trigger)), state.trigger);
            }
            const AnimationClip* const clip = clips[i];
            ASSERT_NE(clip, nullptr) << state.name;
            EXPECT_FLOAT_EQ(clip->GetLength(), state.length) << state.name;
            // A state's end event is its clip's only one, at its end.
            ASSERT_EQ(clip->m_Events.size(), state.endEvent != nullptr ? 1u : 0u) << state.name;
            if (state.endEvent != nullptr)
            {
                EXPECT_EQ(std::string(clip->m_Events[0].functionName.c_str()), state.endEvent);
                EXPECT_FLOAT_EQ(clip->m_Events[0].time, state.length);
            }
            // A state that destroys its object on exit carries the one state script.
            const StateMachineBehaviourVectorDescription& scripts = controller->GetBehaviourDescription();
            // Scripts are keyed by the state's full path, not the short name hashed above: a state
            // called Idle would be looked up as "Base Layer.Idle".
            const uint32_t path = zivizad::NameID(("Base Layer." + std::string(state.name)).c_str());
            size_t found = 0;
            for (const auto& [key, range] : scripts.m_StateMachineBehaviourRanges)
            {
                // Testing the key in the condition makes the ranges of other states run zero
                // times. A range is a slice of the index list, whose entries pick the behaviours:
                // start 4 and count 1 reads index entry 4 alone.
                for (uint32_t at = range.m_StartIndex; key.m_StateID == path && at < range.m_StartIndex + range.m_Count;
                     ++at)
                {
                    const MonoBehaviour* const script =
                        controller->GetBehaviours()[scripts.m_StateMachineBehaviourIndices[at]];
                    ASSERT_NE(script, nullptr) << state.name;
                    EXPECT_EQ(std::string(script->GetScriptClassName().c_str()), "Gameplay.DestroyOnState");
                    ++found;
                }
            }
            // Zero is checked as well as one, so a script attached to the wrong state fails too.
            EXPECT_EQ(found, state.destroysOnExit ? 1u : 0u) << state.name;
        }
    }
}
} // namespace
