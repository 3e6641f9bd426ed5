#include "Game/Gameplay/Levels/LevelFlowRegistration.h"

#include "Game/Gameplay/Levels/AnnouncementDisplay.h"
#include "Game/Gameplay/Levels/ExitPortal.h"
#include "Game/Gameplay/Levels/LevelEndTrigger.h"
#include "Game/Gameplay/Levels/PanelOpener.h"
#include "Game/Gameplay/Levels/TutorialButtons.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
bool RegisterLevelFlowClasses(ManagedImage* const image)
{
    constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
    const char* const space = kGameplayNamespace;
    ManagedClass* const levelEnd = CreateGameScriptClass<LevelEndTrigger>(image, space, "LevelEndTrigger");
    ManagedClass* const announcements = CreateGameScriptClass<AnnouncementDisplay>(image, space, "AnnouncementDisplay");
    ManagedClass* const portal = CreateGameScriptClass<ExitPortal>(image, space, "ExitPortal");
    ManagedClass* const opener = CreateGameScriptClass<PanelOpener>(image, space, "PanelOpener");
    ManagedClass* const buttons = CreateGameScriptClass<TutorialButtons>(image, space, "TutorialButtons");
    if (levelEnd == nullptr || announcements == nullptr || portal == nullptr || opener == nullptr || buttons == nullptr)
        return false;
    ManagedClassBuilder(buttons)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&TutorialButtons::Noop>("Noop")
        .Method<&TutorialButtons::Burst>("Burst")
        .Method<&TutorialButtons::Sink>("Sink")
        .Method<&TutorialButtons::PlayIntro>("PlayIntro");
    ManagedClassBuilder(opener).Parent(DerozEngine::MonoBehaviour::s_Class).Method<&PanelOpener::Open>("Open");

    ManagedClassBuilder(levelEnd)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LevelEndTrigger, animator))
        .Field(DEROZ_FIELD(LevelEndTrigger, triggered))
        .Method<&LevelEndTrigger::Awake>("Awake")
        .Method<&LevelEndTrigger::Start>("Start")
        .Method<&LevelEndTrigger::Trigger>("Trigger")
        .Method<&LevelEndTrigger::TriggerFromEvent>("TriggerFromEvent")
        .Method<&LevelEndTrigger::EndLevel>("EndLevel")
        .Method<&LevelEndTrigger::PlayClip>("PlayClip", kStatic);
    ManagedClassBuilder(announcements)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(AnnouncementDisplay, root))
        .Field(DEROZ_FIELD(AnnouncementDisplay, first))
        .Field(DEROZ_FIELD(AnnouncementDisplay, second))
        .Method<&AnnouncementDisplay::Awake>("Awake")
        .Method<&AnnouncementDisplay::ShowFirst>("ShowFirst")
        .Method<&AnnouncementDisplay::ShowSecond>("ShowSecond")
        .Method<&AnnouncementDisplay::HideFirst>("HideFirst")
        .Method<&AnnouncementDisplay::HideSecond>("HideSecond");
    ManagedClassBuilder(portal)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .StaticField("Instance", &ExitPortal::Instance, TypeOf<ExitPortal*>())
        .Method<&ExitPortal::Start>("Start")
        .Method<&ExitPortal::Open>("Open")
        .Method<&ExitPortal::LogArrival>("LogArrival")
        .Method<&ExitPortal::GrowAndPull>("GrowAndPull")
        .Method<&ExitPortal::GrowRoutine>("GrowRoutine")
        .Method<&ExitPortal::PullPlayer>("PullPlayer");
    return true;
}
} // namespace game::gameplay
