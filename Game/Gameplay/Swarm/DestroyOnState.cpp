/*
 * Destroys the animator's object as soon as the animator leaves the state carrying this script.
 */
#include "Game/Gameplay/Swarm/DestroyOnState.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
// The state info and layer play no part, so leaving the state on any layer has the same effect.
// The object is destroyed rather than despawned, so this does not suit objects that must return to
// the pool.
void DestroyOnState::OnStateExit(DerozEngine::Animator* const animator, const DerozEngine::AnimatorStateInfo info,
                                 const int32_t layer)
{
    (void)info;
    (void)layer;
    DerozEngine::Object::Destroy(NullCheck(animator)->get_gameObject());
}

void DestroyOnState::RegisterMembers()
{
    ManagedClassBuilder(DestroyOnState::s_Class)
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<&DestroyOnState::Construct>(".ctor")
        .Method<&DestroyOnState::OnStateExit>("OnStateExit", kGameOverride);
}
} // namespace game::gameplay
