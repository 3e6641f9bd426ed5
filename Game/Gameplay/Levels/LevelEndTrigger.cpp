/*
 * Ends a level through one delayed call. Awake caches the animator; Trigger sets a flag, fires the
 * animation if there is an animator, and has the tween runner call EndLevel, which completes the
 * run through the scene controller. PlayClip stands apart: it is static and uses none of the
 * trigger's state.
 */
#include "Game/Gameplay/Levels/LevelEndTrigger.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void LevelEndTrigger::Awake()
{
    animator = GetComponent<DerozEngine::Animator>();
}

void LevelEndTrigger::Start()
{
    if (RequireAlive(GameSceneController::Instance)->get_State() == GameSceneController::kMenuState)
        DerozEngine::Object::Destroy(get_gameObject());
}

void LevelEndTrigger::Trigger()
{
    if (triggered)
        return;
    // Set before the calls below, so a second Trigger during the 5 s wait returns at once and the
    // run is not completed twice. Nothing in this class sets it back to false.
    triggered = true;
    // Without an animator the level still ends.
    if (DerozEngine::Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(literals::CarrierIntroTrigger));
    // EndLevel is named here as text, which the compiler does not tie to the method, so a rename
    // has to be made here too.
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "EndLevel"), nullptr, kLevelEndDelay);
}

void LevelEndTrigger::EndLevel()
{
    RequireAlive(GameSceneController::Instance)->CompleteRun(false);
}

void LevelEndTrigger::PlayClip(DerozEngine::GameObject* const owner, DerozEngine::AudioClip* const clip)
{
    RequireAlive(RequireAlive(owner)->GetComponent<SoundEffect>())->PlayOneShot(clip);
}

void LevelEndTrigger::RegisterMembers()
{
    ManagedClassBuilder members(LevelEndTrigger::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, LevelEndTrigger, animator, triggered);
    DEROZ_METHODS(members, LevelEndTrigger, Awake, Start, Trigger, TriggerFromEvent, EndLevel);
    members.Method<&LevelEndTrigger::PlayClip>("PlayClip", kGamePublicStatic);
}
} // namespace game::gameplay
