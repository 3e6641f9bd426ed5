#pragma once

#include "Game/Shared/Actors/IDamageable.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class EdgeCollider2D;
class GameObject;
class LineRenderer;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// A damageable post tethered to a partner post: every frame a line and an edge
// collider run from it to the partner. Only the player's side hurts it; it
// explodes when its health runs out or when both its partner and the node
// linking to it are gone.
class TetherNode final : public DerozEngine::MonoBehaviour, public IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kInitialHealth = 25.0f;
    // The child holding the sprite whose sorting the line copies.
    static constexpr const char* kSpriteChildName = "Sprite";

    // Managed constructor: 25 health.
    void Construct();

    // Engine start: the line, its sorting from the sprite child, the base colour.
    void Setup();
    // Engine per-frame update.
    void Tick();
    // This node's tether runs to the other; a null other clears the partner
    // and links nothing.
    void LinkTo(TetherNode* other);
    TetherNode* get_LinkedFrom() const { return linkedFrom; }
    void set_LinkedFrom(TetherNode* value) { linkedFrom = value; }
    TetherNode* get_Partner() const { return partner; }

    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    bool WouldSurvive(int32_t attackerTeam, float damage) override;
    bool IsFalse(bool flag) override { return !flag; }

    // The explosion (when set) at the node, then the node's object destroyed.
    void Die();
    // Both sprites to red and back, and the red glow at this node's end of
    // both tethers touching it.
    void Flash(float duration);
    // The node's line glows red at its start (near-start) or end and back.
    void FlashLine(TetherNode* node, bool nearStart, float duration);

    TetherNode* partner;
    TetherNode* linkedFrom;
    DerozEngine::SpriteRenderer* flashSprite;
    DerozEngine::SpriteRenderer* bodySprite;
    DerozEngine::LineRenderer* line;
    DerozEngine::EdgeCollider2D* edge;
    DerozEngine::GameObject* explosionPrefab;
    float health;
    DerozEngine::Color baseColor;
};

// The delayed steps of a tether node's flash: the sprites' colour tweens,
// then their way back.
class TetherSpriteFlash final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Both sprites to red over half the duration.
    void Run();
    void ReturnFlash();
    void ReturnBody();

    TetherNode* node;
    float duration;
};

// The delayed steps of a tether line's glow.
class TetherLineFlash final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The glowing end to red over half the duration.
    void Run();
    // Both ends back to the owner's base colour.
    void Return();

    TetherNode* node;
    bool nearStart;
    float duration;
};
} // namespace game::gameplay
