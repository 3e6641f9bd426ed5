#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/SpinningHazard.h"

namespace game::framework
{
void BossEnemy::Construct()
{
    BossBase::Construct();
    ReleasesParts = true;
}

void BossEnemy::Begin()
{
    BossBase::Begin();
}

void BossEnemy::Tick()
{
    BossBase::Tick();
}

int32_t BossEnemy::CheckThresholds()
{
    return BossBase::CheckThresholds();
}

void SpinningHazard::Construct()
{
    Actor::Construct();
    WarnTime = 1.0f;
}

void HomingMissile::Construct()
{
    thrust = 700.0f;
    maxSpeed = 6.0f;
    turnRate = 10.0f;
    armed = true;
}
} // namespace game::framework
