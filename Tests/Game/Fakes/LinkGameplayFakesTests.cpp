/*
 * Makes the linker prove that a list of gameplay members has definitions. Keep turns the address
 * of each listed member into a byte and the test stores the result in a volatile variable, so a
 * missing definition fails the link before any test runs. A final lookup by name confirms that
 * class registration works in this binary too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace
{
// Takes the member's address at run time, so the link needs its definition.
template <class T>
unsigned char Keep(const T member)
{
    // Copied byte by byte because a pointer to member may be wider than a plain pointer and has no
    // integer cast.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &member, sizeof(T));
    unsigned char folded = 0;
    for (const unsigned char byte : bytes)
        folded = static_cast<unsigned char>(folded ^ byte);
    return folded;
}

class LinkGameplayTest : public NodeGraphTest
{
};

// The listed members are never called, so their behaviour isn't checked here. An overloaded member
// can't be added as it stands, because its name alone doesn't tell Keep which one is meant.
TEST_F(LinkGameplayTest, TheFrameworkLinksWithEveryGameplayMemberItCalls)
{
    using namespace game;
    // Being volatile, this forces the result to be stored, which keeps the references alive under
    // optimisation.
    volatile unsigned char sink = 0;
    sink = sink ^ Keep(&BackgroundScroller::Rebuild) ^ Keep(&GameSceneController::SetState) ^
           Keep(&ItemShop::GetAffordableItems) ^ Keep(&ItemShop::CanAfford) ^ Keep(&ItemShop::CanAffordEntry) ^
           Keep(&ItemShop::TryBuy) ^ Keep(&ItemShop::BuyItem) ^ Keep(&ItemShop::EquipDefaultItems) ^
           Keep(&ItemShop::RestoreOwnedById) ^ Keep(&ItemShop::EnsureStarterItems) ^ Keep(&PlayerWeapon::StopAudio) ^
           Keep(&PlayerWeapon::PlayAudio) ^ Keep(&PlayerWeapon::Sink) ^ Keep(&PlayerWeapon::Burst) ^
           Keep(&PlayerWeapon::DestroySinkInstance) ^ Keep(&StageState::Tick) ^ Keep(&TutorialController::Begin) ^
           Keep(&TutorialController::AdvanceFromWaiting) ^ Keep(&TutorialController::HideTip2) ^
           Keep(&gameplay::PaletteColourizer::set_Palette) ^ Keep(&gameplay::PaletteColourizer::Apply) ^
           Keep(&gameplay::ParallaxSpawner::RestoreSpeed) ^ Keep(&gameplay::ParallaxSpawner::MultiplySpeed) ^
           Keep(&gameplay::QualitySwitch::Apply) ^ Keep(&gameplay::StageIntroCarrier::Begin);
    (void)sink;

    EXPECT_NE(ManagedFindClass("Game", "StageState"), nullptr) << "the image registers over the fakes";
}
} // namespace
