/*
 * Creates the managed classes behind the menu's listeners and steps, then registers their members.
 * It works in two passes, so no member is registered unless every class in the list was created.
 * Menu members of GameUI and GuideCharacter are added last.
 */
#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
bool RegisterMenuMembers(ManagedImage* const image)
{
    using namespace framework;
    // All the creations run before the first result is tested, so a failure partway does not stop
    // the later ones.
    ManagedClass* const created[] = {
        CreateGameScriptClass<MenuStep>(image, kFrameworkNamespace, "MenuStep"),
        CreateGameScriptClass<StageRecord>(image, kFrameworkNamespace, "StageRecord"),
        CreateGameScriptClass<ShopRecord>(image, kFrameworkNamespace, "ShopRecord"),
        CreateGameScriptClass<ResultRecord>(image, kFrameworkNamespace, "ResultRecord"),
        CreateGameScriptClass<SuggestionRecord>(image, kFrameworkNamespace, "SuggestionRecord"),
        CreateGameScriptClass<InteractableStep>(image, kFrameworkNamespace, "InteractableStep"),
        CreateGameScriptClass<GuidedStep>(image, kFrameworkNamespace, "GuidedStep"),
    };
    for (ManagedClass* const klass : created)
    {
        // A single missing class makes the whole registration report failure, before
        // RegisterMembers could use its class pointer.
        if (klass == nullptr)
            return false;
    }
    framework::MenuStep::RegisterMembers();
    framework::StageRecord::RegisterMembers();
    framework::ShopRecord::RegisterMembers();
    framework::ResultRecord::RegisterMembers();
    framework::SuggestionRecord::RegisterMembers();
    framework::InteractableStep::RegisterMembers();
    framework::GuidedStep::RegisterMembers();
    // These two classes are not created here, so they must already exist when this function is
    // called.
    framework::GameUI::RegisterMenuMembers();
    framework::GuideCharacter::RegisterMenuMembers();
    return true;
}
} // namespace game
