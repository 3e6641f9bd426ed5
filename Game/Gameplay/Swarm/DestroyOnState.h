#pragma once

#include "Managed/Engine/Animation/StateMachineBehaviour.h"

namespace DerozEngine
{
class Animator;
} // namespace DerozEngine

namespace game::gameplay
{
// An animator state script destroying the animated object when its state is
// left.
class DestroyOnState final : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { StateMachineBehaviour::Construct(); }
    void OnStateExit(DerozEngine::Animator* animator, DerozEngine::AnimatorStateInfo info, int32_t layer) override;
};
} // namespace game::gameplay
