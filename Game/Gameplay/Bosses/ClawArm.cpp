/*
 * Drives a thrown claw whose rope is stretched between a root and a tip. Setup collects the parts,
 * Reach starts the throw and its timers, and Tick redraws the rope, hurts the player on contact
 * and drifts the body once released is set. The damage field is both the hit strength and the
 * cooldown switch: Tick sets it to zero after a hit and schedules Rearm.
 */
#include "Game/Gameplay/Bosses/ClawArm.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
using DerozEngine::Quaternion;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

constexpr float kClawDegreesPerRadian = 57.29578f;
constexpr char kClawWallLayerName[] = "Wall";
constexpr char kClawTrigger[] = "Grab";

// The mask of the named layer; none for a layer the project lacks (a shift
// by -1 would be undefined).
int32_t ClawLayerMask(const char* const name)
{
    const int32_t layer = DerozEngine::LayerMask::NameToLayer(System::String::NewUtf8(name));
    // Layer 8 gives 1 << 8 = 256. The shift is unsigned so that layer 31 does not overflow a
    // signed int.
    return layer < 0 || layer > 31 ? 0 : static_cast<int32_t>(1u << layer);
}

Vector2 ClawFlat(const Vector3 point)
{
    return Vector2(point.x, point.y);
}
} // namespace

void ClawArm::Construct()
{
    driftRate = 1.59f;
    // With keepAlive left true, Setup schedules no Retract, so the claw does not end itself on a
    // timer.
    keepAlive = true;
}

void ClawArm::Setup()
{
    // Keeps the starting damage, because Tick later overwrites the field with zero.
    baseDamage = damage;
    DerozEngine::SpriteRenderer* const segmentSprite = GetComponentInChildren<DerozEngine::SpriteRenderer>();
    // Segment becomes null when no child has a sprite, yet Tick requires one, so a claw needs that
    // child.
    segment = DerozEngine::Object::op_Implicit(segmentSprite) ? segmentSprite->get_transform() : nullptr;
    ropeParticles = GetComponentInChildren<DerozEngine::ParticleSystem>();
    body = GetComponent<DerozEngine::Rigidbody2D>();
    if (!keepAlive)
        RequireAlive(TweenRunner::Instance)
            ->DelayedCall(MethodAction(this, "Retract"), get_gameObject(), kOwnEndSeconds);
    RequireAlive(framework::PoolManager::Instance)->Register(get_gameObject());
    SoundEffect* const effect = GetComponent<SoundEffect>();
    if (DerozEngine::Object::op_Implicit(effect))
        effect->Play();
}

void ClawArm::Reach(const Vector3 point)
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    runner->MoveTo(get_transform(), false, TweenRunner::EaseOutCurve(), MethodAction(this, "Release"), kThrowSeconds,
                   point.x, point.y, point.z);
    // CutThrow ends the move at kReleaseSeconds and sets released itself, so the drift does not
    // depend on the claw reaching its point.
    runner->DelayedCall(MethodAction(this, "CutThrow"), get_gameObject(), kReleaseSeconds);
    runner->DelayedCall(MethodAction(this, "ShowRope"), get_gameObject(), kReleaseSeconds);
}

void ClawArm::CutThrow()
{
    RequireAlive(TweenRunner::Instance)->EndTween(get_transform(), nullptr);
    released = true;
}

void ClawArm::ShowRope()
{
    RequireAlive(ropeParticles)->Play();
    // The built claw plays its grab; one without an Animator still grabs.
    DerozEngine::Animator* const clawAnimator = GetComponent<DerozEngine::Animator>();
    if (DerozEngine::Object::op_Implicit(clawAnimator))
        clawAnimator->SetTrigger(System::String::NewUtf8(kClawTrigger));
}

void ClawArm::Despawn()
{
    framework::PoolManager::Despawn(get_gameObject(), 0.0f);
}

void ClawArm::Tick()
{
    const Vector2 from = ClawFlat(RequireAlive(castFrom)->get_position());
    const Vector2 to = ClawFlat(RequireAlive(reachPoint)->get_position());
    // The cast runs to reachPoint and not to the current tip, so the tip extends again as soon as
    // the wall is out of the way. Without a Wall layer the mask is 0, nothing is hit and the tip
    // takes the full reach.
    const DerozEngine::RaycastHit2D wall =
        DerozEngine::Physics2D::Linecast(from, to, ClawLayerMask(kClawWallLayerName));
    DerozEngine::Transform* const tipTransform = RequireAlive(tip);
    if (DerozEngine::Object::op_Implicit(wall.get_collider()))
    {
        const Vector2 at = wall.get_point();
        // Only x and y come from the hit; the tip keeps its own depth.
        tipTransform->set_position(Vector3(at.x, at.y, tipTransform->get_position().z));
    }
    else
    {
        tipTransform->set_position(reachPoint->get_position());
    }

    // Zero damage means the claw is cooling down, and the player cast is skipped altogether.
    if (damage > 0)
    {
        const DerozEngine::RaycastHit2D crossed =
            DerozEngine::Physics2D::Linecast(from, to, ClawLayerMask(literals::PlayerLayerName));
        ManagerBehaviour* const managers = RequireAlive(ManagerBehaviour::Instance);
        // The player is recognised by sharing a transform with ManagerBehaviour, so other
        // colliders on the player layer are ignored.
        if (DerozEngine::Object::op_Implicit(crossed.get_collider()) &&
            crossed.get_transform() == managers->get_transform())
        {
            RequireAlive(managers->get_PlayerCharacter())->OnHit(0, damage);
            // Cleared after OnHit has received the real value; otherwise the claw would hit again
            // on every tick while it crosses the player.
            damage = 0;
            RequireAlive(TweenRunner::Instance)->DelayedCall(MethodAction(this, "Rearm"), nullptr, kCooldownSeconds);
        }
    }

    const Vector3 r = RequireAlive(root)->get_position();
    const Vector3 t = tipTransform->get_position();
    // With the root at (4, 0) and the tip at (0, 3), the middle is (2, 1.5), the length 5 and the
    // angle about -36.9 degrees.
    const Vector3 middle(r.x + (t.x - r.x) / 2.0f, r.y + (t.y - r.y) / 2.0f, r.z);
    const float angle = DerozEngine::Mathf::Atan2(r.y - t.y, r.x - t.x) * kClawDegreesPerRadian;
    const float length = Vector2::Distance(ClawFlat(r), ClawFlat(t));
    DerozEngine::ParticleSystem* const rope = RequireAlive(ropeParticles);
    DerozEngine::Transform* const stretched = RequireAlive(segment);
    rope->get_transform()->set_position(middle);
    stretched->set_position(middle);
    rope->get_transform()->set_localRotation(Quaternion::Euler(0.0f, 0.0f, angle));
    // The segment is stretched along its own y axis, so it needs 90 degrees less than the rope
    // particles to lie on the same line.
    stretched->set_localRotation(Quaternion::Euler(0.0f, 0.0f, angle - 90.0f));
    // The shape is centred on the middle point, so half the length reaches both ends: 2.5 for a
    // length of 5.
    rope->get_shape().set_radius(length / 2.0f);
    Vector3 scale = stretched->get_localScale();
    scale.y = length;
    stretched->set_localScale(scale);

    if (!released)
        return;
    DerozEngine::Rigidbody2D* const own = RequireAlive(body);
    const Vector2 position = own->get_position();
    // The target is recomputed one unit to the left on each call, so it is never reached and the
    // claw keeps drifting. At driftRate 1.59 and a 0.02 s frame it moves 0.0318 units, about 1.59
    // units per second.
    driftTarget = Vector2(position.x - 1.0f, position.y);
    own->MovePosition(Vector2::Lerp(position, driftTarget, DerozEngine::Time::get_deltaTime() * driftRate));
}

void ClawArm::RegisterMembers()
{
    ManagedClassBuilder members(ClawArm::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, ClawArm, root, driftRate, tip, castFrom, reachPoint, keepAlive, damage);
    DEROZ_FIELDS_FLAGGED(members, ClawArm, kGameRunTime, baseDamage, ropeParticles, segment, body, released,
                         driftTarget);
    members.Method<&ClawArm::Construct>(".ctor");
    // Setup and Tick are known to the managed side as Start and Update, so lookups by name have to
    // use those names.
    members.Method<&ClawArm::Setup>("Start");
    members.Method<&ClawArm::Tick>("Update");
    DEROZ_METHODS(members, ClawArm, Reach, Retract, Despawn, Release, CutThrow, ShowRope, Rearm);
}
} // namespace game::gameplay
