/*
 * Registers two bullet classes that differ only in managed type, each with Bullet as parent and a
 * constructor that just runs Bullet's.
 */
#include "Game/Gameplay/Swarm/PlainBullets.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PlainBulletA::RegisterMembers()
{
    ManagedClassBuilder(PlainBulletA::s_Class).Parent(Bullet::s_Class).Method<&PlainBulletA::Construct>(".ctor");
}

void PlainBulletB::RegisterMembers()
{
    ManagedClassBuilder(PlainBulletB::s_Class).Parent(Bullet::s_Class).Method<&PlainBulletB::Construct>(".ctor");
}
} // namespace game::gameplay
