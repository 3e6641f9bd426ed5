/*
 * Pushes a rigid body once at start, then turns its transform every frame. Launch needs a
 * Rigidbody2D on the same object and keeps it in body; Tick works on the transform alone and does
 * not depend on that push.
 */
#include "Game/Gameplay/Effects/TumblingDebris.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void TumblingDebris::Construct()
{
    spinSpeed = 690.0f;
}

void TumblingDebris::Launch()
{
    body = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    body->AddForce(
        DerozEngine::Vector2(DerozEngine::Random::Range(150.0f, 150.0f), DerozEngine::Random::Range(150.0f, 150.0f)));
}

void TumblingDebris::Tick()
{
    // Scaling by the frame time makes spinSpeed a rate per second, whatever the frame rate: at
    // 690, a frame of 0.02 s turns the debris by 13.8 degrees.
    get_transform()->Rotate(DerozEngine::Vector3(0.0f, 0.0f, spinSpeed * DerozEngine::Time::get_deltaTime()));
}

void TumblingDebris::RegisterMembers()
{
    ManagedClassBuilder(TumblingDebris::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TumblingDebris, spinSpeed))
        .Field(DEROZ_FIELD(TumblingDebris, body), kGameRunTime)
        .Method<&TumblingDebris::Construct>(".ctor")
        .Method<&TumblingDebris::Launch>("Start")
        .Method<&TumblingDebris::Tick>("Update");
}
} // namespace game::gameplay
