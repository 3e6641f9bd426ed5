// Stand-ins for the gameplay members the shared declarations name and the
// gameplay has not built yet: each records its call and answers the default.
// A member that gains its real definition leaves this file (a second
// definition fails the link of the fakes' test).
#include "Game/Shared/BackgroundScroller.h"
#include "Game/Shared/DecorationPalette.h"
#include "Game/Shared/GameSceneController.h"
#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/ParallaxSpawner.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Game/Shared/QualitySwitch.h"
#include "Game/Shared/ShopEntry.h"
#include "Game/Shared/StageIntroCarrier.h"
#include "Game/Shared/StageState.h"
#include "Game/Shared/TutorialController.h"
#include "GameFakeCalls.h"

namespace game
{
void GameSceneController::SetState(const int32_t value)
{
    RecordGameFakeCall("GameSceneController::SetState");
    state = value;
}

void PlayerWeapon::StopAudio()
{
    RecordGameFakeCall("PlayerWeapon::StopAudio");
}

void PlayerWeapon::PlayAudio()
{
    RecordGameFakeCall("PlayerWeapon::PlayAudio");
}

void PlayerWeapon::Sink(bool)
{
    RecordGameFakeCall("PlayerWeapon::Sink");
}

void PlayerWeapon::Burst(bool)
{
    RecordGameFakeCall("PlayerWeapon::Burst");
}

void PlayerWeapon::DestroySinkInstance()
{
    RecordGameFakeCall("PlayerWeapon::DestroySinkInstance");
}

void StageState::Tick()
{
    RecordGameFakeCall("StageState::Tick");
}

void TutorialController::Begin()
{
    RecordGameFakeCall("TutorialController::Begin");
}

bool TutorialController::AdvanceFromWaiting()
{
    RecordGameFakeCall("TutorialController::AdvanceFromWaiting");
    return false;
}

void TutorialController::HideTip2()
{
    RecordGameFakeCall("TutorialController::HideTip2");
}

namespace gameplay
{
void StageIntroCarrier::Begin()
{
    RecordGameFakeCall("StageIntroCarrier::Begin");
}
} // namespace gameplay
} // namespace game
