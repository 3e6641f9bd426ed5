/*
 * Ties methods of four scene classes to the names under which the managed runtime knows them. Each
 * builder wraps one class's s_Class and chains a Method call per member. The method pointer is a
 * template argument, so the compiler rejects one that does not exist, while the name is a plain
 * string that it cannot check.
 */
#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/Transform.h"
#include "Managed/Engine/Vector3.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
// A C++ method listed here can be renamed freely as long as its string stays the same, because a
// lookup by name goes by the string and not by the C++ identifier.
void RegisterRunFlowMembers()
{
    // Passed for members that run without an instance; the calls that leave it out take the
    // default flags of Method.
    constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
    using framework::PlayerCharacter;
    // Two strings differ from their C++ names: FindModelRoot goes in as Awake and AimEachFrame as
    // Update, the names of engine script callbacks. Changing either string to match the C++ name
    // would change what a lookup of those callbacks finds.
    ManagedClassBuilder(PlayerCharacter::s_Class)
        .Method<&PlayerCharacter::FindModelRoot>("Awake")
        .Method<&PlayerCharacter::AimEachFrame>("Update")
        .Method<&PlayerCharacter::AimBody>("AimBody")
        .Method<&PlayerCharacter::get_Active>("get_Active")
        .Method<&PlayerCharacter::get_Armour>("get_Armour")
        .Method<&PlayerCharacter::get_ModelRoot>("get_ModelRoot")
        .Method<&PlayerCharacter::get_Kind1Model>("get_Kind1Model")
        .Method<&PlayerCharacter::get_Kind2Model>("get_Kind2Model")
        .Method<&PlayerCharacter::ResetFlags>("ResetFlags")
        .Method<&PlayerCharacter::OnHit>("OnHit")
        .Method<&PlayerCharacter::TakeDamage>("TakeDamage")
        .Method<&PlayerCharacter::TakeDamageIf>("TakeDamageIf")
        .Method<&PlayerCharacter::WouldSurvive>("WouldSurvive")
        .Method<&PlayerCharacter::ReturnFlag>("ReturnFlag", kStatic)
        .Method<&PlayerCharacter::FailRun>("FailRun", kStatic)
        .Method<&PlayerCharacter::HealOverTime>("HealOverTime")
        .Method<&PlayerCharacter::HealStep>("HealStep")
        .Method<&PlayerCharacter::EndInvulnerability>("EndInvulnerability")
        .Method<&PlayerCharacter::EquipBody>("EquipBody")
        .Method<&PlayerCharacter::EquipKind1>("EquipKind1")
        .Method<&PlayerCharacter::EquipKind2>("EquipKind2");
    ManagedClassBuilder(PlayerInput::s_Class)
        .Method<&PlayerInput::SetInputEnabled>("SetInputEnabled")
        .Method<&PlayerInput::GetAimPoint>("GetAimPoint");
    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Method<&PlayerWeapon::EquipWeaponItem>("EquipWeaponItem")
        .Method<&PlayerWeapon::ResetForMenu>("ResetForMenu")
        .Method<&PlayerWeapon::GetBodyAnchor>("GetBodyAnchor")
        .Method<&PlayerWeapon::GetKind1Anchor>("GetKind1Anchor")
        .Method<&PlayerWeapon::GetKind2Anchor>("GetKind2Anchor")
        .Method<&PlayerWeapon::SpawnHitEffect>("SpawnHitEffect")
        .Method<&PlayerWeapon::PlayHealEffect>("PlayHealEffect")
        .Method<&PlayerWeapon::HideHealEffect>("HideHealEffect");
    // The get_ prefix is the .NET form of a property getter, so it belongs to the registered name.
    // The two random point helpers are entered as static.
    ManagedClassBuilder(GameSceneController::s_Class)
        .Method<&GameSceneController::FinishRun>("FinishRun")
        .Method<&GameSceneController::RunEnding>("RunEnding")
        .Method<&GameSceneController::CompleteLostRun>("CompleteLostRun")
        .Method<&GameSceneController::CompleteRun>("CompleteRun")
        .Method<&GameSceneController::RandomPointInView>("RandomPointInView", kStatic)
        .Method<&GameSceneController::RandomPointBeyondRightEdge>("RandomPointBeyondRightEdge", kStatic)
        .Method<&GameSceneController::GetFormation>("GetFormation")
        .Method<&GameSceneController::SpawnPickupBurst>("SpawnPickupBurst")
        .Method<&GameSceneController::PickupBurstRoutine>("PickupBurstRoutine")
        .Method<&GameSceneController::get_OpenMenuAtStart>("get_OpenMenuAtStart")
        .Method<&GameSceneController::get_IntroRigTransform>("get_IntroRigTransform")
        .Method<&GameSceneController::get_IntroScenery>("get_IntroScenery");
}
} // namespace game
