#pragma once

#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class AnimationCurve;
class Collider2D;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
namespace UI
{
class ScrollRect;
class Slider;
class Text;
} // namespace UI
} // namespace DerozEngine

namespace game
{
class Actor;
namespace gameplay
{
// A panel whose first child scales in along a curve each time it is shown.
class PopupPanel final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Wake: the label below it; the panel starts hidden.
    void Setup();
    // Shown with the text, the content growing from scale 0 to 1.
    void Show(System::String* value);
    // Hidden at once; the content's shrink starts unseen.
    void Hide();

    DerozEngine::AnimationCurve* scaleCurve;
    float scaleDuration;
    DerozEngine::UI::Text* label;
};

// A button behaviour that loads the scene of build index 1.
class SceneOneLoader final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kSceneIndex = 1;

    void Load();
};

// Mirrors a scroll view's vertical position onto a slider: 1 at the bottom.
class ScrollIndicator final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnScroll();

    DerozEngine::UI::Slider* indicator;
    DerozEngine::UI::ScrollRect* scrollView;
};

// A separate hit area of an actor: damage queries go to the actor on the
// parent object.
class HitboxForwarder final : public DerozEngine::MonoBehaviour, public IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    void Setup();
    void Noop() {}
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    bool WouldSurvive(int32_t attackerTeam, float damage) override;
    bool IsFalse(bool flag) override;

    Actor* owner;
};

// An armed enemy that starts one of four animations, flashes its own
// renderers, bursts its particles and places objects at its first child.
class AnimatedEnemy final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kLifetime = 9.0f;
    static constexpr float kFlashDuration = 0.1f;

    void Construct() { ArmedActor::Construct(); }
    // The armed start, then trigger "1"-"4" at random; despawned 9 s later.
    void Begin() override;
    void ForwardContact(DerozEngine::Collider2D* other);
    using Actor::Flash;
    void Flash(float duration);
    // Five short flashes 0.1 s apart after the particles start.
    void BurstParticles();
    void FlashOnce() { Flash(kFlashDuration); }
    void PlaceAtSelf(DerozEngine::GameObject* object);
    void DespawnSelf();
    // The armed tick hook; then out of its burst, engaged and moving.
    void TickAndReset();

    System::ArrayOf<DerozEngine::SpriteRenderer*>* flashRenderers;
    System::ArrayOf<DerozEngine::ParticleSystem*>* effectSystems;
};
} // namespace gameplay
} // namespace game
