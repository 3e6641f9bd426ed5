/*
 * Registers five script classes with a managed image in two passes: the class objects are all
 * created first, then each type fills in its parent, fields and methods. A new class needs its
 * creation, its place in the null check and its RegisterMembers call.
 */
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
    const char* const space = kGameplayNamespace;
    ManagedClass* const levelEnd = CreateGameScriptClass<LevelEndTrigger>(image, space, "LevelEndTrigger");
    ManagedClass* const announcements = CreateGameScriptClass<AnnouncementDisplay>(image, space, "AnnouncementDisplay");
    ManagedClass* const portal = CreateGameScriptClass<ExitPortal>(image, space, "ExitPortal");
    ManagedClass* const opener = CreateGameScriptClass<PanelOpener>(image, space, "PanelOpener");
    ManagedClass* const buttons = CreateGameScriptClass<TutorialButtons>(image, space, "TutorialButtons");
    // Tested once after all five creations, so a refusal does not keep the later classes from
    // being created. It does keep every one of the five from getting its members.
    if (levelEnd == nullptr || announcements == nullptr || portal == nullptr || opener == nullptr || buttons == nullptr)
        return false;
    // Each of these builds on its type's s_Class, so they have to follow the creation above.
    TutorialButtons::RegisterMembers();
    PanelOpener::RegisterMembers();
    LevelEndTrigger::RegisterMembers();
    AnnouncementDisplay::RegisterMembers();
    ExitPortal::RegisterMembers();
    return true;
}
} // namespace game::gameplay
