/*
 * Extends the armed actor with boss defaults and one-time health thresholds. Damage goes to the
 * armed actor first, and only damage it reports as taken leads to a threshold check. The music,
 * facing and marker methods are empty here and serve as slots for derived bosses.
 */
#include "Game/Shared/BossBase.h"

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace game
{
void BossBase::Construct()
{
    healthThresholds = DerozGame::NewEmptyList<Threshold*>();
    introRunning = true;
    chargeRecover = 3.0f;
    chargeDuration = 1.5f;
    facesPlayer = true;
    spareFlag = true;
    ArmedActor::Construct();
}

void BossBase::Setup()
{
    ArmedActor::Setup();
    attackState = 0;
}

void BossBase::Begin()
{
    ArmedActor::Begin();
}

void BossBase::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    ArmedActor::OnTriggerEnter2D(other);
}

bool BossBase::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    const bool taken = ArmedActor::TakeDamage(attackerTeam, source, damage);
    if (taken)
        CheckThresholds();
    return taken;
}

void BossBase::PlayBossMusic()
{
}

void BossBase::TickBoss()
{
    if (alive)
        FacePlayer();
}

void BossBase::FacePlayer()
{
}

// At most one threshold is passed per call, in list order. With 75 and 50 in the list and health
// at 40 percent, the first call returns 75 and the next one 50. The mark is never cleared here, so
// healing does not make a threshold fire again.
int32_t BossBase::CheckThresholds()
{
    const float percent = health / maxHealth * 100.0f;
    for (int32_t index = 0; index < healthThresholds->get_Count(); ++index)
    {
        Threshold* const threshold = healthThresholds->get_Item(index);
        if (threshold->get_Second() || percent > static_cast<float>(threshold->get_First()))
            continue;
        threshold->set_Second(true);
        return threshold->get_First();
    }
    return -1;
}

void BossBase::ShowChargeMarker(const float x, const float y, const float duration)
{
    (void)x;
    (void)y;
    (void)duration;
}
} // namespace game
