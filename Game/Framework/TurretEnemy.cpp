/*
 * Move either chases the pool manager's unique actor or lets the base class move the turret and
 * then throws out a set of three pieces. EmitPieces spawns the set from the pool and schedules a
 * push for each piece and one fade for them all; TurretPieceSet objects carry the references those
 * delayed calls need. PiecesOut links the two sides: it is set on emission and cleared when the
 * fade starts, which permits the next set. DebrisPiece undoes the push and the fade when a piece
 * is spawned again.
 */
#include "Game/Framework/TurretEnemy.h"

#include <cmath>

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

constexpr int32_t kPiecesPerSet = 3;
constexpr float kDegreesPerRadian = 57.29578f;

Vector3 PositionOf(DerozEngine::Object* const object)
{
    // The pool manager hands out the unique actor as a plain engine object, so both a game object
    // and a component are accepted.
    if (DerozEngine::GameObject* const gameObject = DerozEngine::SoftCast<DerozEngine::GameObject>(object))
        return gameObject->get_transform()->get_position();
    return NullCheck(DerozEngine::SoftCast<DerozEngine::Component>(object))->get_transform()->get_position();
}

Vector3 PlayerPosition()
{
    return RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position();
}
} // namespace

bool TurretEnemy::Move()
{
    PoolManager* const pools = PoolManager::Instance;
    DerozEngine::Object* const unique = pools != nullptr ? pools->get_UniqueActor() : nullptr;
    if (DerozEngine::Object::op_Implicit(unique))
    {
        TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
        DerozEngine::Transform* const self = get_transform();
        // A running tween would go on moving the same transform against the rigidbody, so it is
        // ended before the chase step.
        if (runner->IsTweening(self))
            runner->EndTween(self, nullptr);
        const Vector3 here = self->get_position();
        const Vector3 actor = PositionOf(unique);
        // Points from the actor to the turret, so subtracting it below moves the turret closer.
        // With the actor at (0, 0) and the turret at (3, 4) it is (0.6, 0.8), and the step goes
        // down and left.
        const Vector2 away = Vector2(here.x - actor.x, here.y - actor.y).get_normalized();
        DerozEngine::Rigidbody2D* const rigidbody = NullCheck(body);
        target = rigidbody->get_position() - away * (DerozEngine::Time::get_deltaTime() * speed * kChaseFactor);
        rigidbody->MovePosition(target);
        return false;
    }
    if (!ArmedActor::Move())
        return false;
    // Allows one set at a time; TurretPieceSet::Fade clears the flag again.
    if (!PiecesOut)
        EmitPieces();
    return true;
}

void TurretEnemy::Begin()
{
    // Runs before the assignments below, so that the values set here are the ones that stand.
    ArmedActor::Begin();
    engaged = false;
    const int32_t tier = NullCheck(definition)->get_ValueA();
    // Tiers 1 and 2 start level with the player; other tiers keep their own start height. The two
    // times add up to 5 in each case: 3.5 and 1.5, 4.5 and 0.5, or 2.5 and 2.5.
    if (tier == 1 || tier == 2)
    {
        fireInterval = tier == 1 ? 3.5f : 4.5f;
        burstCooldown = tier == 1 ? 1.5f : 0.5f;
        startPosition.y = PlayerPosition().y;
    }
    else
    {
        fireInterval = 2.5f;
        burstCooldown = 2.5f;
    }
    set_HoverAtTargetHeight(false);
    // Applied last, so that the changed start height reaches the transform.
    get_transform()->set_position(startPosition);
}

void TurretEnemy::Tick()
{
    ArmedActor::Tick();
    const Vector3 player = PlayerPosition();
    const Vector3 part = RequireAlive(PartA)->get_transform()->get_position();
    // With x passed first, the angle is measured clockwise from straight up. A part directly to
    // the right of the player gives 90: PartA turns to -90, its up axis pointing away from the
    // player, and PartB turns to 0, its right axis pointing the same way.
    const float angle = std::atan2(part.x - player.x, part.y - player.y) * kDegreesPerRadian;
    PartA->get_transform()->set_rotation(DerozEngine::Quaternion::Euler(0.0f, 0.0f, -angle));
    RequireAlive(PartB)->get_transform()->set_rotation(DerozEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f - angle));
}

void TurretEnemy::EmitPieces()
{
    PiecesOut = true;
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    // This one object holds the whole set for the common fade, while each push below gets its own
    // object, because Push works on a single piece.
    TurretPieceSet* const set = ManagedNew<TurretPieceSet>();
    set->turret = this;
    set->pieces = System::ArrayOf<DerozEngine::GameObject*>::From(
        System::Array::New(DerozEngine::GameObject::s_Class, kPiecesPerSet));
    const Vector3 at = RequireAlive(PieceSpawnPoint)->get_position();
    for (int32_t index = 0; index < kPiecesPerSet; ++index)
    {
        DerozEngine::GameObject* const piece = PoolManager::SpawnAt(PiecePrefab, at, get_transform()->get_rotation());
        (*set->pieces)[index] = piece;
        TurretPieceSet* const push = ManagedNew<TurretPieceSet>();
        push->piece = piece;
        runner->DelayedCall(MethodAction(push, "Push"), nullptr, kPushDelay);
    }
    runner->DelayedCall(MethodAction(set, "Fade"), nullptr, kFadeDelay);
}

void TurretPieceSet::Push()
{
    DerozEngine::Rigidbody2D* const rigidbody =
        NullCheck(RequireAlive(piece)->GetComponent<DerozEngine::Rigidbody2D>());
    // The pieces all spawn at one point; a random force on each axis and a random torque drive
    // them apart.
    rigidbody->AddForce(Vector2(DerozEngine::Random::Range(-10.0f, 10.0f), DerozEngine::Random::Range(-10.0f, 10.0f)));
    rigidbody->AddTorque(DerozEngine::Random::Range(-100.0f, 100.0f), DerozEngine::ForceMode2D::Force);
}

void TurretPieceSet::Fade()
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    for (int32_t index = 0; index < NullCheck(pieces)->Length(); ++index)
    {
        // One object per piece again, so each finished fade returns its own piece to the pool.
        TurretPieceSet* const handBack = ManagedNew<TurretPieceSet>();
        handBack->piece = (*pieces)[index];
        DerozEngine::SpriteRenderer* const renderer =
            RequireAlive(handBack->piece)->GetComponent<DerozEngine::SpriteRenderer>();
        runner->FadeOutSprite(renderer, MethodAction(handBack, "HandBack"), TurretEnemy::kFadeDuration);
    }
    // Cleared as the fades start, not when they end, so a new set can appear while the old one is
    // still fading.
    NullCheck(turret)->PiecesOut = false;
}

void TurretPieceSet::HandBack()
{
    PoolManager::Despawn(piece, 0.0f);
}

void DebrisPiece::Initialise()
{
    Renderer = GetComponent<DerozEngine::SpriteRenderer>();
    // With no sprites the renderer keeps the one it has. The integer range leaves out its upper
    // end, so three sprites give an index from 0 to 2.
    if (Sprites != nullptr && Sprites->Length() > 0)
        RequireAlive(Renderer)->set_sprite(
            (*Sprites)[DerozEngine::Random::Range(static_cast<int32_t>(0), Sprites->Length())]);
    // Remembered before a fade has touched it, since OnSpawned restores the piece from this value.
    Colour = RequireAlive(Renderer)->get_color();
}

void DebrisPiece::OnSpawned()
{
    // A piece comes back from the pool with the motion of its last push and a faded colour, so
    // both are reset here. This relies on Initialise having set Renderer and Colour.
    DerozEngine::Rigidbody2D* const rigidbody = NullCheck(GetComponent<DerozEngine::Rigidbody2D>());
    rigidbody->set_velocity(Vector2(0.0f, 0.0f));
    rigidbody->set_angularVelocity(0.0f);
    RequireAlive(Renderer)->set_color(Colour);
}

void TurretEnemy::RegisterMembers()
{
    ManagedClassBuilder members(TurretEnemy::s_Class);
    members.Parent(ArmedActor::s_Class);
    DEROZ_FIELDS(members, TurretEnemy, PartA, PartB, PiecePrefab, PieceSpawnPoint, PiecesOut);
    members.Method<&TurretEnemy::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, TurretEnemy, kGameOverride, Move, Begin, Tick);
    members.Method<&TurretEnemy::EmitPieces>("EmitPieces");
}

void TurretPieceSet::RegisterMembers()
{
    ManagedClassBuilder members(TurretPieceSet::s_Class);
    DEROZ_FIELDS(members, TurretPieceSet, turret, pieces, piece);
    DEROZ_METHODS(members, TurretPieceSet, Push, Fade, HandBack);
}

void DebrisPiece::RegisterMembers()
{
    ManagedClassBuilder members(DebrisPiece::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, DebrisPiece, Sprites, Renderer, Colour);
    // Registered under the engine's own name Awake, so that it runs when the object is created,
    // ahead of its use by OnSpawned.
    members.Method<&DebrisPiece::Initialise>("Awake");
    members.Method<&DebrisPiece::OnSpawned>("OnSpawned", kGameOverride);
}
} // namespace game::framework
