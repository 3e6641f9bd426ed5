// Stand-ins for the framework members the shared declarations name and the
// framework has not built yet: each records its call and answers the default.
// A member that gains its real definition leaves this file (a second
// definition fails the link of the fakes' test).
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/HintPanel.h"
#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Game/Shared/SaveData.h"
#include "GameFakeCalls.h"

namespace game
{
System::ArrayOf<DerozEngine::Vector2>* GameSceneController::GetFormation(int32_t, int32_t)
{
    RecordGameFakeCall("GameSceneController::GetFormation");
    return nullptr;
}

void GameSceneController::SpawnPickupBurst(int32_t, bool, float, float)
{
    RecordGameFakeCall("GameSceneController::SpawnPickupBurst");
}

void GameSceneController::CompleteRun(bool)
{
    RecordGameFakeCall("GameSceneController::CompleteRun");
}

void GameSceneController::PlayIntro(DerozEngine::Behaviour*)
{
    RecordGameFakeCall("GameSceneController::PlayIntro");
}

DerozEngine::Transform* GameSceneController::get_IntroRigTransform()
{
    RecordGameFakeCall("GameSceneController::get_IntroRigTransform");
    return nullptr;
}

void PlayerInput::SetInputEnabled(const bool enabled)
{
    RecordGameFakeCall("PlayerInput::SetInputEnabled");
    inputEnabled = enabled;
}

DerozEngine::Vector2 PlayerInput::GetAimPoint()
{
    RecordGameFakeCall("PlayerInput::GetAimPoint");
    return DerozEngine::Vector2(0.0f, 0.0f);
}

void PlayerWeapon::PlayHealEffect()
{
    RecordGameFakeCall("PlayerWeapon::PlayHealEffect");
}

DerozEngine::Object* PlayerWeapon::SpawnHitEffect()
{
    RecordGameFakeCall("PlayerWeapon::SpawnHitEffect");
    return nullptr;
}

void PlayerWeapon::ResetForMenu()
{
    RecordGameFakeCall("PlayerWeapon::ResetForMenu");
}

void PlayerWeapon::EquipWeaponItem(InventoryItem*)
{
    RecordGameFakeCall("PlayerWeapon::EquipWeaponItem");
}

DerozEngine::Transform* PlayerWeapon::GetBodyAnchor()
{
    RecordGameFakeCall("PlayerWeapon::GetBodyAnchor");
    return nullptr;
}

DerozEngine::Transform* PlayerWeapon::GetKind1Anchor(int32_t)
{
    RecordGameFakeCall("PlayerWeapon::GetKind1Anchor");
    return nullptr;
}

DerozEngine::Transform* PlayerWeapon::GetKind2Anchor(int32_t)
{
    RecordGameFakeCall("PlayerWeapon::GetKind2Anchor");
    return nullptr;
}

namespace framework
{
void HintPanel::Open()
{
    RecordGameFakeCall("HintPanel::Open");
}

void PlayerCharacter::OnHit(int32_t, int32_t)
{
    RecordGameFakeCall("PlayerCharacter::OnHit");
}

bool PlayerCharacter::TakeDamageIf(bool, float)
{
    RecordGameFakeCall("PlayerCharacter::TakeDamageIf");
    return false;
}

} // namespace framework
} // namespace game
