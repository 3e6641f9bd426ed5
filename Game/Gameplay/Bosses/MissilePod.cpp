/*
 * Fires a salvo of pooled missiles from the pod's launch point. Launch only schedules: each
 * missile gets its own PodLaunch, whose Run hands the owner back to LaunchOne when its delay is
 * over. Whether a missile really leaves is decided at that moment, not when the salvo is ordered.
 */
#include "Game/Gameplay/Bosses/MissilePod.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
constexpr char kPodLaunchPointName[] = "LaunchPoint";
} // namespace

void MissilePod::Setup()
{
    launchPoint = get_transform()->Find(System::String::NewUtf8(kPodLaunchPointName));
}

void MissilePod::Launch(const int32_t count, Actor* const owner)
{
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    for (int32_t index = 0; index < count; ++index)
    {
        PodLaunch* const launch = ManagedNew<PodLaunch>();
        launch->pod = this;
        launch->owner = owner;
        // The delay grows with the index: a count of 3 launches at 0, 0.75 and 1.5 s, and a count
        // of zero or less launches nothing.
        runner->DelayedCall(MethodAction(launch, "Run"), get_gameObject(), static_cast<float>(index) * kLaunchSpacing);
    }
}

void MissilePod::LaunchOne(Actor* const owner)
{
    // Tested for each missile, so the owner's death in mid-salvo stops the rest while those
    // already spawned fly on from here.
    if (!DerozEngine::Object::op_Implicit(owner) || !owner->get_IsAlive())
        return;
    // A salvo may start before the pod has: the boss can pick the move while
    // the pod is still hidden, so its launch point is looked up here then.
    if (!DerozEngine::Object::op_Implicit(launchPoint))
        Setup();
    // The missile starts without rotation, whatever way the pod is turned; only the position comes
    // from the launch point.
    framework::PoolManager::SpawnAt(missilePrefab, RequireAlive(launchPoint)->get_position(),
                                    DerozEngine::Quaternion::get_identity());
}

void PodLaunch::Run()
{
    NullCheck(pod)->LaunchOne(owner);
}

void MissilePod::RegisterMembers()
{
    ManagedClassBuilder members(MissilePod::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(MissilePod, missilePrefab));
    members.Field(DEROZ_FIELD(MissilePod, launchPoint), kGameRunTime);
    members.Method<&MissilePod::Setup>("Start");
    DEROZ_METHODS(members, MissilePod, Launch, LaunchOne);
}

void PodLaunch::RegisterMembers()
{
    ManagedClassBuilder members(PodLaunch::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, PodLaunch, pod, owner);
    members.Method<&PodLaunch::Run>("Run");
}
} // namespace game::gameplay
