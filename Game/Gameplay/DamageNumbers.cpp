/*
 * Shows damage amounts as pooled text labels that drift and fade by themselves. Show takes a label
 * from the pool, writes its text, places it by making it a child of the target for a moment, then
 * moves it under the spawner's own object. From there FloatingLabel needs no caller: OnSpawned
 * starts a fade on the shared TweenRunner, Update moves the label each frame, and the end of the
 * fade calls ReturnToPool, which gives the object back for reuse.
 */
#include "Game/Gameplay/DamageNumbers.h"

#include <string>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::PoolManager;
using framework::TweenRunner;

namespace
{
// Tests with the engine's own conversion instead of a plain null compare, so a destroyed object
// whose pointer is still set also throws. The pointer comes back unchanged, which lets callers
// chain on it.
template <class T>
T* Required(T* const object)
{
    if (!DerozEngine::Object::op_Implicit(object))
        ThrowNullReferenceException();
    return object;
}
} // namespace

void DamageNumbers::Register()
{
    // The first instance to wake stays registered; a later one leaves it in place.
    if (s_Instance == nullptr)
        s_Instance = this;
}

void DamageNumbers::Show(DerozEngine::Transform* const target, const int32_t amount, bool /*variant*/)
{
    DerozEngine::GameObject* const number =
        PoolManager::SpawnAt(damageNumberPrefab, Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    Required(number->GetComponentInChildren<DerozEngine::UI::Text>())
        ->set_text(System::String::NewUtf8((literals::DamagePrefix + std::to_string(amount)).c_str()));

    DerozEngine::Transform* const transform = number->get_transform();
    // The target becomes the parent so that the anchored positions below are measured from it.
    transform->SetParent(Required(target), true);
    DerozEngine::RectTransform* const rect = Required(number->GetComponent<DerozEngine::RectTransform>());
    rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
    // Within one world unit of the centre whatever the target's scale.
    const float across = DerozEngine::Random::Range(-100.0f, 100.0f) / 100.0f / target->get_localScale().x;
    // The offset is in the target's local units. A draw of 50 becomes 0.5; with a target scale of
    // 2 it is stored as 0.25, which the scale turns back into 0.5 world units if no further parent
    // scales it.
    rect->set_anchoredPosition(Vector2(across, 0.0f));

    // Must come after the placement: keeping the world position leaves the label where the target
    // put it, and from here it neither moves with the target nor is destroyed with it.
    transform->SetParent(get_transform(), true);
    number->set_name(System::String::NewUtf8(literals::DamagePopupName));
}

void FloatingLabel::Awake()
{
    group = GetComponent<DerozEngine::CanvasGroup>();
}

void FloatingLabel::OnSpawned()
{
    // A reused label still has the alpha 0 of its last fade and would stay invisible without this.
    Required(group)->set_alpha(1.0f);
    System::Action<>* completion = nullptr;
    // Finds the completion by its registered name, so this string and the name given in
    // RegisterMembers must change together. With no match the completion stays null.
    for (const ManagedMethod* const candidate : s_Class->methods)
    {
        if (candidate->name == "ReturnToPool")
            completion =
                static_cast<System::Action<>*>(System::Delegate::Create(System::Action<>::s_Class, this, candidate));
    }
    Required(TweenRunner::Instance)->FadeCanvasGroup(group, true, completion, fadeDuration, 0.0f);
}

void FloatingLabel::Update()
{
    const Vector3 direction = moveDown ? Vector3(0.0f, -1.0f, 0.0f) : Vector3(0.0f, 1.0f, 0.0f);
    DerozEngine::Transform* const transform = get_transform();
    // Scaled by frame time, so the speed doesn't depend on the frame rate: a 0.02 s frame moves it
    // 0.04 units, and the default 0.5 s fade covers about one unit.
    transform->set_position(transform->get_position() + direction * DerozEngine::Time::get_deltaTime() * 2.0f);
}

void FloatingLabel::ReturnToPool()
{
    DespawnObject(this);
}

void FloatingLabel::DespawnObject(DerozEngine::Component* const c)
{
    // A null or destroyed component is passed over quietly here, where Required would throw.
    if (!DerozEngine::Object::op_Implicit(c))
        return;
    DerozEngine::GameObject* const owner = c->get_gameObject();
    if (DerozEngine::Object::op_Implicit(owner))
        PoolManager::Despawn(owner, 0.0f);
}

void DamageNumbers::RegisterMembers()
{
    ManagedClassBuilder members(DamageNumbers::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, DamageNumbers, damageNumberPrefab, healthBarPrefab);
    members.StaticField("instance", &DamageNumbers::s_Instance, TypeOf<DamageNumbers*>(),
                        kFieldAttributePrivate | kFieldAttributeStatic);
    // Registered as Awake, the name the engine calls, since the C++ name differs.
    members.Method<&DamageNumbers::Register>("Awake");
    DEROZ_METHODS(members, DamageNumbers, get_HealthBarPrefab, Show);
}

void FloatingLabel::RegisterMembers()
{
    ManagedClassBuilder members(FloatingLabel::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, FloatingLabel, fadeDuration, group, moveDown);
    members.Method<&FloatingLabel::Construct>(".ctor");
    members.Method<&FloatingLabel::Awake>("Awake");
    members.Method<&FloatingLabel::OnSpawned>("OnSpawned", kGameOverride);
    DEROZ_METHODS(members, FloatingLabel, Update, ReturnToPool);
    members.Method<&FloatingLabel::DespawnObject>("DespawnObject", kMethodAttributePublic | kMethodAttributeStatic);
}
} // namespace game::gameplay
