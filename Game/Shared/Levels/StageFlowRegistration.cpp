/*
 * Creates the managed class of the weapon's attack record, then adds the stage flow's methods to
 * five further classes. A failed creation returns false before any member is registered.
 */
#include "Game/Shared/Levels/StageFlowRegistration.h"

#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
bool RegisterStageFlowMembers(ManagedImage* const image)
{
    ManagedClass* const attackEnd = CreateGameScriptClass<PlayerAttackEnd>(image, kSharedNamespace, "PlayerAttackEnd");
    if (attackEnd == nullptr)
        return false;
    PlayerAttackEnd::RegisterMembers();

    PlayerWeapon::RegisterStageFlowMembers();
    // This step opens a builder on the existing class without creating it, so the class of
    // StageState has to be set up beforehand.
    StageState::RegisterStageFlowMembers();
    LevelManager::RegisterStageFlowMembers();
    GameSceneController::RegisterStageFlowMembers();
    gameplay::StageIntroCarrier::RegisterStageFlowMembers();
    return true;
}
} // namespace game
