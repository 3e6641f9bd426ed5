// The framework's pickups, item models and enemies, written with the game's
// data and loaded back by the player.

#include <gtest/gtest.h>

#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/HealthPickup.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/LatchingEnemy.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/RegenerationItem.h"
#include "Game/Framework/SpinningHazard.h"
#include "Game/Framework/TurretEnemy.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"

namespace
{
// Searches all items in the kind's folder and returns the first with this id as a T. The result is
// null when nothing loads, when no id matches, or when the match is not a T; the search does not
// go on after a match of another type. The kind is used directly as an index into ItemKindPaths,
// so it must be a valid one.
template <class T>
T* ItemOfId(const int32_t kind, const int32_t id)
{
    System::ArrayOf<game::ItemData*>* const items =
        DerozEngine::Resources::LoadAll<game::ItemData>(System::String::NewUtf8(game::literals::ItemKindPaths[kind]));
    for (int32_t index = 0; items != nullptr && index < items->Length(); ++index)
    {
        if ((*items)[index]->get_ItemId() == id)
            return dynamic_cast<T*>((*items)[index]);
    }
    return nullptr;
}

// Follows the references from item to model to missile. Prefabs are compared by pointer: a
// reference stored in one asset must resolve to the very object that loading by name returns, not
// to an equal copy.
TEST_F(GamePrefabDataTests, TheFrameworkItemsEquipTheirModelsAndThePickupAndLauncherCarryTheirParts)
{
    DerozEngine::GameObject* const pickupObject = LoadPrefab(kHealthPickupPrefabName);
    ASSERT_NE(pickupObject, nullptr);
    EXPECT_NE(pickupObject->GetComponent<game::framework::HealthPickup>(), nullptr);
    EXPECT_NE(pickupObject->GetComponent<game::SoundEffect>(), nullptr);
    EXPECT_NE(pickupObject->GetComponent<DerozEngine::Collider2D>(), nullptr);
    EXPECT_EQ(pickupObject->get_transform()->get_childCount(), 2) << "the two children hidden once collected";

    // Kept for the launcher check further down, which expects its missile prefab to be this same
    // object.
    DerozEngine::GameObject* const missileObject = LoadPrefab(kPlayerMissilePrefabName);
    ASSERT_NE(missileObject, nullptr);
    auto* const missile = missileObject->GetComponent<game::framework::HomingMissile>();
    ASSERT_NE(missile, nullptr);
    EXPECT_FLOAT_EQ(missile->maxTurnRate, kPlayerMissileTurnRate);
    // The explosion is reached by reference here and by name on the right; both must give one
    // object.
    EXPECT_EQ(missile->explosionPrefab, LoadPrefab(kExplosionPrefabName));
    EXPECT_NE(missileObject->GetComponent<DerozEngine::Rigidbody2D>(), nullptr);

    // The items with a use are of kind 1, the kind the game UI's ability
    // button holds.
    auto* const launcherItem = ItemOfId<game::gameplay::ItemDataKind1>(1, kMissileLauncherItemId);
    ASSERT_NE(launcherItem, nullptr);
    EXPECT_FLOAT_EQ(launcherItem->get_FloatValue(), kMissileLauncherCooldown);
    EXPECT_NE(launcherItem->get_IntValue(), 0) << "usable from the ability button";
    auto* const launcher = launcherItem->get_Prefab()->GetComponent<game::framework::MissileLauncher>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(launcher->missilePrefab, missileObject);
    EXPECT_EQ(launcher->missileCount, 3);
    ASSERT_NE(launcher->launchPoint, nullptr);
    // The launch point is a direct child of the model's root, so it moves and turns with the
    // model.
    EXPECT_EQ(launcher->launchPoint->get_parent(), launcherItem->get_Prefab()->get_transform());
    EXPECT_NE(launcherItem->get_Prefab()->GetComponent<game::SoundEffect>(), nullptr);

    auto* const strike = ItemOfId<game::gameplay::ItemDataKind1>(1, kTargetStrikeItemId);
    ASSERT_NE(strike, nullptr);
    // The strike's model is also a prefab of its own, so the item's reference can be compared with
    // a load by name.
    EXPECT_EQ(strike->get_Prefab(), LoadPrefab(kTargetStrikePrefabName));
    EXPECT_NE(strike->get_Prefab()->GetComponent<game::framework::UpgradeReceiver>(), nullptr);
    EXPECT_FLOAT_EQ(strike->get_FloatValue(), kTargetStrikeCooldown);
    EXPECT_NE(strike->get_IntValue(), 0);
    // The array has to exist before its length is read; a null here ends the test instead of
    // crashing it.
    ASSERT_NE(strike->get_Upgrades(), nullptr);
    EXPECT_EQ(strike->get_Upgrades()->Length(), 3);
    auto* const regeneration = ItemOfId<game::gameplay::ItemDataKind1>(1, kRegenerationItemId);
    ASSERT_NE(regeneration, nullptr);
    EXPECT_NE(regeneration->get_Prefab()->GetComponent<game::framework::RegenerationItem>(), nullptr);
}

// The three models ride at the craft's kind-1 mount and draw their item's
// icon: no wider than the worn items' half unit, so the craft stays seen.
TEST_F(GamePrefabDataTests, TheFrameworkItemModelsAreNoWiderThanTheWornItems)
{
    for (const int32_t id : {kMissileLauncherItemId, kTargetStrikeItemId, kRegenerationItemId})
    {
        auto* const item = ItemOfId<game::gameplay::ItemDataKind1>(1, id);
        ASSERT_NE(item, nullptr) << id;
        DerozEngine::Sprite* const icon = item->get_AssetRef1();
        ASSERT_NE(icon, nullptr) << id;
        // The rect is in pixels, and dividing by the pixels per unit gives the width in world
        // units. An icon 64 pixels wide at 128 pixels per unit is exactly 0.5 and passes; at 100
        // pixels per unit it would be 0.64 and fail.
        EXPECT_LE(icon->get_rect().get_width() / icon->get_pixelsPerUnit(), 0.5f) << id;
    }
}

// Checks four prefabs in one test because they share data: the turret's definition, checked first,
// is also what the boss must hold as its minion.
TEST_F(GamePrefabDataTests, TheFrameworkTurretBossHazardAndLatcherHoldTheirPartsAndData)
{
    DerozEngine::GameObject* const turretObject = LoadPrefab(kFrameworkTurretPrefabName);
    ASSERT_NE(turretObject, nullptr);
    auto* const turret = turretObject->GetComponent<game::framework::TurretEnemy>();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(turret->definition, nullptr);
    EXPECT_EQ(turret->definition->get_ValueA(), kFrameworkTurretTier);
    // The references form a circle, from the prefab to its component, to the definition and back
    // to the prefab. Both ends must be loaded as one object, or an enemy made from the definition
    // would not be this turret.
    EXPECT_EQ(turret->definition->get_Prefab(), turretObject);
    // The same definition must also be what its folder and name lead to, so that loading by path
    // does not make a second one.
    EXPECT_EQ(turret->definition,
              LoadAsset<game::gameplay::EnemyDefinition>(std::string(kFrameworkTurretDefinitionFolder) + "/" +
                                                         kFrameworkTurretDefinitionName));
    ASSERT_NE(turret->PartA, nullptr);
    // PartA must hang directly from the turret's root; PartB is only required to exist.
    EXPECT_EQ(turret->PartA->get_transform()->get_parent(), turretObject->get_transform());
    ASSERT_NE(turret->PartB, nullptr);
    EXPECT_EQ(turret->PiecePrefab, LoadPrefab(kTurretPiecePrefabName));
    // The piece must be known to carry a DebrisPiece before the next line reads through the
    // component without a check.
    ASSERT_NE(turret->PiecePrefab->GetComponent<game::framework::DebrisPiece>(), nullptr);
    EXPECT_EQ(turret->PiecePrefab->GetComponent<game::framework::DebrisPiece>()->Sprites->Length(), 1);

    DerozEngine::GameObject* const bossObject = LoadPrefab(kFrameworkBossPrefabName);
    ASSERT_NE(bossObject, nullptr);
    auto* const boss = bossObject->GetComponent<game::framework::BossEnemy>();
    ASSERT_NE(boss, nullptr);
    // Pointer equality again: the boss refers to the turret's own definition, not to a second
    // asset with the same values.
    EXPECT_EQ(boss->MinionData, turret->definition);
    EXPECT_FLOAT_EQ(boss->maxHealth, kFrameworkBossHealth);
    EXPECT_EQ(boss->FinalPart, LoadPrefab(kBossFinalPartPrefabName));
    ASSERT_NE(boss->PartPrefabs, nullptr);
    EXPECT_EQ(boss->PartPrefabs->Length(), 2);
    EXPECT_TRUE(boss->ReleasesParts);
    EXPECT_TRUE(boss->movesWhileEngaged) << "it enters after it is made active";
    EXPECT_NE(bossObject->GetComponent<game::SoundEffect>(), nullptr) << "its clips play over it";

    // Only the component is needed here, so the prefab is not kept in a variable as the others
    // are.
    auto* const hazard = LoadPrefab(kSpinningHazardPrefabName)->GetComponent<game::framework::SpinningHazard>();
    ASSERT_NE(hazard, nullptr);
    EXPECT_FLOAT_EQ(hazard->WarnTime, 1.0f);
    EXPECT_EQ(hazard->team, 1);

    DerozEngine::GameObject* const latcherObject = LoadPrefab(kLatchingEnemyPrefabName);
    ASSERT_NE(latcherObject, nullptr);
    EXPECT_NE(latcherObject->GetComponent<game::framework::LatchingEnemy>(), nullptr);
    // The joint's name comes from the LatchingEnemy class, so a child renamed in the prefab but
    // not in that class makes the lookup return null and fails here.
    DerozEngine::Transform* const latch =
        latcherObject->get_transform()->Find(System::String::NewUtf8(game::framework::LatchingEnemy::kLatchJointName));
    ASSERT_NE(latch, nullptr);
    EXPECT_NE(latch->GetComponent<DerozEngine::Joint2D>(), nullptr);
    EXPECT_NE(
        latcherObject->get_transform()->Find(System::String::NewUtf8(game::framework::LatchingEnemy::kLatchAttachName)),
        nullptr);
}

// Walks the stage from its start node to the end of the chain and compares each enemy's prefab, by
// pointer, with the one loaded by name.
TEST_F(GamePrefabDataTests, TheFrameworkTestStageSendsTheTurretAndHazardThenTheBoss)
{
    using game::gameplay::WaveNode;
    auto* const canvas =
        DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(kFrameworkTestStage));
    ASSERT_NE(canvas, nullptr);
    // The cast gives null when the start node is missing or is not a wave, and the next line
    // catches both.
    auto* const first = dynamic_cast<WaveNode*>(canvas->get_StartNode());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->waitForKills, WaveNode::kWaitsForKills);
    // The exact count comes first because items 0 and 1 are read below. Their order matters: the
    // turret is first and the hazard second.
    ASSERT_EQ(first->items->get_Count(), 2);
    EXPECT_EQ(first->GetItem(0)->get_Prefab(), LoadPrefab(kFrameworkTurretPrefabName));
    EXPECT_EQ(first->GetItem(1)->get_Prefab(), LoadPrefab(kSpinningHazardPrefabName));
    WaveNode* const last = first->GetNextWave();
    ASSERT_NE(last, nullptr);
    // The boss has to be alone in its wave.
    ASSERT_EQ(last->items->get_Count(), 1);
    EXPECT_EQ(last->GetItem(0)->get_Prefab(), LoadPrefab(kFrameworkBossPrefabName));
    // No wave may follow the boss, which fixes the stage at exactly two waves.
    EXPECT_EQ(last->GetNextWave(), nullptr);
}
} // namespace
