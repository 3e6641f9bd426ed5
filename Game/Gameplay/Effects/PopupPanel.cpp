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
    NullCheck(TweenRunner::Instance)
        ->ScaleBy(content, scaleCurve, nullptr, -scale.x, -scale.y, -scale.z, scaleDuration);
    get_gameObject()->SetActive(false);
}
} // namespace game::gameplay

namespace game::gameplay
{
void PopupPanel::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PopupPanel::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PopupPanel, scaleCurve))
        .Field(DEROZ_FIELD(PopupPanel, scaleDuration))
        .Field(DEROZ_FIELD(PopupPanel, label), kGameRunTime)
        .Method<&PopupPanel::Setup>("Awake")
        .Method<&PopupPanel::Show>("Show")
        .Method<&PopupPanel::Hide>("Hide");
}
} // namespace game::gameplay
