/*
 * Shows and hides a popup by switching its object on and off while TweenRunner scales the first
 * child. Setup must run before Show, as it stores the label that Show fills. The content is looked
 * up anew on each call, so it must stay first in the child order.
 */
#include "Game/Gameplay/Effects/PopupPanel.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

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
    NullCheck(TweenRunner::Instance)->ScaleBy(content, scaleCurve, nullptr, 1.0f, 1.0f, 1.0f, scaleDuration);
}

void PopupPanel::Hide()
{
    DerozEngine::Transform* const content = NullCheck(get_transform()->GetChild(0));
    const Vector3 scale = content->get_localScale();
    // The tween takes changes, so the negated current scale is what leads to zero: a content at 1
    // gets -1 on each axis, and one caught at 0.4 while growing gets -0.4.
    NullCheck(TweenRunner::Instance)
        ->ScaleBy(content, scaleCurve, nullptr, -scale.x, -scale.y, -scale.z, scaleDuration);
    get_gameObject()->SetActive(false);
}

void PopupPanel::RegisterMembers()
{
    ManagedClassBuilder members(PopupPanel::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, PopupPanel, scaleCurve, scaleDuration);
    members.Field(DEROZ_FIELD(PopupPanel, label), kGameRunTime);
    members.Method<&PopupPanel::Setup>("Awake");
    DEROZ_METHODS(members, PopupPanel, Show, Hide);
}
} // namespace game::gameplay
