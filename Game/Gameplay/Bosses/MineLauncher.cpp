/*
 * Throws a series of mines towards the player, each thrown and armed by delayed calls. Launch
 * schedules one MineThrow per mine, whose Run calls back into Throw; Throw spawns the mine, starts
 * its flight and schedules a second MineThrow whose ArmMine arms it. The MineThrow objects carry
 * the arguments that a delayed call has no room for.
 */
#include "Game/Gameplay/Bosses/MineLauncher.h"

#include "Game/Gameplay/Bosses/TimedMine.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Vector3;

constexpr char kLaunchPointName[] = "LaunchPoint";
constexpr float kShareOfTheWay = 0.7f;
} // namespace

void MineLauncher::Setup()
{
    launchPoint = get_transform()->Find(System::String::NewUtf8(kLaunchPointName));
}

void MineLauncher::Launch(const int32_t count, Actor* const owner)
{
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    // The first mine has no delay: a count of 4 throws at 0, 0.5, 1.0 and 1.5 s. A count of zero
    // or less schedules nothing.
    for (int32_t index = 0; index < count; ++index)
    {
        MineThrow* const shot = ManagedNew<MineThrow>();
        shot->launcher = this;
        shot->owner = owner;
        shot->index = index;
        runner->DelayedCall(MethodAction(shot, "Run"), get_gameObject(), static_cast<float>(index) * kShotSpacing);
    }
}

void MineLauncher::Throw(const int32_t index, Actor* const owner)
{
    // Checked at the moment of each throw, so an owner that dies during the series cancels the
    // mines still to come.
    if (!DerozEngine::Object::op_Implicit(owner) || !owner->get_IsAlive())
        return;
    const float spreadX = DerozEngine::Random::Range(-1.5f, 1.5f);
    const float spreadY = DerozEngine::Random::Range(-2.0f, 2.0f);
    const Vector3 offset(static_cast<float>(index) + spreadX, spreadY, 0.0f);
    const Vector3 from = get_transform()->get_position();
    const Vector3 player = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
    // With the launcher at x = 5 and the player at x = -5, 70 % of the way is 5 - 10 * 0.7 = -2;
    // index 2 with a spread of 0.5 then moves the landing to 0.5. Later mines therefore land
    // further to the right.
    const Vector3 landing = from - (from - player) * kShareOfTheWay + offset;

    DerozEngine::GameObject* const mine =
        DerozEngine::SoftCast<DerozEngine::GameObject>(DerozEngine::Object::Instantiate(
            minePrefab, RequireAlive(launchPoint)->get_position(), DerozEngine::Quaternion::get_identity()));
    if (mine == nullptr)
        return;
    framework::TweenRunner* const runner = RequireAlive(framework::TweenRunner::Instance);
    runner->MoveTo(mine->get_transform(), false, framework::TweenRunner::EaseOutCurve(), nullptr, kFlightSeconds,
                   landing.x, landing.y, landing.z);
    MineThrow* const arming = ManagedNew<MineThrow>();
    arming->launcher = this;
    arming->mine = mine;
    // Half a second is the middle of the one-second flight, so the mine is armed before it lands.
    runner->DelayedCall(MethodAction(arming, "ArmMine"), mine, kArmDelay);
}

void MineThrow::Run()
{
    NullCheck(launcher)->Throw(index, owner);
}

void MineThrow::ArmMine()
{
    // The damage is read from the launcher when the mine arms, not when it was thrown.
    RequireAlive(RequireAlive(mine)->GetComponent<TimedMine>())->Arm(NullCheck(launcher)->mineDamage);
}

void MineLauncher::RegisterMembers()
{
    ManagedClassBuilder members(MineLauncher::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, MineLauncher, minePrefab, mineDamage);
    members.Field(DEROZ_FIELD(MineLauncher, launchPoint), kGameRunTime);
    members.Method<&MineLauncher::Construct>(".ctor");
    members.Method<&MineLauncher::Setup>("Start");
    DEROZ_METHODS(members, MineLauncher, Launch, Throw);
}

void MineThrow::RegisterMembers()
{
    ManagedClassBuilder members(MineThrow::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, MineThrow, launcher, owner, index, mine);
    DEROZ_METHODS(members, MineThrow, Run, ArmMine);
}
} // namespace game::gameplay
