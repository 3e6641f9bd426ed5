/*
 * Tints three child particle systems at start, each from its own gradient at its own random point.
 * Colourise looks the children up by index, keeps them in the part fields and draws the points
 * before it colours a system. The first two children must carry a particle system; the third may
 * lack one.
 */
#include "Game/Gameplay/Effects/TriColourParticles.h"

#include "Game/Gameplay/Effects/EffectRandom.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void TriColourParticles::Colourise()
{
    DerozEngine::Transform* const transform = get_transform();
    part0 = NullCheck(transform->GetChild(0))->get_gameObject();
    part1 = NullCheck(transform->GetChild(1))->get_gameObject();
    part2 = NullCheck(transform->GetChild(2))->get_gameObject();
    // All three points are drawn up front, so three draws are made even when the third child has
    // nothing to colour.
    const float t0 = RandomPoint();
    const float t1 = RandomPoint();
    const float t2 = RandomPoint();
    NullCheck(part0->GetComponent<DerozEngine::ParticleSystem>())->set_startColor(NullCheck(gradient0)->Evaluate(t0));
    NullCheck(part1->GetComponent<DerozEngine::ParticleSystem>())->set_startColor(NullCheck(gradient1)->Evaluate(t1));
    DerozEngine::ParticleSystem* const third = part2->GetComponent<DerozEngine::ParticleSystem>();
    // gradient2 is checked only inside this branch, so it may stay null when the third child has
    // no particle system.
    if (DerozEngine::Object::op_Implicit(third))
        third->set_startColor(NullCheck(gradient2)->Evaluate(t2));
}

void TriColourParticles::RegisterMembers()
{
    ManagedClassBuilder members(TriColourParticles::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, TriColourParticles, kGameRunTime, part0, part1, part2);
    DEROZ_FIELDS(members, TriColourParticles, gradient0, gradient1, gradient2);
    members.Method<&TriColourParticles::Colourise>("Start");
    DEROZ_METHODS(members, TriColourParticles, Noop1, Noop2);
}
} // namespace game::gameplay
