// The swarm boss's prefabs, the equipment and stage pieces around it and its
// test stage, written with the game's data and loaded back by the player.

#include <gtest/gtest.h>

#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/ArmourEquipment.h"
#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/AttractorLauncher.h"
#include "Game/Gameplay/Swarm/ContactHazard.h"
#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/ItemPickup.h"
#include "Game/Gameplay/Swarm/SpreadShot.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
using DerozEngine::Object;

// The sprite renderer of a child, null when the child or its renderer is missing.
DerozEngine::SpriteRenderer* SwarmChildSprite(DerozEngine::Transform* const parent, const int32_t index)
{
    // The count is checked before the child is fetched, so an index past the last child gives
    // null. The parent itself must not be null.
    return index < parent->get_childCount() ? parent->GetChild(index)->GetComponent<DerozEngine::SpriteRenderer>()
                                            : nullptr;
}

// The test starts at the boss prefab and follows its references outward: the first and final
// weapons, the minions and the ring node. A reference that later lines go through is asserted, so
// a missing one ends the test there; the other checks let it run on.
TEST_F(GamePrefabDataTests, TheSwarmBossRingsWithItsNodeSpawnsItsMinionsAndEndsWithTheSpreadGun)
{
    DerozEngine::GameObject* const bossObject = LoadPrefab(kSwarmBossPrefabName);
    ASSERT_NE(bossObject, nullptr);
    auto* const boss = bossObject->GetComponent<game::gameplay::SwarmBoss>();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->team, 1);
    EXPECT_EQ(boss->health, kSwarmBossHealth);
    EXPECT_NE(bossObject->GetComponent<DerozEngine::Rigidbody2D>(), nullptr);
    ASSERT_NE(boss->explosionArea, nullptr);
    // The area must sit on the boss's root object, not on a child.
    EXPECT_EQ(boss->explosionArea->get_gameObject(), bossObject);
    // Comparing with a second load works because the same prefab loads as the same object. The
    // reference must therefore point at the prefab itself, and a copy with equal contents would
    // fail.
    EXPECT_EQ(boss->explosionPrefab, LoadPrefab(kExplosionPrefabName));
    EXPECT_TRUE(boss->fireOnlyInAttackState) << "its shots wait for its Animator's attack state";
    ASSERT_NE(boss->moveCurve, nullptr);
    // The curve has to arrive at 1 at time 1. The tolerance allows for rounding in the evaluation:
    // 0.99995 passes and 0.999 does not.
    EXPECT_NEAR(boss->moveCurve->Evaluate(1.0f), 1.0f, 1e-4f);
    ASSERT_NE(boss->weaponMount, nullptr);
    // The mount must be a direct child of the boss; one nested deeper would fail.
    EXPECT_EQ(boss->weaponMount->get_parent(), bossObject->get_transform());

    // The first weapon must be a weapon item: the boss's start casts it.
    auto* const first = dynamic_cast<game::gameplay::WeaponData*>(boss->weaponItem);
    // Null here covers both an empty slot and an item of another type.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->get_Prefab(), LoadPrefab(kEnemyGunPrefabName));
    EXPECT_EQ(first->projectilePrefab, LoadPrefab(kBulletPrefabNames[0]));
    auto* const last = dynamic_cast<game::gameplay::WeaponData*>(boss->finalWeapon);
    ASSERT_NE(last, nullptr);
    // The final weapon must be the asset stored under this folder and name, so whatever else loads
    // that path shares one object with the boss.
    EXPECT_EQ(last, LoadAsset<game::gameplay::WeaponData>(std::string(kSwarmWeaponFolder) + "/" + kSwarmWeaponName));
    ASSERT_NE(last->get_Prefab(), nullptr);
    auto* const gun = last->get_Prefab()->GetComponent<game::WeaponLauncher>();
    ASSERT_NE(gun, nullptr);
    // The gun's prefab needs its muzzle assigned in the data; having the launcher component is not
    // enough.
    EXPECT_NE(gun->muzzle, nullptr);
    // Asserted before the shot's component is read from it. The chain runs from the weapon item to
    // its projectile prefab, and from there to the smaller shots it splits into.
    ASSERT_EQ(last->projectilePrefab, LoadPrefab(kSpreadShotPrefabName));
    auto* const spread = last->projectilePrefab->GetComponent<game::gameplay::SpreadShot>();
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->childCount, 4);
    ASSERT_NE(spread->childPrefab, nullptr);
    EXPECT_NE(spread->childPrefab->GetComponent<game::Projectile>(), nullptr) << "the children are pooled shots";

    game::gameplay::EnemyDefinition* const minions = boss->minionDefinition;
    ASSERT_NE(minions, nullptr);
    // As with the final weapon, the boss points at the stored definition, and the minion prefab is
    // then reached through that definition, not from the boss directly.
    EXPECT_EQ(minions, LoadAsset<game::gameplay::EnemyDefinition>(std::string(kSwarmMinionDefinitionFolder) + "/" +
                                                                  kSwarmMinionDefinitionName));
    ASSERT_EQ(minions->get_Prefab(), LoadPrefab(kSwarmMinionPrefabName));
    auto* const minion = minions->get_Prefab()->GetComponent<game::gameplay::SteadyShooter>();
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(minion->team, 1);
    // The minions hold the very item that is the boss's first weapon, so a change to that item's
    // gun or bullet reaches both.
    EXPECT_EQ(minion->weaponItem, first);
    EXPECT_NE(minion->weaponMount, nullptr);

    ASSERT_EQ(boss->ringNodePrefab, LoadPrefab(kSwarmNodePrefabName));
    DerozEngine::Transform* const node = boss->ringNodePrefab->get_transform();
    // Both behaviours must be on the node's root, since the lookup does not go into children.
    auto* const tether = node->GetComponent<game::gameplay::TetherNode>();
    auto* const orbiter = node->GetComponent<game::gameplay::Orbiter>();
    ASSERT_NE(tether, nullptr);
    ASSERT_NE(orbiter, nullptr);
    EXPECT_EQ(tether->health, game::gameplay::TetherNode::kInitialHealth);
    // The ring's radius is held in two places, in the prefab's orbiter and in the boss's constant.
    // This line keeps them equal, so changing one calls for changing the other.
    EXPECT_EQ(orbiter->radius, game::gameplay::SwarmBoss::kRingRadius);
    EXPECT_EQ(tether->explosionPrefab, LoadPrefab(kSwarmNodeBurstPrefabName)) << "the burst a broken node leaves";
    ASSERT_NE(tether->edge, nullptr);
    // The edge collider belongs on the node's root as well.
    EXPECT_EQ(tether->edge->get_gameObject(), boss->ringNodePrefab);
    // The line renderer, unlike the edge, may sit on the node or anywhere below it.
    EXPECT_NE(node->GetComponentInChildren<DerozEngine::LineRenderer>(), nullptr);
    EXPECT_EQ(tether->bodySprite, node->GetComponent<DerozEngine::SpriteRenderer>()) << "the orbiter's body";
    // The node's start copies the sorting of the sprite child's first child;
    // the orbiter's wake tints children 0 to 2.
    DerozEngine::Transform* const spriteChild =
        node->Find(System::String::NewUtf8(game::gameplay::TetherNode::kSpriteChildName));
    ASSERT_NE(spriteChild, nullptr);
    // The flash renderer is reached in two steps, the child found by name and then that child's
    // first child. It is not the body sprite, which is on the node's root.
    ASSERT_EQ(tether->flashSprite, SwarmChildSprite(spriteChild, 0));
    // The children are found by position, so a new child without a sprite renderer put among the
    // first three would break this.
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_NE(SwarmChildSprite(node, index), nullptr) << index;
    EXPECT_NE(node->GetComponent<DerozEngine::Rigidbody2D>(), nullptr);
}

TEST_F(GamePrefabDataTests, TheAuraItemIsAKindOneGearItemEquippingTheAuraAndTheCrateOffersIt)
{
    // The index into the paths is the item kind, so this folder should hold items of kind 1, which
    // is checked on the aura below.
    System::ArrayOf<game::ItemData*>* const gear = LoadFolder<game::ItemData>(game::literals::ItemKindPaths[1]);
    ASSERT_NE(gear, nullptr);
    game::ItemData* aura = nullptr;
    for (int32_t index = 0; index < gear->Length(); ++index)
    {
        if ((*gear)[index]->get_ItemId() == kAuraItemId)
        {
            // The loop does not stop at the first match, because a second item with the same id
            // has to be noticed. If there is one, the later item is used for the checks that
            // follow.
            EXPECT_EQ(aura, nullptr) << "one gear item of the aura's id";
            aura = (*gear)[index];
        }
    }
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->get_Kind(), 1);
    EXPECT_EQ(dynamic_cast<game::gameplay::ItemDataKind1*>(aura)->get_MountFlag(), 0);
    EXPECT_EQ(aura->get_Price(), kAuraItemPrice);
    EXPECT_NE(aura->get_AssetRef1(), nullptr) << "the crate shows its icon";
    ASSERT_NE(aura->get_Upgrades(), nullptr);
    ASSERT_EQ(aura->get_Upgrades()->Length(), 3);
    // Order matters as well as presence: the upgrades at positions 0, 1 and 2 must have types 1, 2
    // and 3.
    for (int32_t index = 0; index < 3; ++index)
        EXPECT_EQ((*aura->get_Upgrades())[index]->get_UpgradeType(), index + 1);

    ASSERT_EQ(aura->get_Prefab(), LoadPrefab(kDamageAuraPrefabName));
    auto* const field = aura->get_Prefab()->GetComponent<game::gameplay::DamageAura>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->damage, kAuraDamage);
    // The aura is stored switched off, so equipping the prefab alone does not make it active.
    EXPECT_FALSE(field->active);
    EXPECT_NE(aura->get_Prefab()->GetComponent<DerozEngine::Collider2D>(), nullptr);

    DerozEngine::GameObject* const crate = LoadPrefab(kItemCratePrefabName);
    ASSERT_NE(crate, nullptr);
    auto* const pickup = crate->GetComponent<game::gameplay::ItemPickup>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(pickup->candidates, nullptr);
    // One candidate means the crate has nothing but the aura to offer. The next line asks for the
    // same object that the gear folder holds.
    ASSERT_EQ(pickup->candidates->Length(), 1);
    EXPECT_EQ((*pickup->candidates)[0], aura);
    EXPECT_NE(SwarmChildSprite(crate->get_transform(), 0), nullptr) << "the icon child";
    auto* const sound = crate->GetComponent<game::SoundEffect>();
    ASSERT_NE(sound, nullptr);
    // The source is asserted first because the clip is read through it.
    ASSERT_NE(sound->get_Source(), nullptr);
    EXPECT_NE(sound->get_Source()->get_clip(), nullptr);
}

// Each prefab is checked for the parts its behaviour works with: components on its own object, a
// sound source with a clip, and children under fixed names. The attractor is reached through its
// launcher, so that link is tested too.
TEST_F(GamePrefabDataTests, TheAttractorHazardAndArmourCarryWhatTheirBehavioursLookUp)
{
    DerozEngine::GameObject* const launcherObject = LoadPrefab(kAttractorLauncherPrefabName);
    ASSERT_NE(launcherObject, nullptr);
    auto* const launcher = launcherObject->GetComponent<game::gameplay::AttractorLauncher>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_EQ(launcher->attractorPrefab, LoadPrefab(kAttractorPrefabName));
    DerozEngine::GameObject* const attractor = launcher->attractorPrefab;
    EXPECT_NE(attractor->GetComponent<game::gameplay::Attractor>(), nullptr);
    auto* const hum = attractor->GetComponent<game::SoundEffect>();
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(hum->get_Source(), nullptr);
    EXPECT_NE(hum->get_Source()->get_clip(), nullptr) << "its fade-out fades this source";
    EXPECT_NE(attractor->GetComponent<DerozEngine::Collider2D>(), nullptr) << "its stop switches it off";

    DerozEngine::GameObject* const hazard = LoadPrefab(kContactHazardPrefabName);
    ASSERT_NE(hazard, nullptr);
    EXPECT_NE(hazard->GetComponent<game::gameplay::ContactHazard>(), nullptr);
    // The hazard needs a collider beside its behaviour on the same object.
    EXPECT_NE(hazard->GetComponent<DerozEngine::Collider2D>(), nullptr);

    DerozEngine::GameObject* const armour = LoadPrefab(kArmourPrefabName);
    ASSERT_NE(armour, nullptr);
    auto* const equipment = armour->GetComponent<game::gameplay::ArmourEquipment>();
    ASSERT_NE(equipment, nullptr);
    // Exact comparison is enough although 0.2 has no exact binary form: a float written and read
    // back unchanged equals the same literal.
    EXPECT_EQ(equipment->baseArmour, 0.2f);
    DerozEngine::Transform* const visual =
        armour->get_transform()->Find(System::String::NewUtf8(game::gameplay::ArmourEquipment::kVisualChildName));
    // Both children are looked up through the behaviour's own name constants, so renaming one in
    // the prefab alone fails here. The upgrade child must be found even though it is inactive.
    DerozEngine::Transform* const upgrade =
        armour->get_transform()->Find(System::String::NewUtf8(game::gameplay::ArmourEquipment::kUpgradeChildName));
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(upgrade, nullptr);
    // This reads the child's own switch, not whether its parents are active, so the prefab must
    // store this child as off.
    EXPECT_FALSE(upgrade->get_gameObject()->get_activeSelf()) << "shown by the first upgrade";
}

TEST_F(GamePrefabDataTests, TheSwarmStageEndsInTheBossAfterTwoEnemiesWhoseKillsItWaitsFor)
{
    using game::gameplay::WaveNode;
    auto* const canvas =
        DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(kSwarmTestStage));
    ASSERT_NE(canvas, nullptr);
    // Two nodes in total. Together with the walk below, which goes from the start to one successor
    // and then to null, this shows that no wave lies outside the chain.
    ASSERT_EQ(canvas->nodes->get_Count(), 2);
    auto* const first = dynamic_cast<WaveNode*>(canvas->get_StartNode());
    ASSERT_NE(first, nullptr);
    // Without this flag the boss's wave would not depend on the two enemies being killed.
    EXPECT_EQ(first->waitForKills, WaveNode::kWaitsForKills);
    ASSERT_EQ(first->items->get_Count(), 2);
    // Only the first of the two enemies is compared with a prefab; for the second, the count alone
    // is checked.
    EXPECT_EQ(first->GetItem(0)->get_Prefab(), LoadPrefab(kArmedEnemyPrefabName));
    WaveNode* const last = first->GetNextWave();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->items->get_Count(), 1);
    EXPECT_EQ(last->GetItem(0)->get_Prefab(), LoadPrefab(kSwarmBossPrefabName));
    // No wave follows the boss, so the stage ends with it.
    EXPECT_EQ(last->GetNextWave(), nullptr);
}
} // namespace
