/*
 * Runs a pooled popup through its cycle: OnSpawned hides and parents it, a delayed call runs Show,
 * Show starts a move and a fade, and the fade's completion hands it back through ReturnToPool. The
 * later steps are reached through actions found by method name in the class metadata, so
 * RegisterMembers must have run before a popup spawns. SetValue stands apart from that chain and
 * changes the number and the label.
 */
#include "Game/Shared/UI/ValuePopup.h"

#include <string>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using framework::TweenRunner;

namespace
{
constexpr float kShowDelay = 0.05f;
constexpr float kRiseDuration = 0.5f;
constexpr float kRiseScreenShare = 0.1f;

// An action calling the popup's own method of that name.
System::Action<>* PopupAction(ValuePopup* const popup, const char* const name)
{
    // The name has to be among those RegisterMembers adds; otherwise the search ends with a null
    // action.
    for (const ManagedMethod* const candidate : ValuePopup::s_Class->methods)
    {
        if (candidate->name == name)
            return static_cast<System::Action<>*>(
                System::Delegate::Create(System::Action<>::s_Class, popup, candidate));
    }
    return nullptr;
}

template <class T>
T* Required(T* const object)
{
    // The test goes through the engine's own conversion instead of comparing the pointer with
    // nullptr. The same pointer comes back, so calls can be chained on it.
    if (!DerozEngine::Object::op_Implicit(object))
        ThrowNullReferenceException();
    return object;
}
} // namespace

void ValuePopup::Awake()
{
    rect = GetComponent<DerozEngine::RectTransform>();
    label = get_transform()->GetChild(0)->GetComponent<DerozEngine::UI::Text>();
    group = GetComponent<DerozEngine::CanvasGroup>();
}

void ValuePopup::OnSpawned()
{
    Required(group)->set_alpha(0.0f);
    DerozEngine::Transform* const panel = Required(framework::GameUI::Instance)
                                              ->get_transform()
                                              ->Find(System::String::NewUtf8(literals::PopupParentName));
    get_transform()->SetParent(panel, true);
    // Set after SetParent, because a change of parent can alter the local scale.
    get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    Required(TweenRunner::Instance)->DelayedCall(PopupAction(this, "Show"), this, kShowDelay);
}

void ValuePopup::Show()
{
    TweenRunner* const runner = Required(TweenRunner::Instance);
    // Has to come before the target is computed: the target is read from the current position, and
    // a reused popup still sits where its last rise ended.
    Required(rect)->set_anchoredPosition(Vector2(0.0f, 0.0f));
    Required(group)->set_alpha(1.0f);
    DerozEngine::Transform* const transform = get_transform();
    // On a screen 1920 high the rise is 192.
    const float rise = static_cast<float>(DerozEngine::Screen::get_height()) * kRiseScreenShare;
    const Vector3 target = transform->get_position() + Vector3::get_up() * rise;
    runner->MoveTo(transform, false, TweenRunner::LinearCurve(), nullptr, kRiseDuration, target.x, target.y, target.z);
    // Both tweens last equally long, but just the fade carries a completion, so one run makes one
    // return to the pool.
    runner->FadeCanvasGroup(group, true, PopupAction(this, "ReturnToPool"), kRiseDuration, 0.0f);
}

void ValuePopup::ReturnToPool()
{
    Despawn(0.0f);
}

void ValuePopup::SetValue(const int32_t v)
{
    value = v;
    // The number is plain decimal: 1500 is written without grouping and a negative value keeps its
    // minus sign.
    Required(label)->set_text(System::String::NewUtf8((literals::PopupPrefix + std::to_string(v)).c_str()));
}

void ValuePopup::RegisterMembers()
{
    ManagedClassBuilder members(ValuePopup::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, ValuePopup, label, rect, group, value);
    members.Method<&ValuePopup::Awake>("Awake");
    members.Method<&ValuePopup::OnSpawned>("OnSpawned", kGameOverride);
    // Show and ReturnToPool are looked up by these names in PopupAction, so renaming either means
    // changing the text there too.
    DEROZ_METHODS(members, ValuePopup, Show, ReturnToPool, SetValue, get_Value);
}
} // namespace game
