#include "Game/Shared/Player/PlayerTiltRig.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Mathf;

void PlayerTiltRig::Setup()
{
    angles = get_transform()->get_eulerAngles();
    tiltFactor = 40.0f;
}

void PlayerTiltRig::Tick()
{
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    if (managers == nullptr)
        ThrowNullReferenceException();
    PlayerMovement* const movement = managers->get_PlayerMovement();
    if (movement == nullptr)
        ThrowNullReferenceException();

    // The tilt follows the step at once; the other two angles settle slowly.
    const float targetZ = Mathf::Clamp(movement->get_StepDistance() * tiltFactor, -9.0f, 9.0f);
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    angles.x = Mathf::LerpAngle(angles.x, 0.0f, deltaTime);
    angles.y = Mathf::LerpAngle(angles.y, 0.0f, deltaTime);
    angles.z = Mathf::LerpAngle(angles.z, targetZ, deltaTime * 15.0f);
    get_transform()->set_eulerAngles(angles);
}
} // namespace game::gameplay

namespace game::gameplay
{
void PlayerTiltRig::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PlayerTiltRig::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerTiltRig, mountA))
        .Field(DEROZ_FIELD(PlayerTiltRig, mountB))
        .Field(DEROZ_FIELD(PlayerTiltRig, mountC))
        .Field(DEROZ_FIELD(PlayerTiltRig, tiltFactor))
        .Field(DEROZ_FIELD(PlayerTiltRig, angles))
        .Method<&PlayerTiltRig::Setup>("Start")
        .Method<&PlayerTiltRig::Tick>("Update")
        .Method<&PlayerTiltRig::get_MountA>("get_MountA")
        .Method<&PlayerTiltRig::get_MountB>("get_MountB")
        .Method<&PlayerTiltRig::get_MountC>("get_MountC");
}
} // namespace game::gameplay
