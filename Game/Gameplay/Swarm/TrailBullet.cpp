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
    trailTime = NullCheck(trail)->get_time();
}

void TrailBullet::ClearTrail()
{
    NullCheck(trail)->set_time(-1.0f);
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "RestoreTrail"), nullptr, 0.01f);
}

void TrailBullet::RestoreTrail()
{
    if (Object::op_Implicit(trail))
        trail->set_time(trailTime);
}

void TrailBullet::OnSpawned()
{
    NullCheck(trail)->set_time(trailTime);
    Projectile::OnSpawned();
}
} // namespace game::gameplay

namespace game::gameplay
{
void TrailBullet::RegisterMembers()
{
    ManagedClassBuilder(TrailBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(TrailBullet, trail), kGameRunTime)
        .Field(DEROZ_FIELD(TrailBullet, trailTime), kGameRunTime)
        .Method<&TrailBullet::Construct>(".ctor")
        .Method<&TrailBullet::Setup>("Awake")
        .Method<&TrailBullet::OnDespawned>("OnDespawned", kGameOverride)
        .Method<&TrailBullet::OnSpawned>("OnSpawned", kGameOverride)
        .Method<&TrailBullet::ClearTrail>("ClearTrail")
        .Method<&TrailBullet::RestoreTrail>("RestoreTrail");
}
} // namespace game::gameplay
