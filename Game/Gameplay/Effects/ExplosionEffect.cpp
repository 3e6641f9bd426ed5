/*
 * Tints the sprites and particle systems below an object at random and gives the object back to
 * the pool when its time is up. Setup, registered as Start, gathers the children, works out the
 * lifetime and applies the tints. Tick, registered as Update, compares the summed frame time with
 * that lifetime. Construct supplies the lifetime that holds when particle tinting is off.
 */
#include "Game/Gameplay/Effects/ExplosionEffect.h"

#include <algorithm>

#include "Game/Gameplay/Effects/EffectRandom.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using framework::PoolManager;

namespace
{
// Checked array access for the tint methods. A negative index throws before the array is looked
// at; otherwise a null array is caught by NullCheck.
template <class T>
T& At(System::ArrayOf<T>* const array, const int32_t index)
{
    if (index < 0 || index >= NullCheck(array)->Length())
        ThrowIndexOutOfRangeException();
    return (*array)[index];
}
} // namespace

void ExplosionEffect::Construct()
{
    tintSprites = true;
    tintParticles = true;
    lifetime = 1.0f;
}

void ExplosionEffect::Setup()
{
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    systems = GetComponentsInChildren<DerozEngine::ParticleSystem>();
    // Reads the systems array, so it has to come after the line that fills it.
    ComputeLifetime();
    if (tintSprites)
        for (int32_t i = 0; i < sprites->Length(); ++i)
            TintSprite(i);
    if (tintParticles)
        for (int32_t i = 0; i < systems->Length(); ++i)
            TintSystem(i);
}

void ExplosionEffect::ComputeLifetime()
{
    // Without particle tinting the lifetime keeps its present value, which is 1 s from Construct
    // unless something else has set it.
    if (!tintParticles)
        return;
    float longest = 0.0f;
    for (int32_t i = 0; i < NullCheck(systems)->Length(); ++i)
        longest = std::max(longest, NullCheck((*systems)[i])->get_duration());
    // Durations of 0.5 and 2 with an extraTime of 0.3 give 2.3. With no particle systems longest
    // stays 0 and the lifetime is extraTime alone.
    lifetime = longest + extraTime;
}

// All sprites share one gradient, but each call draws its own point on it, so their colours can
// differ.
void ExplosionEffect::TintSprite(const int32_t index)
{
    NullCheck(At(sprites, index))->set_color(NullCheck(spriteGradient)->Evaluate(RandomPoint()));
}

void ExplosionEffect::TintSystem(const int32_t index)
{
    DerozEngine::ParticleSystem* const system = NullCheck(At(systems, index));
    // Gradients are paired with systems by index: system 2 takes gradient 2. The gradient array
    // therefore needs at least as many entries as there are systems, or At throws.
    system->set_startColor(NullCheck(At(particleGradients, index))->Evaluate(RandomPoint()));
}

void ExplosionEffect::Tick()
{
    elapsed += DerozEngine::Time::get_deltaTime();
    // The object goes through the pool with no delay instead of being destroyed here.
    if (elapsed > lifetime)
        PoolManager::Despawn(get_gameObject(), 0.0f);
}

void ExplosionEffect::RegisterMembers()
{
    ManagedClassBuilder members(ExplosionEffect::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    // The run-time fields lie between the others, so the calls are split up to keep the
    // declaration order.
    members.Field(DEROZ_FIELD(ExplosionEffect, elapsed), kGameRunTime);
    DEROZ_FIELDS(members, ExplosionEffect, extraTime, tintSprites, tintParticles);
    members.Field(DEROZ_FIELD(ExplosionEffect, lifetime), kGameRunTime);
    DEROZ_FIELDS(members, ExplosionEffect, spriteGradient, particleGradients);
    DEROZ_FIELDS_FLAGGED(members, ExplosionEffect, kGameRunTime, sprites, systems);
    members.Method<&ExplosionEffect::Construct>(".ctor");
    members.Method<&ExplosionEffect::Setup>("Start");
    DEROZ_METHODS(members, ExplosionEffect, ComputeLifetime, TintSprite, TintSystem);
    members.Method<&ExplosionEffect::Tick>("Update");
}
} // namespace game::gameplay
