/*
 * Keeps a pooled bullet's trail from stretching between its old and new places. Setup stores the
 * trail's normal time, ClearTrail replaces it on despawn, and both a delayed call and OnSpawned
 * put it back.
 */
#include "Game/Gameplay/Swarm/TrailBullet.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::TweenRunner;

void TrailBullet::Setup()
{
    Projectile::Setup();
    trail = GetComponent<DerozEngine::TrailRenderer>();
    // Has to be read before the first ClearTrail, which overwrites the time on the trail itself.
    trailTime = NullCheck(trail)->get_time();
}

void TrailBullet::ClearTrail()
{
    NullCheck(trail)->set_time(-1.0f);
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "RestoreTrail"), nullptr, 0.01f);
}

void TrailBullet::RestoreTrail()
{
    // The delayed call can arrive after the trail is gone, so it is tested first.
    if (Object::op_Implicit(trail))
        trail->set_time(trailTime);
}

void TrailBullet::OnSpawned()
{
    // Does not wait for the delayed restore, since a bullet can be spawned again within that 0.01
    // s; the late call then writes the same value.
    NullCheck(trail)->set_time(trailTime);
    Projectile::OnSpawned();
}

void TrailBullet::RegisterMembers()
{
    ManagedClassBuilder members(TrailBullet::s_Class);
    members.Parent(Bullet::s_Class);
    DEROZ_FIELDS_FLAGGED(members, TrailBullet, kGameRunTime, trail, trailTime);
    members.Method<&TrailBullet::Construct>(".ctor");
    members.Method<&TrailBullet::Setup>("Awake");
    DEROZ_METHODS_FLAGGED(members, TrailBullet, kGameOverride, OnDespawned, OnSpawned);
    DEROZ_METHODS(members, TrailBullet, ClearTrail, RestoreTrail);
}
} // namespace game::gameplay
