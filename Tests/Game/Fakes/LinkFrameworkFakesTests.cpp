/*
 * Makes the linker prove that a list of framework members has definitions. The test passes the
 * address of each listed member to Keep, which folds it into a byte, and collects the bytes in a
 * volatile variable. A member without a definition therefore shows up as a failed link, before any
 * test can run. The checks at the end confirm that the save data is a single instance and that
 * class registration still works in this binary.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/HintPanel.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace
{
// Takes the member's address at run time, so the link needs its definition.
template <class T>
unsigned char Keep(const T member)
{
    // A pointer to member can be larger than an ordinary pointer and can't be cast to an integer,
    // so its bytes are copied out instead.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &member, sizeof(T));
    unsigned char folded = 0;
    for (const unsigned char byte : bytes)
        folded = static_cast<unsigned char>(folded ^ byte);
    // The value itself means nothing; it just has to depend on every byte of the address. Bytes
    // 0x12 and 0x34, for example, fold to 0x26.
    return folded;
}

class LinkFrameworkTest : public NodeGraphTest
{
};

// To cover another member, add a Keep term. The member must be accessible from here and not
// overloaded, since T can't be deduced from an overloaded name.
TEST_F(LinkFrameworkTest, TheGameplayLinksWithEveryFrameworkMemberItCalls)
{
    using namespace game;
    using framework::PoolManager;
    using framework::TweenRunner;
    // Writes to a volatile variable can't be optimised away, so the folded addresses, and with
    // them the references to the members, stay in the program.
    volatile unsigned char sink = 0;
    sink = sink ^ Keep(&GameSceneController::GetFormation) ^ Keep(&GameSceneController::SpawnPickupBurst) ^
           Keep(&GameSceneController::CompleteRun) ^ Keep(&GameSceneController::PlayIntro) ^
           Keep(&GameSceneController::get_IntroRigTransform) ^ Keep(&GameSceneController::GetQualityLevel) ^
           Keep(&GameSceneController::SetQualityLevel) ^ Keep(&ManagerBehaviour::BeginPlay) ^
           Keep(&ManagerBehaviour::EndPlay) ^ Keep(&ManagerBehaviour::StartPlayerEntry) ^
           Keep(&MusicPlayer::PlayMusic) ^ Keep(&MusicPlayer::ApplyVolume) ^ Keep(&PlayerInput::SetInputEnabled) ^
           Keep(&PlayerInput::GetAimPoint) ^ Keep(&PlayerMovement::MoveToStart) ^ Keep(&PlayerMovement::ResetToStart) ^
           Keep(&PlayerWeapon::PlayHealEffect) ^ Keep(&PlayerWeapon::SpawnHitEffect) ^
           Keep(&PlayerWeapon::ResetForMenu) ^ Keep(&PlayerWeapon::EquipWeaponItem) ^
           Keep(&PlayerWeapon::ScheduleEquipmentRefresh) ^ Keep(&PlayerWeapon::GetBodyAnchor) ^
           Keep(&PlayerWeapon::GetKind1Anchor) ^ Keep(&PlayerWeapon::GetKind2Anchor) ^ Keep(&StageState::Begin) ^
           Keep(&StageState::End) ^ Keep(&StageState::GetTimeLimit) ^ Keep(&StageState::HoldClock) ^
           Keep(&StageState::FinishAsSuccess) ^ Keep(&StageState::FinishAsSuccessCallback) ^
           Keep(&framework::GameStateManager::SaveProgress) ^ Keep(&framework::HintPanel::Open) ^
           Keep(&framework::SaveData::WriteDefaultPreferences) ^ Keep(&framework::PlayerCharacter::OnHit) ^
           Keep(&framework::PlayerCharacter::TakeDamageIf) ^ Keep(&PoolManager::Spawn) ^ Keep(&PoolManager::SpawnAt) ^
           Keep(&PoolManager::Despawn) ^ Keep(&PoolManager::Register) ^ Keep(&PoolManager::Unregister) ^
           Keep(&PoolManager::FindRegisteredTarget) ^ Keep(&PoolManager::KillRegisteredActors) ^
           Keep(&TweenRunner::TryBeginTween) ^ Keep(&TweenRunner::IsTweening) ^ Keep(&TweenRunner::EndTween) ^
           Keep(&TweenRunner::DelayedCall) ^ Keep(&TweenRunner::DelayedCallRoutine);
    (void)sink;

    // Two separate calls have to return the same pointer; an accessor that made a new object per
    // call would fail here.
    EXPECT_EQ(framework::SaveData::get_Instance(), framework::SaveData::get_Instance()) << "one instance";
    // The lookup goes by namespace and class name at run time, so it needs the class to be
    // registered, not merely linked.
    EXPECT_NE(ManagedFindClass("Game", "StageState"), nullptr) << "the image registers over the fakes";
}
} // namespace
