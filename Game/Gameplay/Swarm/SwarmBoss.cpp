/*
 * Drives a boss fight whose stages follow from health thresholds and from the state of a ring of
 * nodes. Begin sets the thresholds and schedules the entry; CheckThresholds then switches weapons
 * and calls ResetRing, which schedules SpawnRing, and that moves the phase on. TickBoss polls the
 * ring in phases 1 and 3 and ends the ring stage when no node is left. The phase, the node array
 * and holdFire are shared by these steps, so the order in which they change matters. A small armed
 * actor with fixed start settings is defined here too.
 */
#include "Game/Gameplay/Swarm/SwarmBoss.h"

#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Pair.h"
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
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::PoolManager;
using framework::TweenRunner;

namespace
{
Vector2 SwarmViewExtents()
{
    return NullCheck(GameSceneController::Instance)->get_ViewExtents();
}
} // namespace

void SwarmBoss::Construct()
{
    BossBase::Construct();
    waveInterval = 10.0f;
}

void SwarmBoss::Begin()
{
    BossBase::Begin();
    // Kept so that the 25 % threshold can return to the weapon the boss began with.
    initialWeapon = ManagedCastChecked<WeaponData*>(weaponItem);
    for (const int32_t percent : {85, 40, 25})
    {
        Threshold* const threshold = ManagedNew<Threshold>();
        threshold->Construct(percent, false);
        NullCheck(healthThresholds)->Add(threshold);
    }
    movementMode = kStoppedMode;
    const Vector2 extents = SwarmViewExtents();
    // With a horizontal extent of 9 the hover point lies at an x between 5 and 6, while the boss
    // itself waits out of view at 13.
    fixedHoverPoint = Vector2(extents.x - DerozEngine::Random::Range(3.0f, 4.0f), 0.0f);
    get_transform()->set_position(Vector3(extents.x + 4.0f, 0.0f, 0.0f));
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Enter"), nullptr, 3.1f);
    attackState = 1;
    shieldActive = false;
}

void SwarmBoss::Enter()
{
    DerozEngine::Transform* const moved = NullCheck(body)->get_transform();
    // A faster boss glides for less time: a speed of 1 takes 2 s, a speed of 2.5 half a second.
    const float duration = 3.0f - speed;
    // No time left for the glide (a speed of 3 or more): there at once.
    if (duration <= 0.0f)
    {
        moved->set_position(Vector3(4.5f, 0.0f, 0.0f));
        StartHover();
        return;
    }
    // StartHover is the tween's callback, so the boss keeps the stopped mode from Begin while it
    // glides in.
    NullCheck(TweenRunner::Instance)
        ->MoveTo(moved, false, moveCurve, MethodAction(this, "StartHover"), duration, 4.5f, 0.0f, 0.0f);
}

void SwarmBoss::Tick()
{
    BossBase::Tick();
    TickBoss();
}

void SwarmBoss::TickBoss()
{
    BossBase::TickBoss();
    // Phases 0 and 2 are left out because the array may be missing or still empty then, and
    // UpdateRing would take an empty array for a destroyed ring.
    if (phase == 1 || phase == 3)
        UpdateRing();
}

void SwarmBoss::UpdateRing()
{
    if (ringNodes == nullptr)
        return;
    bool anyLeft = false;
    // A destroyed node tests false though its slot is never cleared, so the ring counts as
    // standing while at least one node lives.
    for (int32_t index = 0; index < ringNodes->Length(); ++index)
        anyLeft = anyLeft || Object::op_Implicit((*ringNodes)[index]);
    if (anyLeft)
    {
        OnArmedTick();
        const float now = DerozEngine::Time::get_time();
        // Waves belong to the first ring alone. With an interval of 10, a last wave at 40 s and a
        // time of 50.5 s, the next one is due.
        if (phase == 1 && now - lastWaveTime > waveInterval)
        {
            SpawnWave();
            lastWaveTime = now;
        }
        return;
    }
    // The last node is gone. Phase 4 stops TickBoss from coming back here, so the weapon change
    // happens once for each ring.
    followUniqueActor = false;
    phase = 4;
    EquipWeapon(finalWeapon);
    movementMode = kHoverMode;
    holdFire = false;
}

void SwarmBoss::OnArmedTick()
{
    // Begin sets state 1, which means firing; in another state the boss charges instead, unless a
    // charge or the intro is still under way.
    if (attackState == 1)
    {
        UpdateFiring();
        return;
    }
    if (charging || introRunning)
        return;
    NullCheck(TweenRunner::Instance)->EndTween(get_transform(), nullptr);
    Charge(nullptr, true, -1.0f);
}

int32_t SwarmBoss::CheckThresholds()
{
    const int32_t reached = BossBase::CheckThresholds();
    switch (reached)
    {
    case 85:
        // Fire is held from here until the ring is destroyed or the 40 % threshold is reached.
        holdFire = true;
        ResetRing();
        break;
    case 40:
        holdFire = false;
        // Has to change before the ring is reset: in phase 1 the new, still empty array would pass
        // for a destroyed ring and lead straight to phase 4. It also tells SpawnRing that this is
        // the second ring.
        phase = 2;
        ResetRing();
        EquipWeapon(finalWeapon);
        break;
    case 25:
        EquipWeapon(initialWeapon);
        break;
    default:
        break;
    }
    return reached;
}

void SwarmBoss::ResetRing()
{
    // There is no array before the first ring, and nodes already destroyed in play are passed
    // over.
    for (int32_t index = 0; ringNodes != nullptr && index < ringNodes->Length(); ++index)
    {
        TetherNode* const node = (*ringNodes)[index];
        if (Object::op_Implicit(node))
            Object::Destroy(node->get_gameObject());
    }
    // The slots stay null until SpawnRing fills them after the short delay.
    ringNodes = System::ArrayOf<TetherNode*>::From(System::Array::New(TetherNode::s_Class, kRingSize));
    // The boss is stopped and its tween ended, so that it does not drift while the ring is built
    // around its position.
    movementMode = kStoppedMode;
    followUniqueActor = false;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    runner->EndTween(get_transform(), nullptr);
    runner->DelayedCall(MethodAction(this, "SpawnRing"), nullptr, 0.01f);
}

// Builds the ring in one pass: the nodes all start at the boss's position, are tied to their
// predecessors and slide out to their places on the circle in 0.7 s.
void SwarmBoss::SpawnRing()
{
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    DerozEngine::Transform* const transform = get_transform();
    const Vector3 centre = transform->get_position();
    for (int32_t index = 0; index < kRingSize; ++index)
    {
        auto* const object = ManagedCastChecked<DerozEngine::GameObject*>(
            Object::Instantiate(ringNodePrefab, centre, DerozEngine::Quaternion::get_identity()));
        TetherNode* const node = NullCheck(object)->GetComponent<TetherNode>();
        (*ringNodes)[index] = node;
        // Node 0 has no predecessor yet; its link is made after the loop, when the last node
        // exists, and closes the ring.
        if (index > 0)
            NullCheck(node)->LinkTo((*ringNodes)[index - 1]);
        // Six nodes at 60 degree steps fill the circle, node 2 for instance standing at 120.
        const Vector2 point =
            GameSceneController::PointOnCircle(centre.x, centre.y, kRingRadius, static_cast<float>(index) * 60.0f);
        runner->MoveToAdditive(object->get_transform(), false, TweenRunner::EaseOutCurve(), nullptr, 0.7f, point.x,
                               point.y, 0.0f);
        // The orbit is centred on the boss's transform and not on a fixed point, so it can follow
        // the boss.
        NullCheck(object->GetComponent<Orbiter>())->center = transform;
    }
    NullCheck((*ringNodes)[0])->LinkTo((*ringNodes)[kRingSize - 1]);
    // The first ring comes from phase 0 and gives 1; the second comes from phase 2 and gives 3.
    phase = phase != 0 ? 3 : 1;
}

void SwarmBoss::SpawnWave()
{
    if (Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(kWaveTrigger));
    const Vector2 extents = SwarmViewExtents();
    DerozEngine::GameObject* const prefab = NullCheck(minionDefinition)->get_Prefab();
    // The four heights leave a gap of 4 units around the middle, against 2 between the minions of
    // a pair.
    for (const float y : {-4.0f, -2.0f, 2.0f, 4.0f})
    {
        auto* const object = ManagedCastChecked<DerozEngine::GameObject*>(
            Object::Instantiate(prefab, Vector3(extents.x + 2.0f, y, 0.0f), DerozEngine::Quaternion::get_identity()));
        // The minion is made with Instantiate and not through PoolManager::SpawnAt, so it is made
        // known to the pool by hand.
        NullCheck(PoolManager::Instance)->Register(NullCheck(object));
        ArmedActor* const minion = NullCheck(object->GetComponent<ArmedActor>());
        minion->speed = 2.0f;
        minion->movementMode = 0;
        minion->tickHookEnabled = true;
        minion->definition = minionDefinition;
    }
}

void SwarmBoss::PlayClip(DerozEngine::GameObject* const owner, DerozEngine::AudioClip* const clip)
{
    SoundEffect* const effect = NullCheck(NullCheck(owner)->GetComponent<SoundEffect>());
    // The volume is applied before the clip starts. The owner must carry a SoundEffect with a
    // source.
    effect->ApplyVolume();
    NullCheck(effect->get_Source())->PlayOneShot(clip);
}

void SteadyShooter::Begin()
{
    ArmedActor::Begin();
    // Set after the base's start, so that these values replace whatever it left in the same
    // fields.
    tickHookEnabled = true;
    aimsAtTarget = true;
    wavePhase = 0.0f;
}

void SwarmBoss::RegisterMembers()
{
    ManagedClassBuilder members(SwarmBoss::s_Class);
    members.Parent(BossBase::s_Class);
    members.Field(DEROZ_FIELD(SwarmBoss, phase), kGameRunTime);
    members.Field(DEROZ_FIELD(SwarmBoss, finalWeapon));
    members.Field(DEROZ_FIELD(SwarmBoss, initialWeapon), kGameRunTime);
    DEROZ_FIELDS(members, SwarmBoss, minionDefinition, ringNodePrefab);
    members.Field(DEROZ_FIELD(SwarmBoss, lastWaveTime), kGameRunTime);
    members.Field(DEROZ_FIELD(SwarmBoss, waveInterval));
    members.Field(DEROZ_FIELD(SwarmBoss, ringNodes), kGameRunTime);
    members.Method<&SwarmBoss::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, SwarmBoss, kGameOverride, Begin, Tick, TickBoss, OnArmedTick, CheckThresholds);
    // Enter, StartHover and SpawnRing are also passed by name to MethodAction, so a renamed method
    // needs its string changed there too.
    DEROZ_METHODS(members, SwarmBoss, Enter, StartHover, UpdateRing, ResetRing, SpawnRing, SpawnWave);
    members.Method<&SwarmBoss::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic);
}

void SteadyShooter::RegisterMembers()
{
    ManagedClassBuilder(SteadyShooter::s_Class)
        .Parent(ArmedActor::s_Class)
        .Method<&SteadyShooter::Construct>(".ctor")
        .Method<&SteadyShooter::Begin>("Begin", kGameOverride);
}
} // namespace game::gameplay
