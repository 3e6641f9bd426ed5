// The shots' prefabs written with the game's data, loaded back by the player
// started in this process as the game loads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Game/Gameplay/BulletVariants.h"
#include "Game/Shared/Projectile.h"
#include "Managed/Engine/Collider2D.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/Resources.h"
#include "Managed/Engine/Rigidbody2D.h"
#include "Managed/Engine/Sprite.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Data/BuiltPlayerTest.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class GamePrefabDataTests : public BuiltPlayerTest
{
protected:
    static void SetUpTestSuite()
    {
        StartPlayer(std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / "prefabs", GetGamePlayerData(),
                    "deroz_game_prefab_tests", true);
    }

    static void TearDownTestSuite() { StopPlayer(); }

    static DerozEngine::GameObject* LoadPrefab(const char* const name)
    {
        return DerozEngine::Resources::Load<DerozEngine::GameObject>(
            System::String::NewUtf8((std::string("Prefabs/") + name).c_str()));
    }
};

TEST_F(GamePrefabDataTests, EveryShotIsAKinematicTriggerWithItsBulletClassSpeedAndDamage)
{
    for (const char* const name : kBulletPrefabNames)
    {
        DerozEngine::GameObject* const shot = LoadPrefab(name);
        ASSERT_NE(shot, nullptr) << name;
        game::Bullet* const bullet = shot->GetComponent<game::Bullet>();
        ASSERT_NE(bullet, nullptr) << name;
        EXPECT_EQ(bullet->speed, kBulletSpeed) << name;
        EXPECT_EQ(bullet->damage, kBulletDamage) << name;
        EXPECT_EQ(bullet->damageVariance, kBulletVariance) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::Rigidbody2D>(), nullptr) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::SpriteRenderer>(), nullptr) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::Collider2D>(), nullptr) << name;
    }
    EXPECT_NE(LoadPrefab("HeavyBullet")->GetComponent<game::gameplay::HeavyBullet>(), nullptr);
    EXPECT_NE(LoadPrefab("SplittingBullet")->GetComponent<game::gameplay::SplittingBullet>(), nullptr);

    auto* const incendiary = LoadPrefab("IncendiaryBullet")->GetComponent<game::gameplay::IncendiaryBullet>();
    ASSERT_NE(incendiary, nullptr);
    ASSERT_NE(incendiary->burnPrefab, nullptr);
    EXPECT_NE(incendiary->burnPrefab->GetComponent<game::gameplay::BurnEffect>(), nullptr);
    EXPECT_EQ(incendiary->burnPrefab, LoadPrefab(kBurnPrefabName));
}
} // namespace
