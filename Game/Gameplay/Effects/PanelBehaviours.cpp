/*
 * Holds small behaviours: a popup that scales its content, a scene loader, a scroll position
 * mirror, a hit area that passes damage queries on to an actor, and an enemy with a fixed
 * lifetime. The popup and the enemy hand timed work to the shared TweenRunner, which must exist
 * before they call it. The popup and the hit area look up their partner in Setup and null-check it
 * on later calls.
 */
#include "Game/Gameplay/Effects/PanelBehaviours.h"

#include <string>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Vector3;
using framework::TweenRunner;

void PopupPanel::Setup()
{
    label = GetComponentInChildren<DerozEngine::UI::Text>();
    get_gameObject()->SetActive(false);
}

void PopupPanel::Show(System::String* const value)
{
    get_gameObject()->SetActive(true);
    NullCheck(label)->set_text(value);
    DerozEngine::Transform* const content = NullCheck(get_transform()->GetChild(0));
    content->set_localScale(Vector3(0.0f, 0.0f, 0.0f));
    // The three 1s are changes added to the scale, not end values. That is why the content is set
    // to 0 first: 0 + 1 ends at 1, while a second Show without the reset would head for 2.
    NullCheck(TweenRunner::Instance)->ScaleBy(content, scaleCurve, nullptr, 1.0f, 1.0f, 1.0f, scaleDuration);
}

void PopupPanel::Hide()
{
    DerozEngine::Transform* const content = NullCheck(get_transform()->GetChild(0));
    const Vector3 scale = content->get_localScale();
    NullCheck(TweenRunner::Instance)
        ->ScaleBy(content, scaleCurve, nullptr, -scale.x, -scale.y, -scale.z, scaleDuration);
    get_gameObject()->SetActive(false);
}

void SceneOneLoader::Load()
{
    DerozEngine::SceneManagement::SceneManager::LoadScene(kSceneIndex);
}

void ScrollIndicator::OnScroll()
{
    NullCheck(indicator)->Set(1.0f - NullCheck(scrollView)->get_verticalNormalizedPosition(), true);
}

void HitboxForwarder::Setup()
{
    // Only the direct parent is searched. Without an actor there, owner stays null and the first
    // damage query fails its null check.
    owner = NullCheck(get_transform()->get_parent())->GetComponent<Actor>();
}

bool HitboxForwarder::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    return NullCheck(owner)->TakeDamage(attackerTeam, source, damage);
}

bool HitboxForwarder::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return NullCheck(owner)->WouldSurvive(attackerTeam, damage);
}

bool HitboxForwarder::IsFalse(const bool flag)
{
    return NullCheck(owner)->IsFalse(flag);
}

void AnimatedEnemy::Begin()
{
    ArmedActor::Begin();
    // The integer Range leaves out its upper bound, so 5 is needed to draw a 4.
    const std::string trigger = std::to_string(DerozEngine::Random::Range(1, 5));
    NullCheck(animator)->SetTrigger(System::String::NewUtf8(trigger.c_str()));
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "DespawnSelf"), get_gameObject(), kLifetime);
}

void AnimatedEnemy::ForwardContact(DerozEngine::Collider2D* const other)
{
    OnTriggerEnter2D(other);
}

void AnimatedEnemy::Flash(const float duration)
{
    Actor::Flash(flashRenderers, duration);
}

void AnimatedEnemy::BurstParticles()
{
    // A null array skips the particles but not the flashes; a null element stops the method before
    // any flash is scheduled.
    if (effectSystems != nullptr)
        for (int32_t i = 0; i < effectSystems->Length(); ++i)
            NullCheck((*effectSystems)[i])->Play();
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // The delays are 0, 0.1, 0.2, 0.3 and 0.4 s and each flash is given 0.1 s, so one ends about
    // when the next starts, and the burst covers about half a second.
    for (int32_t i = 0; i < 5; ++i)
        runner->DelayedCall(MethodAction(this, "FlashOnce"), get_gameObject(), 0.1f * static_cast<float>(i));
}

void AnimatedEnemy::PlaceAtSelf(DerozEngine::GameObject* const object)
{
    // The position is copied once; the object is not parented and will not follow the enemy.
    NullCheck(object)->get_transform()->set_position(NullCheck(get_transform()->GetChild(0))->get_position());
}

void AnimatedEnemy::DespawnSelf()
{
    framework::PoolManager::Despawn(get_gameObject(), 0.0f);
}

void AnimatedEnemy::TickAndReset()
{
    OnArmedTick();
    // Written after the hook so that these values replace whatever it left in the same three
    // fields.
    bursting = false;
    engaged = true;
    movesWhileEngaged = true;
}
} // namespace game::gameplay
