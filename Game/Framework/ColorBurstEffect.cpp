/*
 * Recolours a pooled effect at each spawn and times its return to the pool. OnSpawned looks up the
 * three children, tints their particle systems and restarts the clock; Update adds up frame time
 * in Age and despawns the object past the lifetime. MarkerBehaviour only gets its parent class
 * registered here.
 */
#include "Game/Framework/ColorBurstEffect.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
namespace
{
void TintFromGradient(DerozEngine::GameObject* const child, DerozEngine::Gradient* const gradient, const float at)
{
    DerozEngine::ParticleSystem* const system = NullCheck(child)->GetComponent<DerozEngine::ParticleSystem>();
    NullCheck(system)->set_startColor(NullCheck(gradient)->Evaluate(at));
}
} // namespace

void ColorBurstEffect::OnSpawned()
{
    PoolableBehaviour::OnSpawned();
    DerozEngine::Transform* const transform = get_transform();
    // The object needs at least three children in a fixed order, as the index decides which
    // gradient a child gets.
    ChildA = transform->GetChild(0)->get_gameObject();
    ChildB = transform->GetChild(1)->get_gameObject();
    ChildC = transform->GetChild(2)->get_gameObject();
    // Each child has its own draw, so the three positions on the gradients are independent.
    const float atA = DerozEngine::Random::Range(0.0f, 1.0f);
    const float atB = DerozEngine::Random::Range(0.0f, 1.0f);
    const float atC = DerozEngine::Random::Range(0.0f, 1.0f);
    TintFromGradient(ChildA, GradientA, atA);
    TintFromGradient(ChildB, GradientB, atB);
    TintFromGradient(ChildC, GradientC, atC);
    // A reused instance still carries the Age of its last life; without the reset it would despawn
    // at its first Update.
    Age = 0.0f;
}

void ColorBurstEffect::Update()
{
    Age += DerozEngine::Time::get_deltaTime();
    // Strictly greater: with frames of 0.5 s Age reads 1.5 after the third, and the fourth, at
    // 2.0, despawns.
    if (Age > kLifetime)
        PoolManager::Despawn(get_gameObject(), 0.0f);
}

void ColorBurstEffect::RegisterMembers()
{
    ManagedClassBuilder members(ColorBurstEffect::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, ColorBurstEffect, kGameRunTime, ChildA, ChildB, ChildC);
    DEROZ_FIELDS(members, ColorBurstEffect, GradientA, GradientB, GradientC);
    members.Field(DEROZ_FIELD(ColorBurstEffect, Age), kGameRunTime);
    members.Method<&ColorBurstEffect::OnSpawned>("OnSpawned", kMethodAttributePublic | kMethodAttributeVirtual);
    members.Method<&ColorBurstEffect::Update>("Update");
}

void MarkerBehaviour::RegisterMembers()
{
    ManagedClassBuilder(MarkerBehaviour::s_Class).Parent(DerozEngine::MonoBehaviour::s_Class);
}
} // namespace game::framework
