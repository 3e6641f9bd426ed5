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
    ManagedClassBuilder(attackEnd)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(PlayerAttackEnd, weapon))
        .Field(DEROZ_FIELD(PlayerAttackEnd, instance))
        .Method<&PlayerAttackEnd::Run>("Run");

    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Method<&PlayerWeapon::FindParts>("Start")
        .Method<&PlayerWeapon::UpdateSlowMotion>("Update")
        .Method<&PlayerWeapon::PlayAudio>("PlayAudio")
        .Method<&PlayerWeapon::StopAudio>("StopAudio")
        .Method<&PlayerWeapon::Attack>("Attack")
        .Method<&PlayerWeapon::StartCooldown>("StartCooldown")
        .Method<&PlayerWeapon::EndCooldown>("EndCooldown")
        .Method<&PlayerWeapon::SetInvulnerable>("SetInvulnerable")
        .Method<&PlayerWeapon::BecomeInvulnerable>("BecomeInvulnerable")
        .Method<&PlayerWeapon::BecomeVulnerable>("BecomeVulnerable")
        .Method<&PlayerWeapon::Sink>("Sink")
        .Method<&PlayerWeapon::Burst>("Burst")
        .Method<&PlayerWeapon::DestroySinkInstance>("DestroySinkInstance")
        .Method<&PlayerWeapon::BeginSlowMotion>("BeginSlowMotion")
        .Method<&PlayerWeapon::get_SlowMotionRange>("get_SlowMotionRange")
        .Method<&PlayerWeapon::EquipFirstItems>("EquipFirstItems")
        .Method<&PlayerWeapon::GetMountBPosition>("GetMountBPosition");

    ManagedClassBuilder(StageState::s_Class)
        .Method<&StageState::Tick>("Tick")
        .Method<&StageState::FinishStage>("FinishStage");

    ManagedClassBuilder(LevelManager::s_Class)
        .Method<&LevelManager::Update>("Update")
        .Method<&LevelManager::FinishAsWon>("FinishAsWon");

    ManagedClassBuilder(GameSceneController::s_Class)
        .Method<&GameSceneController::SetState>("SetState")
        .Method<&GameSceneController::FirstRunMessageClosed>("FirstRunMessageClosed");

    using gameplay::StageIntroCarrier;
    ManagedClassBuilder(StageIntroCarrier::s_Class)
        .Method<&StageIntroCarrier::Awake>("Awake")
        .Method<&StageIntroCarrier::Start>("Start")
        .Method<&StageIntroCarrier::ResetToHome>("ResetToHome")
        .Method<&StageIntroCarrier::Begin>("Begin")
        .Method<&StageIntroCarrier::GoHome>("GoHome")
        .Method<&StageIntroCarrier::FlyIn>("FlyIn")
        .Method<&StageIntroCarrier::SetDropTrigger>("SetDropTrigger")
        .Method<&StageIntroCarrier::OnDropPointReached>("OnDropPointReached")
        .Method<&StageIntroCarrier::Hide>("Hide");
    return true;
}
} // namespace game
