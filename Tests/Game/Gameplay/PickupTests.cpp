/*
 * Runs coins, a damage zone, a boss part and an invulnerability power-up in a stepped scene and
 * checks positions, health, counters and audio clips after chosen amounts of time. The fixture
 * builds an inactive coin template together with the game UI's counters and value popup; SpawnCoin
 * then takes coins from the pool, and the player's place is that of the game state manager's
 * transform. A step is 0.02 s, so expected positions are rates times 0.02. Coin totals are counted
 * from the 10 that SetUp gives the state.
 */
#include <cmath>

#include "ActorSceneTest.h"
#include "Game/Gameplay/Actors/DamageZone.h"
#include "Game/Gameplay/Actors/InvulnerabilityPowerUp.h"
#include "Game/Gameplay/Bosses/ContactDamage.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/ValuePopup.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Objects/Transform/RectTransform.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::framework::GameStateManager;
using game::gameplay::CoinPickup;

// Stands in for the engine's screen height with a fixed 600, so whatever is derived from it does
// not vary with the machine running the tests.
int32_t FakeScreenHeight()
{
    return 600;
}

class PickupTest : public ActorSceneTest
{
protected:
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Screen::get_height()", &FakeScreenHeight);
        // Nothing in this method creates the manager: the singleton is read after the base set-up
        // has run, and the tests share the pointer through m_State.
        m_State = static_cast<GameStateManager*>(game::ManagerBehaviour::Instance);
        // The starting balance for the expected totals: one coin worth 3 makes 13, two coins worth
        // 1 make 12.
        m_State->Coins = 10;

        // The game UI's value popups, as the game UI builds them.
        // Not woken: its own children are not built here.
        Deroz::GameObject* const ui = MakeGameObject("GameUI", {}, false);
        m_UI = AddGameScript<game::framework::GameUI>(*ui, "Framework", "GameUI");
        game::framework::GameUI::Instance = m_UI;
        m_UI->coinTextA = AddUIControl<DerozEngine::UI::Text>("CoinsA", "Text");
        m_UI->coinTextB = AddUIControl<DerozEngine::UI::Text>("CoinsB", "Text");
        m_UI->coinsCollectedText = AddUIControl<DerozEngine::UI::Text>("Collected", "Text");
        MakeRect(game::literals::PopupParentName, ui);
        Deroz::GameObject* const popup = MakeRect("Popup");
        FakeAddComponent(*popup, ::UI::CanvasGroup::kClassID);
        Deroz::GameObject* const label = MakeRect("Label", popup);
        AddUIScript<DerozEngine::UI::Text>(*label, "Text");
        AddGameScript<game::ValuePopup>(*popup, "Game", "ValuePopup");
        m_UI->valuePopupPrefab = Wrap(popup);
        m_UI->valuePopupPrefab->SetActive(false);

        // Built inactive because it is only the template SpawnCoin hands to the pool; it must not
        // drift or be collected itself.
        Deroz::GameObject* const coin =
            MakeGameObject("Coin", {::SpriteRenderer::kClassID, ::AudioSource::kClassID}, false);
        AddGameScript<game::SoundEffect>(*coin, "Game", "SoundEffect");
        AddGameScript<CoinPickup>(*coin, "Gameplay", "CoinPickup");
        m_Coin = Wrap(coin);
    }

    void TearDown() override
    {
        // The instance pointer is static and outlives the fixture, so it is cleared here;
        // otherwise the next test could begin with a pointer to this test's UI.
        game::framework::GameUI::Instance = nullptr;
        ActorSceneTest::TearDown();
    }

    // Goes through the pool instead of building a coin, so the result may be a coin handed back
    // earlier, made collectable and visible again by the spawn.
    CoinPickup* SpawnCoin(const float x, const float y)
    {
        GameObject* const coin =
            game::framework::PoolManager::SpawnAt(m_Coin, Vector3(x, y, 0.0f), DerozEngine::Quaternion::get_identity());
        return coin->GetComponent<CoinPickup>();
    }

    // Moves the state manager's own transform, which is the point coins are pulled to and measured
    // against.
    void PlacePlayer(const float x, const float y) { m_State->get_transform()->set_position(Vector3(x, y, 0.0f)); }

    static Vector3 At(CoinPickup* const coin) { return coin->get_transform()->get_position(); }

    GameStateManager* m_State = nullptr;
    game::framework::GameUI* m_UI = nullptr;
    GameObject* m_Coin = nullptr;
};

TEST_F(PickupTest, TheMagnetPullsByItsTimeOverTheDistanceBesideTheDrift)
{
    PlacePlayer(0.0f, 0.0f);
    m_State->set_MagnetTime(8.0f);
    // The coin stands straight above the player, so the pull shows in y alone and the drift in x
    // alone: one step takes it from (0, 4) to (-0.06, 3.88).
    CoinPickup* const coin = SpawnCoin(0.0f, 4.0f);
    Step();
    // 3 units/s / (4 / 8) = 6 units/s toward the player, 3 units/s left.
    EXPECT_NEAR(At(coin).y, 4.0f - 2.0f * 3.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(At(coin).x, -3.0f * 0.02f, 1e-5f);

    m_State->set_MagnetTime(0.0f);
    // About 3.6 units from the player and so out of collecting range. With the magnet time at 0
    // nothing may touch y, hence the exact comparison with 3.
    CoinPickup* const plain = SpawnCoin(2.0f, 3.0f);
    Step();
    EXPECT_NEAR(At(plain).x, 2.0f - 0.06f, 1e-5f) << "only the drift";
    EXPECT_EQ(At(plain).y, 3.0f);
    plain->SetStaggered(true);
    Step();
    EXPECT_LT(At(plain).y, 3.0f) << "a staggered coin is pulled at strength 2 without the magnet";
}

TEST_F(PickupTest, ACoinCollectedAddsItsValueOnceAndGoesBackAfterHalfASecond)
{
    PlacePlayer(0.0f, 0.0f);
    CoinPickup* const coin = SpawnCoin(0.5f, 0.0f);
    coin->set_Value(3);
    // At 0.5 the coin is within the 0.8 collecting distance, so the first step pays it out. The
    // object stays active with its renderer off and collectable cleared, and the second step must
    // not pay again.
    Step();
    EXPECT_EQ(m_State->get_Coins(), 13);
    EXPECT_EQ(m_State->get_CoinsCollected(), 3);
    EXPECT_FALSE(coin->collectable);
    EXPECT_FALSE(coin->coinRenderer->get_enabled());
    Step();
    EXPECT_EQ(m_State->get_Coins(), 13) << "once";
    // Collected in the first step, the coin is about 0.42 s into its wait after this and still
    // active; the next 0.2 s brings it to about 0.62 s, past the half second.
    StepFor(0.4);
    EXPECT_TRUE(coin->get_gameObject()->get_activeSelf());
    StepFor(0.2);
    EXPECT_FALSE(coin->get_gameObject()->get_activeSelf()) << "back in the pool";

    // The same object comes back, so the spawn itself must undo what collecting did: both flags
    // are checked before another step runs. Five units away, it is out of collecting range.
    CoinPickup* const again = SpawnCoin(5.0f, 0.0f);
    EXPECT_EQ(again, coin) << "the pooled coin";
    EXPECT_TRUE(again->collectable);
    EXPECT_TRUE(again->coinRenderer->get_enabled());
}

TEST_F(PickupTest, AStrongPullStopsAtThePlayerAndACoinOnThePlayerIsCollectedWithoutNaN)
{
    PlacePlayer(0.0f, 0.0f);
    m_State->set_MagnetTime(50.0f);
    // 3 / (1 / 50) x 0.02 = 3 units this frame, three times the distance.
    CoinPickup* const pulled = SpawnCoin(0.0f, 1.0f);
    // The pull divides by the distance, which is zero here, so this coin covers the case where the
    // division would spoil the position.
    CoinPickup* const onPlayer = SpawnCoin(0.0f, 0.0f);
    Step();
    EXPECT_EQ(At(pulled).y, 0.0f) << "at the player, not past it";
    for (CoinPickup* const coin : {pulled, onPlayer})
    {
        EXPECT_FALSE(std::isnan(At(coin).x));
        EXPECT_FALSE(std::isnan(At(coin).y));
        EXPECT_FALSE(coin->collectable);
    }
    EXPECT_EQ(m_State->get_Coins(), 12);
}

TEST_F(PickupTest, ACoinLeftOfTheViewIsStillCollectedThatFrame)
{
    PlacePlayer(-8.5f, 0.0f);
    // Both coins are in range, 0.3 and about 0.51 units from the player, so the total rises from
    // 10 to 12.
    CoinPickup* const gone = SpawnCoin(-8.2f, 0.0f);
    CoinPickup* const near = SpawnCoin(-8.6f, 0.5f);
    Step();
    EXPECT_FALSE(near->collectable) << "within 0.8";
    EXPECT_EQ(m_State->get_Coins(), 12);
    (void)gone;
    // In view, a collected coin waits half a second before it goes back; left of the view it is
    // handed back by the next step.
    Step();
    EXPECT_FALSE(near->get_gameObject()->get_activeSelf()) << "handed back";
}

TEST_F(PickupTest, AZoneOrABossPartTouchingTwiceWithinItsCooldownHurtsOnce)
{
    Deroz::GameObject* const zoneObject = MakeGameObject("Zone", {});
    game::gameplay::DamageZone* const zone =
        AddGameScript<game::gameplay::DamageZone>(*zoneObject, "Gameplay", "DamageZone");
    zone->set_Damage(2.0f);
    game::Actor* const enemy = AddGameScript<game::Actor>(*MakeGameObject("Enemy", {}, false), "Game", "Actor");
    enemy->team = 1;
    enemy->health = 10.0f;
    enemy->maxHealth = 10.0f;
    enemy->randomWavePhase = false;
    // The enemy's object is inactive, so Setup is called by hand, after the team and health fields
    // are filled in.
    enemy->Setup();

    zone->Hurt(enemy->get_gameObject());
    EXPECT_EQ(enemy->get_Health(), 10.0f) << "off until enabled";
    zone->set_Enabled(true);
    zone->Hurt(enemy->get_gameObject());
    // Still inside the 0.25 s cooldown, so the touch that follows does nothing. The later 0.1 s
    // makes 0.3 s since the first hit, and the third touch takes health from 8 to 6.
    StepFor(0.2);
    zone->Hurt(enemy->get_gameObject());
    EXPECT_EQ(enemy->get_Health(), 8.0f);
    StepFor(0.1);
    zone->Hurt(enemy->get_gameObject());
    EXPECT_EQ(enemy->get_Health(), 6.0f) << "after the 0.25 s cooldown";

    // The boss's contact damage is hostile: it hurts the player's side, then re-arms.
    Deroz::GameObject* const partObject = MakeGameObject("Part", {});
    auto* const part = AddGameScript<game::gameplay::ContactDamage>(*partObject, "Gameplay", "ContactDamage");
    game::Actor* const friendly = AddGameScript<game::Actor>(*MakeGameObject("Friend", {}, false), "Game", "Actor");
    friendly->team = 0;
    friendly->health = 10.0f;
    friendly->maxHealth = 10.0f;
    friendly->Setup();
    // Lets the cooldown of the zone's last hit run out first; only then does a false coolingDown
    // show that the refused hit on the friendly actor started no new one.
    StepFor(0.3);
    zone->Hurt(friendly->get_gameObject());
    EXPECT_EQ(friendly->get_Health(), 10.0f) << "the zone's team is the player's";
    EXPECT_FALSE(zone->coolingDown) << "no hit, no cooldown";
    part->Hurt(friendly->get_gameObject());
    part->Hurt(friendly->get_gameObject());
    EXPECT_EQ(friendly->get_Health(), 8.0f) << "once until re-armed";
    StepFor(0.3);
    part->Hurt(friendly->get_gameObject());
    EXPECT_EQ(friendly->get_Health(), 6.0f);
}
TEST_F(PickupTest, TwoDurationUpgradesMakeTenSecondsAndTheLongClip)
{
    Deroz::GameObject* const object = MakeGameObject("PowerUp", {::AudioSource::kClassID}, false);
    AddGameScript<game::SoundEffect>(*object, "Game", "SoundEffect");
    auto* const powerUp =
        AddGameScript<game::gameplay::InvulnerabilityPowerUp>(*object, "Gameplay", "InvulnerabilityPowerUp");
    auto* const clips =
        System::ArrayOf<DerozEngine::AudioClip*>::From(System::Array::New(DerozEngine::AudioClip::s_Class, 3));
    for (int32_t index = 0; index < 3; ++index)
        (*clips)[index] = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    // The clips and the old bonus must be in place before activation, because start-up picks the
    // opening clip and clears the bonus.
    powerUp->clips = clips;
    m_State->CooldownBonus = 2.0f;
    object->Activate();
    Step();
    ASSERT_NE(powerUp->sound, nullptr);
    DerozEngine::AudioSource* const source = powerUp->sound->get_Source();
    EXPECT_EQ(source->get_clip(), (*clips)[0]);
    EXPECT_EQ(m_State->CooldownBonus, 0.0f) << "cleared at start";

    const auto upgrade = [](const int32_t type)
    {
        game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
        entry->upgradeType = type;
        return entry;
    };
    // Exactly 8 s still gives the middle clip: the limits of 5 s and 8 s have to be exceeded, not
    // just reached, so the third clip waits for the 10 s of the next upgrade.
    powerUp->ApplyUpgrade(upgrade(2));
    EXPECT_EQ(powerUp->duration, 8.0f);
    EXPECT_EQ(source->get_clip(), (*clips)[1]) << "beyond 5 s";
    powerUp->ApplyUpgrade(upgrade(1));
    EXPECT_EQ(powerUp->duration, 10.0f);
    EXPECT_EQ(source->get_clip(), (*clips)[2]) << "beyond 8 s";
    // Type 3 leaves the duration alone and ends up in the state's cooldown bonus, which start-up
    // had set to 0.
    powerUp->ApplyUpgrade(upgrade(3));
    EXPECT_EQ(powerUp->duration, 10.0f);
    EXPECT_EQ(m_State->CooldownBonus, 5.0f);
}
} // namespace
