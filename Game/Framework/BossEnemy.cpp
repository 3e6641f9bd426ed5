/*
 * Runs a boss fight on top of BossBase through delayed calls and health thresholds. Begin places
 * the boss and queues two calls on the shared TweenRunner; Activate then queues ReleaseParts,
 * which queues itself again. Separately, CheckThresholds turns the percentages added at the start
 * into minions or a slower animator. The scene controller, TweenRunner and PoolManager instances
 * must be alive when these steps use them.
 */
#include "Game/Framework/BossEnemy.h"

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;

DerozEngine::Vector2 ViewExtents()
{
    return RequireAlive(GameSceneController::Instance)->get_ViewExtents();
}

GameObject* PlaceActivated(GameObject* const prefab, const Vector3 position)
{
    GameObject* const part = ManagedCastChecked<GameObject*>(
        DerozEngine::Object::Instantiate(prefab, position, DerozEngine::Quaternion::get_identity()));
    part->get_transform()->set_position(position);
    // Activated explicitly, so a prefab stored inactive still yields an active part.
    part->SetActive(true);
    return part;
}
} // namespace

void BossEnemy::Construct()
{
    ReleasesParts = true;
    BossBase::Construct();
}

void BossEnemy::Begin()
{
    BossBase::Begin();
    PrepareEntry();
}

void BossEnemy::PrepareEntry()
{
    // These percentages are the values CheckThresholds compares with, so a change here needs the
    // same change there.
    for (const int32_t percent : {75, 50, 25, 10})
    {
        Threshold* const threshold = ManagedNew<Threshold>();
        threshold->Construct(percent, false);
        NullCheck(healthThresholds)->Add(threshold);
    }
    SetMoverRate(1.0f);
    engaged = false;
    movementMode = kStoppedMode;
    const float halfWidth = ViewExtents().x;
    // With a half width of 9 the boss gets a hover point at x between 5 and 6 and starts at x =
    // 13.
    fixedHoverPoint = DerozEngine::Vector2(halfWidth - DerozEngine::Random::Range(3.0f, 4.0f), 0.0f);
    get_transform()->set_position(Vector3(halfWidth + 4.0f, 0.0f, 0.0f));
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    runner->DelayedCall(MethodAction(this, "SetStateValue4"), nullptr, kStateChangeDelay);
    // Activate runs before SetStateValue4 although it is queued second: 1.5 s against 3.1 s. The
    // first part wave therefore comes about 6.5 s after this point, the next ones at about 14.5 s
    // and 22.5 s.
    runner->DelayedCall(MethodAction(this, "Activate"), get_gameObject(), kActivateDelay);
}

void BossEnemy::Tick()
{
    BossBase::Tick();
}

int32_t BossEnemy::CheckThresholds()
{
    const int32_t passed = BossBase::CheckThresholds();
    // The base hands back the percentage passed; a value that matches neither test has no effect
    // here and is returned unchanged.
    if (passed == 75 || passed == 50 || passed == 25)
        SpawnMinion();
    if (passed == 10)
        SetMoverRate(0.5f);
    return passed;
}

void BossEnemy::SetMoverRate(const float rate)
{
    DerozEngine::Animator* const mover = GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(mover))
        mover->set_speed(rate);
}

void BossEnemy::SpawnMinion()
{
    GameObject* const prefab = NullCheck(MinionData)->get_Prefab();
    const Vector3 boss = get_transform()->get_position();
    GameObject* const minion = ManagedCastChecked<GameObject*>(DerozEngine::Object::Instantiate(
        prefab, Vector3(ViewExtents().x + 0.5f, boss.y, boss.z), DerozEngine::Quaternion::get_identity()));
    // Registered before the component test, so a minion without an ArmedActor is still handed to
    // the pool manager and only misses the two settings below.
    RequireAlive(PoolManager::Instance)->Register(minion);
    ArmedActor* const enemy = minion->GetComponent<ArmedActor>();
    if (!DerozEngine::Object::op_Implicit(enemy))
        return;
    enemy->set_Definition(MinionData);
    enemy->set_HoverAtTargetHeight(false);
}

void BossEnemy::ReleaseParts()
{
    // The flag gates only the spawning. The call below is queued either way, so setting the flag
    // back to true takes effect at the next wave.
    if (ReleasesParts)
    {
        const Vector3 at = get_transform()->get_position();
        // A null array skips the listed parts but not the final one.
        if (PartPrefabs != nullptr)
            for (int32_t index = 0; index < PartPrefabs->Length(); ++index)
                PlaceActivated((*PartPrefabs)[index], at);
        PlaceActivated(FinalPart, at);
    }
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "ReleaseParts"), get_gameObject(), kPartsInterval);
}

void BossEnemy::PlayClip(DerozEngine::Component* const holder, DerozEngine::AudioClip* const clip)
{
    SoundEffect* const effect = RequireAlive(RequireAlive(holder)->GetComponent<SoundEffect>());
    effect->ApplyVolume();
    RequireAlive(effect->get_Source())->PlayOneShot(clip);
}

void BossEnemy::Activate()
{
    engaged = true;
    RequireAlive(TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "ReleaseParts"), get_gameObject(), kFirstPartsDelay);
}

void BossEnemy::RegisterMembers()
{
    ManagedClassBuilder members(BossEnemy::s_Class);
    members.Parent(BossBase::s_Class);
    DEROZ_FIELDS(members, BossEnemy, MinionData, FinalPart, PartPrefabs, ReleasesParts);
    members.Method<&BossEnemy::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, BossEnemy, kGameOverride, Begin, Tick, CheckThresholds);
    // ReleaseParts here, and SetStateValue4 and Activate below, are named by string in the delayed
    // calls, so a rename must change both places.
    DEROZ_METHODS(members, BossEnemy, PrepareEntry, SpawnMinion, ReleaseParts);
    members.Method<&BossEnemy::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic);
    DEROZ_METHODS(members, BossEnemy, SetStateValue4, Activate);
}
} // namespace game::framework
