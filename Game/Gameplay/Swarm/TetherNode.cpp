/*
 * Runs a chain of damageable nodes, each joined to a partner by a drawn line and an edge collider.
 * LinkTo stores the link on both nodes, and Tick reads it each frame to move the line, hide it or
 * end a node that has no link left. TakeDamage leads either to Die or to Flash. Flash ends the
 * running colour tweens and creates small helper objects that carry the node and the duration;
 * their delayed Run tweens to red, and its completion callback tweens back. Setup has to run
 * before a flash, because it finds the line and reads the base colour the flash returns to.
 */
#include "Game/Gameplay/Swarm/TetherNode.h"

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Color;
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
// The pause between ending the old tweens and starting the new ones in the flash helpers' Run.
constexpr float kTetherFlashDelay = 0.01f;
const Color kTetherRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kTetherWhite{1.0f, 1.0f, 1.0f, 1.0f};

template <class T>
System::ArrayOf<T>* NewTetherArray(const uintptr_t length)
{
    return System::ArrayOf<T>::From(System::Array::New(ManagedClassOf<T>(), length));
}

// Element 0 colours the line's start and element 1 its end, matching positions 0 and 1 set in
// Tick.
System::ArrayOf<Color>* TetherColourPair(const Color start, const Color end)
{
    System::ArrayOf<Color>* const pair = NewTetherArray<Color>(2);
    (*pair)[0] = start;
    (*pair)[1] = end;
    return pair;
}
} // namespace

void TetherNode::Construct()
{
    health = kInitialHealth;
}

// Registered both under its own name and as the engine's Start message.
void TetherNode::Setup()
{
    line = GetComponentInChildren<DerozEngine::LineRenderer>();
    DerozEngine::Transform* const spriteChild = get_transform()->FindChild(System::String::NewUtf8(kSpriteChildName));
    // The sorting copy is optional: without the named child, a grandchild or a sprite on the first
    // grandchild, the line keeps the sorting it has.
    if (Object::op_Implicit(spriteChild) && spriteChild->get_childCount() > 0)
    {
        DerozEngine::SpriteRenderer* const sprite =
            spriteChild->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>();
        if (Object::op_Implicit(sprite))
        {
            DerozEngine::LineRenderer* const target = NullCheck(line);
            target->set_sortingLayerID(sprite->get_sortingLayerID());
            target->set_sortingOrder(sprite->get_sortingOrder());
        }
    }
    // Read once, before a flash can tint the body. Read during a flash, it would make a reddened
    // colour the one that later flashes return to.
    baseColor = NullCheck(bodySprite)->get_color();
}

void TetherNode::Tick()
{
    // In the menu state the node goes back through the pool at once, without the explosion that
    // Die would make.
    if (NullCheck(GameSceneController::Instance)->get_State() == GameSceneController::kMenuState)
    {
        framework::PoolManager::Despawn(get_gameObject(), 0.0f);
        return;
    }
    // The far end of a chain has no partner but stays alive while linkedFrom holds. In a chain A
    // to B to C, C shows no line; once B is gone, C has neither link and dies in its next Tick,
    // and so does A if nothing links to it. A new node therefore needs a link in one direction
    // before its first Tick.
    if (!Object::op_Implicit(partner))
    {
        if (NullCheck(line)->get_enabled())
        {
            line->set_enabled(false);
            NullCheck(edge)->set_enabled(false);
        }
        if (!Object::op_Implicit(linkedFrom))
            Die();
        return;
    }
    // Brings the line and collider back when a node that had no partner gets one. The enabled test
    // keeps the setters from being called every frame.
    if (!NullCheck(line)->get_enabled())
    {
        line->set_enabled(true);
        NullCheck(edge)->set_enabled(true);
    }
    DerozEngine::Transform* const transform = get_transform();
    const Vector3 partnerPosition = partner->get_transform()->get_position();
    line->SetPosition(0, transform->get_position());
    line->SetPosition(1, partnerPosition);
    // The line takes world positions, but the collider's points are local to the node, so the
    // partner's position is converted and its z dropped. For an unrotated, unscaled node at (2, 3)
    // with its partner at (5, 7), the edge runs from (0, 0) to (3, 4).
    const Vector3 local = transform->InverseTransformPoint(partnerPosition);
    System::ArrayOf<Vector2>* const points = NewTetherArray<Vector2>(2);
    (*points)[0] = Vector2(0.0f, 0.0f);
    (*points)[1] = Vector2(local.x, local.y);
    NullCheck(edge)->set_points(points);
}

// Both directions are written because Tick reads partner on one node and linkedFrom on the other,
// and Flash uses linkedFrom to find the second line that touches a node.
void TetherNode::LinkTo(TetherNode* const other)
{
    // Nothing is written half-way: a null other only clears the partner.
    partner = other;
    if (other != nullptr)
        other->linkedFrom = this;
}

// Team 0 is the one that can hurt the node; for others the result is false and nothing changes. An
// accepted hit gives true even when it kills. With 25 health, two hits of 10 leave 5 and flash the
// node, and a third brings it to -5 and calls Die.
bool TetherNode::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    (void)source;
    if (attackerTeam != 0)
        return false;
    health -= damage;
    if (health <= 0.0f)
        Die();
    else
        Flash(1.0f);
    return true;
}

// Uses the same limit as TakeDamage, where exactly zero health is death: 25 health against 25
// damage gives false. Nothing is changed, and the team plays no part in the answer.
bool TetherNode::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    (void)attackerTeam;
    return health - damage > 0.0f;
}

// The neighbours are not told here; they notice the lost link in their own Tick.
void TetherNode::Die()
{
    if (Object::op_Implicit(explosionPrefab))
        Object::Instantiate(explosionPrefab, get_transform()->get_position(), DerozEngine::Quaternion::get_identity());
    Object::Destroy(get_gameObject());
}

void TetherNode::Flash(const float duration)
{
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // Running tweens on both sprites are ended first, so that an earlier flash does not compete
    // with the new one for the same colours.
    runner->EndTween(flashSprite, nullptr);
    runner->EndTween(bodySprite, nullptr);
    TetherSpriteFlash* const sprites = ManagedNew<TetherSpriteFlash>();
    sprites->node = this;
    sprites->duration = duration;
    runner->DelayedCall(MethodAction(sprites, "Run"), nullptr, kTetherFlashDelay);
    // Position 0 of a node's own line lies at the node, so its start glows. The line of linkedFrom
    // arrives here with position 1, so there the end glows.
    FlashLine(this, true, duration);
    if (Object::op_Implicit(linkedFrom))
        FlashLine(linkedFrom, false, duration);
}

// Works on the line of the node passed in, which may be a neighbour, and not on the line of the
// node it is called on.
void TetherNode::FlashLine(TetherNode* const node, const bool nearStart, const float duration)
{
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    runner->EndTween(NullCheck(node)->line, nullptr);
    TetherLineFlash* const glow = ManagedNew<TetherLineFlash>();
    glow->node = node;
    glow->nearStart = nearStart;
    glow->duration = duration;
    runner->DelayedCall(MethodAction(glow, "Run"), nullptr, kTetherFlashDelay);
}

void TetherSpriteFlash::Run()
{
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // Half the time goes to red and half back: a duration of 1.0 gives 0.5 each way, after the
    // short delay.
    const float half = duration * 0.5f;
    // Each sprite has its own completion callback because the two return to different colours.
    runner->TweenSpriteColor(node->flashSprite, true, MethodAction(this, "ReturnFlash"), half, kTetherRed);
    runner->TweenSpriteColor(node->bodySprite, true, MethodAction(this, "ReturnBody"), half, kTetherRed);
}

// The flash sprite rests at plain white, while ReturnBody uses the colour read in Setup.
void TetherSpriteFlash::ReturnFlash()
{
    NullCheck(TweenRunner::Instance)->TweenSpriteColor(node->flashSprite, true, nullptr, duration * 0.5f, kTetherWhite);
}

void TetherSpriteFlash::ReturnBody()
{
    NullCheck(TweenRunner::Instance)
        ->TweenSpriteColor(node->bodySprite, true, nullptr, duration * 0.5f, node->baseColor);
}

void TetherLineFlash::Run()
{
    const Color base = node->baseColor;
    // Only the end touching the struck node turns red; the other stays at the base colour in both
    // pairs, so the glow fades along the line.
    NullCheck(TweenRunner::Instance)
        ->TweenLineColors(node->line, TetherColourPair(base, base),
                          nearStart ? TetherColourPair(kTetherRed, base) : TetherColourPair(base, kTetherRed),
                          TweenRunner::LinearCurve(), true, MethodAction(this, "Return"), duration * 0.5f);
}

// Starts from the same pair that Run ended on, so the colour does not jump between the two halves.
void TetherLineFlash::Return()
{
    const Color base = node->baseColor;
    NullCheck(TweenRunner::Instance)
        ->TweenLineColors(node->line,
                          nearStart ? TetherColourPair(kTetherRed, base) : TetherColourPair(base, kTetherRed),
                          TetherColourPair(base, base), TweenRunner::LinearCurve(), true, nullptr, duration * 0.5f);
}

// Setup and Tick are listed twice, the second time under the message names Start and Update. The
// fields that code fills while running, namely both links, the line and the base colour, carry
// kGameRunTime; the others do not.
void TetherNode::RegisterMembers()
{
    ManagedClassBuilder(TetherNode::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Field(DEROZ_FIELD(TetherNode, partner), kGameRunTime)
        .Field(DEROZ_FIELD(TetherNode, linkedFrom), kGameRunTime)
        .Field(DEROZ_FIELD(TetherNode, flashSprite))
        .Field(DEROZ_FIELD(TetherNode, bodySprite))
        .Field(DEROZ_FIELD(TetherNode, line), kGameRunTime)
        .Field(DEROZ_FIELD(TetherNode, edge))
        .Field(DEROZ_FIELD(TetherNode, explosionPrefab))
        .Field(DEROZ_FIELD(TetherNode, health))
        .Field(DEROZ_FIELD(TetherNode, baseColor), kGameRunTime)
        .Method<&TetherNode::Construct>(".ctor")
        .Method<&TetherNode::Setup>("Setup")
        .Method<&TetherNode::Tick>("Tick")
        .Method<&TetherNode::LinkTo>("LinkTo")
        .Method<&TetherNode::get_LinkedFrom>("get_LinkedFrom")
        .Method<&TetherNode::set_LinkedFrom>("set_LinkedFrom")
        .Method<&TetherNode::get_Partner>("get_Partner")
        .Method<&TetherNode::TakeDamage>("TakeDamage", kGameOverride)
        .Method<&TetherNode::WouldSurvive>("WouldSurvive", kGameOverride)
        .Method<&TetherNode::IsFalse>("IsFalse", kGameOverride)
        .Method<&TetherNode::Die>("Die")
        .Method<&TetherNode::Flash>("Flash")
        .Method<&TetherNode::FlashLine>("FlashLine")
        // Engine messages.
        .Method<&TetherNode::Setup>("Start")
        .Method<&TetherNode::Tick>("Update");
}

void TetherSpriteFlash::RegisterMembers()
{
    ManagedClassBuilder members(TetherSpriteFlash::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, TetherSpriteFlash, node, duration);
    // These names are also passed as strings to MethodAction in Flash and Run, so a renamed method
    // must change in both places.
    DEROZ_METHODS(members, TetherSpriteFlash, Run, ReturnFlash, ReturnBody);
}

void TetherLineFlash::RegisterMembers()
{
    ManagedClassBuilder members(TetherLineFlash::s_Class);
    members.Parent(System::Object::s_Class);
    DEROZ_FIELDS(members, TetherLineFlash, node, nearStart, duration);
    DEROZ_METHODS(members, TetherLineFlash, Run, Return);
}
} // namespace game::gameplay
