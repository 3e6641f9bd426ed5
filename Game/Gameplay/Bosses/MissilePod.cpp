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
        runner->DelayedCall(MethodAction(launch, "Run"), get_gameObject(), static_cast<float>(index) * kLaunchSpacing);
    }
}

void MissilePod::LaunchOne(Actor* const owner)
{
    if (!DerozEngine::Object::op_Implicit(owner) || !owner->get_IsAlive())
        return;
    framework::PoolManager::SpawnAt(missilePrefab, RequireAlive(launchPoint)->get_position(),
                                    DerozEngine::Quaternion::get_identity());
}

void PodLaunch::Run()
{
    NullCheck(pod)->LaunchOne(owner);
}
} // namespace game::gameplay

namespace game::gameplay
{
void MissilePod::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(MissilePod::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(MissilePod, missilePrefab))
        .Field(DEROZ_FIELD(MissilePod, launchPoint), kGameRunTime)
        .Method<&MissilePod::Setup>("Start")
        .Method<&MissilePod::Launch>("Launch")
        .Method<&MissilePod::LaunchOne>("LaunchOne");
}
} // namespace game::gameplay

namespace game::gameplay
{
void PodLaunch::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PodLaunch::s_Class)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(PodLaunch, pod))
        .Field(DEROZ_FIELD(PodLaunch, owner))
        .Method<&PodLaunch::Run>("Run");
}
} // namespace game::gameplay
