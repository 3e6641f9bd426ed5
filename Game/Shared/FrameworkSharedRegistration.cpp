/*
 * Registers the framework's part of the shared classes in a fixed order: first the callback and
 * record classes are created in the image and given their members, then existing shared classes
 * get their framework members, and last come the run flow and the menu. Creating a class can fail,
 * so those stages return a bool and the first false ends the whole registration. Nothing is rolled
 * back, so whatever was registered before the failure stays.
 */
#include "Game/Shared/FrameworkSharedRegistration.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/FrameworkCallbacks.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
using namespace DerozEngine;

bool RegisterCallbackClasses(ManagedImage* const image)
{
    // The initializer runs in full before any result is looked at, so all eight classes are
    // requested even when an early one is refused. The namespace constant follows each type's C++
    // namespace: shared for game, framework for game::framework.
    ManagedClass* const created[] = {
        CreateGameScriptClass<PlayerEntryStep>(image, kSharedNamespace, "PlayerEntryStep"),
        CreateGameScriptClass<PassiveOnArrival>(image, kSharedNamespace, "PassiveOnArrival"),
        CreateGameScriptClass<EquipmentRefresh>(image, kSharedNamespace, "EquipmentRefresh"),
        CreateGameScriptClass<StageStartDelay>(image, kSharedNamespace, "StageStartDelay"),
        CreateGameScriptClass<framework::BarValueStep>(image, kFrameworkNamespace, "BarValueStep"),
        CreateGameScriptClass<framework::GameUIStep>(image, kFrameworkNamespace, "GameUIStep"),
        CreateGameScriptClass<framework::MessageRecord>(image, kFrameworkNamespace, "MessageRecord"),
        CreateGameScriptClass<framework::HintRecord>(image, kFrameworkNamespace, "HintRecord"),
    };
    for (ManagedClass* const klass : created)
    {
        // One refusal is enough to stop before the first RegisterMembers below: if only the third
        // class came back null, none of the eight would get members.
        if (klass == nullptr)
            return false;
    }
    PlayerEntryStep::RegisterMembers();
    PassiveOnArrival::RegisterMembers();
    EquipmentRefresh::RegisterMembers();
    StageStartDelay::RegisterMembers();
    framework::BarValueStep::RegisterMembers();
    using framework::MessageRecord;
    framework::MessageRecord::RegisterMembers();
    using framework::HintRecord;
    framework::HintRecord::RegisterMembers();
    using framework::GameUIStep;
    // Pairing with the array above is by type, not position: GameUIStep is created sixth but gets
    // its members last. A class added to the array needs its own call in this block as well.
    framework::GameUIStep::RegisterMembers();
    return true;
}

void RegisterFrameworkPlayerMembers()
{
    // These classes are not created here, so they must already exist in the image when this runs.
    ManagerBehaviour::RegisterFrameworkMembers();
    PlayerMovement::RegisterFrameworkMembers();
    PlayerWeapon::RegisterFrameworkMembers();
    framework::GameStateManager::RegisterFrameworkMembers();
}

void RegisterFrameworkLevelMembers()
{
    LevelManager::RegisterFrameworkMembers();
    StageState::RegisterFrameworkMembers();
}

void RegisterGuideMembers()
{
    framework::GuideCharacter::RegisterFrameworkMembers();
}

void RegisterTweenMembers()
{
    framework::TweenRunner::RegisterFrameworkMembers();
}

void RegisterGameUIMembers()
{
    framework::GameUI::RegisterMembers();
}
} // namespace

bool RegisterFrameworkSharedMembers(ManagedImage* const image)
{
    if (!RegisterCallbackClasses(image))
        return false;
    // These five steps return nothing, so there is no result to check; they run only once every
    // callback class exists.
    RegisterFrameworkPlayerMembers();
    RegisterFrameworkLevelMembers();
    RegisterTweenMembers();
    RegisterGuideMembers();
    RegisterGameUIMembers();
    // A false here skips the menu's registration. The menu's own result is then the final answer,
    // so true means that all three stages that can fail succeeded.
    if (!RegisterRunFlowMembers(image))
        return false;
    return RegisterMenuMembers(image);
}
} // namespace game
