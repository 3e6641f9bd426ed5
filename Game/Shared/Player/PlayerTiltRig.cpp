/*
 * Leans the player's model according to the latest movement step. Setup takes the transform's
 * angles once; after that Tick advances its own copy and writes all three angles back each frame,
 * so a rotation set on this transform elsewhere is overwritten. Setup must run first, since Tick
 * relies on its angles and tilt factor.
 */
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
    // A step of 0.1 asks for 4 degrees; 0.3 asks for 12 and is held to 9. In a 0.02 s frame z
    // covers 0.3 of the way left, x and y only 0.02.
    angles.z = Mathf::LerpAngle(angles.z, targetZ, deltaTime * 15.0f);
    get_transform()->set_eulerAngles(angles);
}

void PlayerTiltRig::RegisterMembers()
{
    ManagedClassBuilder members(PlayerTiltRig::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, PlayerTiltRig, mountA, mountB, mountC, tiltFactor, angles);
    members.Method<&PlayerTiltRig::Setup>("Start");
    members.Method<&PlayerTiltRig::Tick>("Update");
    DEROZ_METHODS(members, PlayerTiltRig, get_MountA, get_MountB, get_MountC);
}
} // namespace game::gameplay
