/*
 * Shows two announcement objects, each hidden again by a delayed call after its own number of
 * seconds. Awake must run first, since it finds both objects and switches them off; the Show
 * methods require them to be alive. The two are independent and can be visible together.
 */
#include "Game/Gameplay/Levels/AnnouncementDisplay.h"

#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
void AnnouncementDisplay::Awake()
{
    // The named root must have at least two children, and their order decides which is first and
    // which is second.
    root = RequireAlive(get_transform()->Find(System::String::NewUtf8(literals::AnnouncementRootName)));
    first = root->GetChild(0)->get_gameObject();
    second = root->GetChild(1)->get_gameObject();
    first->SetActive(false);
    second->SetActive(false);
}

void AnnouncementDisplay::ShowFirst()
{
    RequireAlive(first)->SetActive(true);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "HideFirst"), nullptr, kFirstSeconds);
}

void AnnouncementDisplay::ShowSecond()
{
    RequireAlive(second)->SetActive(true);
    RequireAlive(framework::TweenRunner::Instance)
        ->DelayedCall(MethodAction(this, "HideSecond"), nullptr, kSecondSeconds);
    // The sound sits on the announcement itself, so the object is activated before it is asked to
    // play.
    RequireAlive(second->GetComponent<SoundEffect>())->Play();
}

void AnnouncementDisplay::HideFirst()
{
    // The delayed call is given no owner object, so it may arrive after the announcement is
    // destroyed; this test lets it pass quietly.
    if (DerozEngine::Object::op_Implicit(first))
        first->SetActive(false);
}

void AnnouncementDisplay::HideSecond()
{
    if (DerozEngine::Object::op_Implicit(second))
        second->SetActive(false);
}

void AnnouncementDisplay::RegisterMembers()
{
    ManagedClassBuilder members(AnnouncementDisplay::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, AnnouncementDisplay, root, first, second);
    DEROZ_METHODS(members, AnnouncementDisplay, Awake, ShowFirst, ShowSecond, HideFirst, HideSecond);
}
} // namespace game::gameplay
