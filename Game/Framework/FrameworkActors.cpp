/*
 * Runs a hazard that spins in place and first shows a warning, during which its team is 0. Begin
 * picks the random spin and warning time, hides the real team in SavedActorValue and schedules
 * Arm, which puts it back. Tick turns the hazard throughout, armed or not.
 */
#include "Game/Framework/SpinningHazard.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
void SpinningHazard::Construct()
{
    WarnTime = 1.0f;
    Actor::Construct();
}

void SpinningHazard::Begin()
{
    SpinRate = DerozEngine::Random::Range(60.0f, 120.0f);
    Actor::Begin();
    CachedTransform = get_transform();
    CachedTransform->set_rotation(DerozEngine::Quaternion::Euler(0.0f, 0.0f, DerozEngine::Random::Range(0.0f, 360.0f)));
    // Scaled in place so that the warning and the delay before Arm share one length: 1 s becomes
    // 0.9 to 1.1 s.
    WarnTime *= DerozEngine::Random::Range(0.9f, 1.1f);
    // Saved before the next line clears team; swapped, Arm would restore 0.
    SavedActorValue = team;
    team = 0;
    RequireAlive(GameUI::Instance)->ShowEdgeWarning(kMarkerKind, WarnTime, CachedTransform->get_position());
    RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Arm"), nullptr, WarnTime);
}

void SpinningHazard::Tick()
{
    NullCheck(CachedTransform)
        ->Rotate(DerozEngine::Vector3(0.0f, 0.0f, 1.0f), DerozEngine::Time::get_deltaTime() * SpinRate);
}

void SpinningHazard::Arm()
{
    team = SavedActorValue;
}

void SpinningHazard::RegisterMembers()
{
    ManagedClassBuilder members(SpinningHazard::s_Class);
    members.Parent(Actor::s_Class);
    DEROZ_FIELDS(members, SpinningHazard, WarnTime, SpinRate, SavedActorValue, CachedTransform);
    members.Method<&SpinningHazard::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, SpinningHazard, kGameOverride, Begin, Tick);
    // The name must match the one Begin gives to MethodAction.
    members.Method<&SpinningHazard::Arm>("Arm");
}
} // namespace game::framework
