/*
 * Finds the components that share the managers' object and uses them to start and end a run.
 * BeginPlay readies health, input, character and weapon, then hands a PlayerEntryStep to the tween
 * runner, and that step calls back into StartPlayerEntry a second later. The static s_Pending
 * links the two ends of a run: through it EndPlay can cancel an entry that has not happened yet.
 * The delayed calls name their methods by string, so they depend on the registrations at the
 * bottom.
 */
#include "Game/Shared/RunFlow/ManagerBehaviour.h"

#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace game
{
namespace
{
// A destroyed component counts as missing and is looked up again.
template <class T>
T* Cached(ManagerBehaviour* self, T*& cache)
{
    // The cache is a reference to the caller's field, so the result is stored there directly. A
    // lookup that finds nothing leaves null, and the next call searches again.
    if (!DerozEngine::Object::op_Implicit(cache))
        cache = self->GetComponent<T>();
    return cache;
}

// No controller instance counts as no tutorial.
bool TutorialRunning()
{
    return TutorialController::Instance != nullptr && TutorialController::Instance->get_Running();
}
} // namespace

framework::PlayerCharacter* ManagerBehaviour::get_PlayerCharacter()
{
    return Cached(this, PlayerCharacterCache);
}

framework::GameStateManager* ManagerBehaviour::get_GameState()
{
    return Cached(this, GameStateCache);
}

PlayerInput* ManagerBehaviour::get_PlayerInput()
{
    return Cached(this, PlayerInputCache);
}

PlayerMovement* ManagerBehaviour::get_PlayerMovement()
{
    return Cached(this, PlayerMovementCache);
}

PlayerWeapon* ManagerBehaviour::get_PlayerWeapon()
{
    return Cached(this, PlayerWeaponCache);
}

void ManagerBehaviour::BeginPlay()
{
    gameplay::PercentValue* const health = ManagedNew<gameplay::PercentValue>();
    health->Construct();
    RequireAlive(get_GameState())->Health = health;
    RequireAlive(get_PlayerInput())->inputEnabled = true;
    RequireAlive(get_PlayerCharacter())->set_Active(true);

    // Only the check matters here, since the refresh below is static and takes no weapon.
    RequireAlive(get_PlayerWeapon());
    PlayerWeapon::ScheduleEquipmentRefresh();
    PlayerEntryStep* const entry = ManagedNew<PlayerEntryStep>();
    entry->manager = this;
    PlayerEntryStep::s_Pending = entry;
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(entry, "Run"), nullptr, 1.0f);
}

void ManagerBehaviour::StartPlayerEntry()
{
    // Asked when the step fires, not when BeginPlay ran, so a tutorial that started or ended
    // within that second decides the route.
    if (TutorialRunning())
    {
        RequireAlive(get_PlayerMovement())->MoveToStart(true, true);
        return;
    }
    RequireAlive(gameplay::StageIntroCarrier::Instance)->Begin();
}

void ManagerBehaviour::EndPlay()
{
    // A run ended before its entry step leaves the player where the end puts it.
    if (PlayerEntryStep::s_Pending != nullptr)
        PlayerEntryStep::s_Pending->cancelled = true;
    // Clearing the static does not unschedule the call. If the run ends 0.4 s after BeginPlay, the
    // player returns to the start at 0.9 s, and Run still fires at 1 s but finds cancelled set and
    // skips the entry.
    PlayerEntryStep::s_Pending = nullptr;

    if (!TutorialRunning())
        RequireAlive(framework::TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, "ReturnPlayerToStart"), nullptr, 0.5f);
    RequireAlive(get_GameState())->ResetRunState();

    RequireAlive(get_PlayerWeapon())->ResetForMenu();

    framework::PlayerCharacter* const character = RequireAlive(get_PlayerCharacter());
    character->Active = true;
    character->Passive = true;
    character->RunFlag = false;
    character->SetArmour(0.0f);
}

void PlayerEntryStep::Run()
{
    // Clears only its own entry, because a later BeginPlay may already have put another step
    // there.
    if (s_Pending == this)
        s_Pending = nullptr;
    if (!cancelled)
        manager->StartPlayerEntry();
}

void ManagerBehaviour::ReturnPlayerToStart()
{
    RequireAlive(get_PlayerMovement())->ResetToStart();
}

void ManagerBehaviour::RegisterMembers()
{
    ManagedClassBuilder members(ManagerBehaviour::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, ManagerBehaviour, kGameRunTime, PlayerCharacterCache, GameStateCache,
                         PlayerInputCache, PlayerMovementCache, PlayerWeaponCache);
    members.StaticField("Instance", &ManagerBehaviour::Instance, TypeOf<ManagerBehaviour*>());
    DEROZ_METHODS(members, ManagerBehaviour, get_PlayerCharacter, get_GameState, get_PlayerInput, get_PlayerMovement,
                  get_PlayerWeapon);
}

void PlayerEntryStep::RegisterMembers()
{
    ManagedClassBuilder members(PlayerEntryStep::s_Class);
    DEROZ_FIELDS(members, PlayerEntryStep, manager, cancelled);
    // The name must stay equal to the string BeginPlay passes to MethodAction.
    members.Method<&PlayerEntryStep::Run>("Run");
}

void ManagerBehaviour::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(ManagerBehaviour::s_Class);
    // Registered under the engine's message name, so RegisterInstance runs as Start.
    members.Method<&ManagerBehaviour::RegisterInstance>("Start");
    // ReturnPlayerToStart has to be listed here because EndPlay schedules it by name.
    DEROZ_METHODS(members, ManagerBehaviour, BeginPlay, EndPlay, StartPlayerEntry, ReturnPlayerToStart);
}
} // namespace game
