/*
 * Sets debris adrift once, when Start calls Launch: gravity is turned off and a constant torque
 * and force are drawn at random. Nothing here runs per frame, since the physics components carry
 * the motion on.
 */
#include "Game/Gameplay/Effects/FloatingDebris.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using DerozEngine::Vector2;

void FloatingDebris::Launch()
{
    body = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    body->set_gravityScale(0.0f);
    spinForce = NullCheck(GetComponent<DerozEngine::ConstantForce2D>());
    // The inner calls draw the two limits and the outer one picks between them. Limits of -7 and 8
    // allow any torque from -7 to 8, including one near 0.
    spinForce->set_torque(Random::Range(Random::Range(-9.0f, -6.0f), Random::Range(6.0f, 9.0f)));
    // Drawn the same way, with x at 0 so that the push has a y part only.
    spinForce->set_relativeForce(
        Vector2(0.0f, Random::Range(Random::Range(-0.009f, -0.007f), Random::Range(0.007f, 0.009f))));
}

void FloatingDebris::RegisterMembers()
{
    ManagedClassBuilder members(FloatingDebris::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, FloatingDebris, kGameRunTime, spinForce, body);
    members.Method<&FloatingDebris::Launch>("Start");
}
} // namespace game::gameplay
