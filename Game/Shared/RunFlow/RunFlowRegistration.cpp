/*
 * Registers the run flow's script classes with the managed runtime in two stages. The classes
 * declared for it are created in the given image and get their members first, then the player,
 * game UI and scene controller classes receive their run-flow members. A class that cannot be
 * created ends the whole registration with false before any member is added.
 */
#include "Game/Framework/ColorBurstEffect.h"
#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/RunFlowSteps.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
bool RegisterRunFlowClasses(ManagedImage* const image)
{
    using framework::ColorBurstEffect;
    using framework::ItemAbilityButton;
    using framework::MarkerBehaviour;
    using framework::RunHudStep;
    // The initialisers run in order and all of them run, even after one has failed. If the third
    // gives null, the fourth and fifth are still attempted, and the loop below then stops at the
    // third.
    ManagedClass* const created[] = {
        CreateGameScriptClass<IntroRecord>(image, kSharedNamespace, "IntroRecord"),
        CreateGameScriptClass<RunHudStep>(image, kFrameworkNamespace, "RunHudStep"),
        CreateGameScriptClass<ItemAbilityButton>(image, kFrameworkNamespace, "ItemAbilityButton"),
        CreateGameScriptClass<ColorBurstEffect>(image, kFrameworkNamespace, "ColorBurstEffect"),
        CreateGameScriptClass<MarkerBehaviour>(image, kFrameworkNamespace, "MarkerBehaviour"),
    };
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }
    // Reached only with all five classes present. No result is read from these calls, so the
    // answer from here on is true.
    IntroRecord::RegisterMembers();
    framework::RunHudStep::RegisterMembers();
    framework::ItemAbilityButton::RegisterMembers();
    framework::ColorBurstEffect::RegisterMembers();
    framework::MarkerBehaviour::RegisterMembers();
    return true;
}
} // namespace

bool RegisterRunFlowMembers(ManagedImage* const image)
{
    if (!RegisterRunFlowClasses(image))
        return false;
    // These classes are not created here, they only gain further members. That happens after the
    // step classes are complete, and is skipped entirely when those failed.
    framework::PlayerCharacter::RegisterRunFlowMembers();
    PlayerInput::RegisterRunFlowMembers();
    PlayerWeapon::RegisterRunFlowMembers();
    framework::GameUI::RegisterRunFlowMembers();
    GameSceneController::RegisterRunFlowMembers();
    return true;
}
} // namespace game
