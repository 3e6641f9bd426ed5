// The shots' prefabs written with the game's data, loaded back by the player
// started in this process as the game loads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Gameplay/Background/Decoration.h"
#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/Gameplay/Bosses/BossGun.h"
#include "Game/Gameplay/Bosses/ClawArm.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/PowerCapsule.h"
#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Gameplay/Effects/EdgeLineChain.h"
#include "Game/Gameplay/Effects/ExplosionEffect.h"
#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/Effects/ScreenOverlayFade.h"
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"
#include "Game/Gameplay/Effects/SparkDebris.h"
#include "Game/Gameplay/Effects/Spinner.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameDecorPrefabs.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameGameplayPrefabs.h"
#include "Tools/DataBuilder/GameTestStages.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The scene controller's cues as the menu opens and a run starts are the
// resources it loads by path.
TEST_F(GamePrefabDataTests, TheMenusAndTheRunsCuesLoadAsClipsFromTheirResourcePaths)
{
    // Each path is paired with the name the data builder gives its cue. Comparing names shows that
    // the path leads to that very cue, where a null check alone would accept any clip. The names
    // are held as strings of their own, so they do not depend on the cue objects living on.
    const std::pair<const char*, std::string> cues[] = {{game::literals::MenuClipPath, MenuCue().name},
                                                        {game::literals::PlayClipPath, LaunchCue().name}};
    for (const auto& [path, name] : cues)
    {
        DerozEngine::AudioClip* const clip = LoadAsset<DerozEngine::AudioClip>(path);
        ASSERT_NE(clip, nullptr) << path;
        EXPECT_EQ(DerozGame::Utf8Text(clip->get_name()), name) << path;
    }
}

TEST_F(GamePrefabDataTests, EveryShotIsAKinematicTriggerWithItsBulletClassSpeedAndDamage)
{
    // The names come from the builder's own list, so a shot added there is checked here without a
    // change. The lookups ask for the base classes Bullet and Collider2D, which also find derived
    // components, so one loop fits shots of different classes and collider shapes.
    for (const char* const name : kBulletPrefabNames)
    {
        DerozEngine::GameObject* const shot = LoadPrefab(name);
        ASSERT_NE(shot, nullptr) << name;
        game::Bullet* const bullet = shot->GetComponent<game::Bullet>();
        ASSERT_NE(bullet, nullptr) << name;
        // The speed, damage and variance are stored and read back without arithmetic, so they are
        // compared exactly with the builder's constants.
        EXPECT_EQ(bullet->speed, kBulletSpeed) << name;
        EXPECT_EQ(bullet->damage, kBulletDamage) << name;
        EXPECT_EQ(bullet->damageVariance, kBulletVariance) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::Rigidbody2D>(), nullptr) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::SpriteRenderer>(), nullptr) << name;
        EXPECT_NE(shot->GetComponent<DerozEngine::Collider2D>(), nullptr) << name;
    }
    // The loop would accept a plain Bullet under these names, so the derived classes are asked for
    // separately.
    EXPECT_NE(LoadPrefab("HeavyBullet")->GetComponent<game::gameplay::HeavyBullet>(), nullptr);
    EXPECT_NE(LoadPrefab("SplittingBullet")->GetComponent<game::gameplay::SplittingBullet>(), nullptr);

    auto* const incendiary = LoadPrefab("IncendiaryBullet")->GetComponent<game::gameplay::IncendiaryBullet>();
    ASSERT_NE(incendiary, nullptr);
    ASSERT_NE(incendiary->burnPrefab, nullptr);
    EXPECT_NE(incendiary->burnPrefab->GetComponent<game::gameplay::BurnEffect>(), nullptr);
    // The reference stored in the bullet and the load by name must give the same object. A second
    // copy of the burn prefab would pass the component check above but fail here.
    EXPECT_EQ(incendiary->burnPrefab, LoadPrefab(kBurnPrefabName));
}
TEST_F(GamePrefabDataTests, TheDecorationSetsLoadByKindWithTheirVariantsAndEveryLevelHasItsPalette)
{
    using game::gameplay::DecorationDefinition;
    // One row for each decoration folder: how many definitions it holds and the kind they all
    // report. The kind then selects, in the switch below, where the prefab must carry its visible
    // component.
    struct Case
    {
        const char* folder;
        int32_t count;
        int32_t kind;
    };
    for (const Case c : {Case{game::literals::DecorationPiecesPath, kDecorPieceCount, 1},
                         Case{game::literals::DecorationDetailsPath, kDecorDetailCount, 2},
                         Case{game::literals::DecorationAccentsPath, kDecorAccentCount, 0},
                         Case{game::literals::DecorationLandmarksPath, 1, 3}})
    {
        System::ArrayOf<DecorationDefinition*>* const set = LoadFolder<DecorationDefinition>(c.folder);
        ASSERT_NE(set, nullptr) << c.folder;
        // The exact count catches a definition saved in the wrong folder as well as a missing one,
        // and it keeps the loop below from passing on an empty set.
        ASSERT_EQ(set->Length(), c.count) << c.folder;
        for (int32_t i = 0; i < set->Length(); ++i)
        {
            DecorationDefinition* const definition = (*set)[i];
            EXPECT_EQ(definition->get_Kind(), c.kind) << c.folder;
            DerozEngine::GameObject* const prefab = definition->get_DefaultPrefab();
            ASSERT_NE(prefab, nullptr) << c.folder << " " << i;
            switch (c.kind)
            {
            // Kind 1 has separate prefabs for shallow and deep placement beside the default one,
            // and each needs its sprite on the root object.
            case 1:
                EXPECT_NE(definition->get_ShallowPrefab()->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
                EXPECT_NE(definition->get_DeepPrefab()->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
                EXPECT_NE(prefab->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
                break;
            // Here the sprite sits on the first child, not on the root, so a renderer moved to the
            // root alone would not satisfy this case.
            case 2:
                EXPECT_NE(prefab->get_transform()->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
                break;
            case 0:
                EXPECT_NE(prefab->GetComponent<DerozEngine::ParticleSystem>(), nullptr);
                break;
            // Of the four rows only kind 3 arrives here. Its particles may sit anywhere below the
            // root, and the argument true lets the search find them on inactive children too.
            default:
                EXPECT_NE(prefab->GetComponentInChildren<DerozEngine::ParticleSystem>(true), nullptr);
                break;
            }
        }
    }

    // Levels are numbered from 1 and the last one is included, so the paths end in Level1, Level2
    // and so on up to kDecorLevelCount.
    for (int32_t level = 1; level <= kDecorLevelCount; ++level)
    {
        const std::string path = std::string(game::literals::PalettePathPrefix) + "Level" + std::to_string(level);
        auto* const palette =
            DerozEngine::Resources::Load<game::gameplay::DecorationPalette>(System::String::NewUtf8(path.c_str()));
        ASSERT_NE(palette, nullptr) << path;
        ASSERT_NE(palette->colors, nullptr);
        // Each palette must hold the full number of colours, since one that is merely present
        // could still be too short for an index that suits the other levels.
        EXPECT_EQ(palette->colors->Length(), kDecorPaletteSize) << path;
    }
}
TEST_F(GamePrefabDataTests, TheArmedEnemyWearsAGunFiringPlainBulletsOnItsMount)
{
    // The test follows the references a shooting enemy depends on: from the enemy to its weapon
    // item, from the item to its gun prefab and its bullet prefab, and from the gun to its muzzle.
    // Each step is asserted before the next one dereferences it.
    DerozEngine::GameObject* const enemy = LoadPrefab(kArmedEnemyPrefabName);
    ASSERT_NE(enemy, nullptr);
    game::ArmedActor* const armed = enemy->GetComponent<game::ArmedActor>();
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->team, 1);
    EXPECT_EQ(armed->health, kArmedEnemyHealth);
    ASSERT_NE(armed->weaponMount, nullptr);
    // The mount must be a direct child of this enemy. A reference that resolved to an object of
    // some other prefab would be non-null and still fail here.
    EXPECT_EQ(armed->weaponMount->get_parent(), enemy->get_transform());
    // The field holds the item by a more general class, so the cast both proves that it is a
    // weapon and gives access to the interval and the bullet prefab.
    auto* const weapon = dynamic_cast<game::gameplay::WeaponData*>(armed->weaponItem);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->fireInterval, kEnemyFireInterval);
    EXPECT_EQ(weapon->projectilePrefab, LoadPrefab(kEnemyBulletPrefabName));
    EXPECT_NE(weapon->projectilePrefab, LoadPrefab("Bullet")) << "apart from the player's shots";
    ASSERT_NE(weapon->get_Prefab(), nullptr);
    game::WeaponLauncher* const launcher = weapon->get_Prefab()->GetComponent<game::WeaponLauncher>();
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(launcher->muzzle, nullptr);
    // The muzzle has to belong to the gun's own hierarchy so that it moves with each gun made from
    // the prefab.
    EXPECT_EQ(launcher->muzzle->get_parent(), weapon->get_Prefab()->get_transform());
}
// Each look of the variant shooter is a child carrying its mount, the blaster and an
// Animator playing "Shoot".
TEST_F(GamePrefabDataTests, TheVariantShootersThreeLooksCarryTheirMountsTheBlasterAndAnAnimator)
{
    DerozEngine::GameObject* const prefab = LoadPrefab(kVariantShooterPrefabName);
    ASSERT_NE(prefab, nullptr);
    auto* const shooter = prefab->GetComponent<game::gameplay::VariantShooter>();
    ASSERT_NE(shooter, nullptr);
    EXPECT_EQ(shooter->team, 1);
    // The order must match kVariantShooterLooks, because one index picks both the look to check
    // and the name reported for it.
    game::gameplay::ShooterVariant* const looks[] = {shooter->variantA, shooter->variantB, shooter->variantC};
    for (int index = 0; index < 3; ++index)
    {
        // Adds the look's name to every failure in this pass, so the checks below need no message
        // of their own.
        SCOPED_TRACE(kVariantShooterLooks[index]);
        game::gameplay::ShooterVariant* const look = looks[index];
        // This is the engine's own test for a live object. It is stricter than comparing with
        // null, since a managed reference can be non-null while no native object stands behind it.
        ASSERT_TRUE(DerozEngine::Object::op_Implicit(look));
        EXPECT_EQ(look->get_transform()->get_parent(), prefab->get_transform());
        ASSERT_NE(look->weaponMount, nullptr);
        // The mount hangs on its look and not on the shooter's root, so each look keeps its own
        // gun position.
        EXPECT_EQ(look->weaponMount->get_parent(), look->get_transform());
        // All three looks must point at the one weapon asset found at this path; comparing
        // pointers rules out a copy for each look.
        EXPECT_EQ(look->weaponItem,
                  LoadAsset<game::gameplay::WeaponData>(std::string(kEnemyWeaponFolder) + "/" + kEnemyWeaponName));
        EXPECT_NE(look->GetComponent<DerozEngine::Animator>(), nullptr);
    }
}

TEST_F(GamePrefabDataTests, TheChainHasFourLinedSolidLinksAndTheSceneryItsTileBandsAndSources)
{
    DerozEngine::GameObject* const chain = LoadPrefab(kEdgeChainPrefabName);
    ASSERT_NE(chain, nullptr);
    EXPECT_NE(chain->GetComponent<game::gameplay::EdgeLineChain>(), nullptr);
    EXPECT_NE(chain->GetComponent<DerozEngine::Rigidbody2D>(), nullptr);
    DerozEngine::Transform* const links = chain->get_transform();
    // Asserted, not merely expected, because the loop asks for children 0 to kEdgeChainLinks - 1
    // and would run past the end of a shorter chain.
    ASSERT_EQ(links->get_childCount(), kEdgeChainLinks);
    for (int32_t i = 0; i < kEdgeChainLinks; ++i)
    {
        DerozEngine::Transform* const link = links->GetChild(i);
        // The links stand one unit apart from x = 0, so link 3 lies at x = 3. Small whole numbers
        // are exact as floats, so no tolerance is needed.
        EXPECT_EQ(link->get_localPosition().x, float(i));
        EXPECT_NE(link->GetComponent<DerozEngine::LineRenderer>(), nullptr) << i;
        EXPECT_NE(link->GetComponent<DerozEngine::EdgeCollider2D>(), nullptr) << i;
        // Its ring over the joint, on the chain's layer above the segment
        // the chain orders 2 i.
        DerozEngine::Transform* const ring = link->Find(System::String::NewUtf8("Ring"));
        ASSERT_NE(ring, nullptr) << i;
        auto* const ringRenderer = ring->GetComponent<DerozEngine::SpriteRenderer>();
        ASSERT_NE(ringRenderer, nullptr) << i;
        EXPECT_EQ(DerozGame::Utf8Text(ringRenderer->get_sortingLayerName()), game::literals::ChainSortingLayerName);
        // For link 1 the ring gets order 3: above its own segment at 2 and below the next link's
        // segment at 4. Changing the step of either sequence would let a ring share an order with
        // a segment.
        EXPECT_EQ(ringRenderer->get_sortingOrder(), 2 * i + 1);
    }

    DerozEngine::GameObject* const scenery = LoadPrefab(kSceneryPrefabName);
    ASSERT_NE(scenery, nullptr);
    game::gameplay::ParallaxSpawner* const spawner = scenery->GetComponent<game::gameplay::ParallaxSpawner>();
    ASSERT_NE(spawner, nullptr);
    // Find looks the object up by name among the direct children, so the names Rows, Far, Middle,
    // Near and Front are part of what the prefab promises and cannot be changed freely.
    DerozEngine::Transform* const rows = scenery->get_transform()->Find(System::String::NewUtf8("Rows"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->get_childCount(), 1);
    EXPECT_NE(rows->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
    // The tile's width is carried by the local x scale of its object, so this is the value to keep
    // in step with kSceneryTileWidth.
    EXPECT_EQ(rows->GetChild(0)->get_localScale().x, kSceneryTileWidth);
    for (const char* const band : {"Far", "Middle", "Near", "Front"})
        EXPECT_NE(scenery->get_transform()->Find(System::String::NewUtf8(band)), nullptr) << band;
    // The spawner's five source lists are separate fields, so each is checked by itself: it must
    // exist, hold exactly one prefab, and that prefab must have a sprite on its root.
    for (System::ArrayOf<DerozEngine::GameObject*>* const sources :
         {spawner->prefabs0, spawner->prefabs1, spawner->prefabs2, spawner->prefabs3, spawner->prefabs4})
    {
        ASSERT_NE(sources, nullptr);
        ASSERT_EQ(sources->Length(), 1);
        EXPECT_NE((*sources)[0]->GetComponent<DerozEngine::SpriteRenderer>(), nullptr);
    }
}
// The shop's details show each item's name over its description, and each
// upgrade's title over its own: neither repeats the other. The items' drawn
// icons are cells of the shared atlas pages.
TEST_F(GamePrefabDataTests, EveryShopItemAndUpgradeHasADescriptionOfItsOwnAndItsIconInTheAtlas)
{
    size_t items = 0;
    // A set of texture pointers counts distinct pages: icons cut from the same page add one entry
    // however many there are.
    std::set<DerozEngine::Texture2D*> pages;
    for (const char* const folder : game::literals::ItemKindPaths)
    {
        System::ArrayOf<game::ItemData*>* const loaded = LoadFolder<game::ItemData>(folder);
        ASSERT_NE(loaded, nullptr) << folder;
        for (int32_t i = 0; i < loaded->Length(); ++i)
        {
            game::ItemData* const item = (*loaded)[i];
            ASSERT_NE(item, nullptr) << folder;
            const std::string name = DerozGame::Utf8Text(item->get_DisplayName());
            const std::string description = DerozGame::Utf8Text(item->get_AssetRef3());
            EXPECT_FALSE(description.empty()) << name;
            // The name may not occur anywhere in the description, so "Fires the Blaster" would
            // fail for an item named Blaster. The search respects case, and an empty name is found
            // at position 0 and fails as well.
            EXPECT_EQ(description.find(name), std::string::npos) << name << ": " << description;
            DerozEngine::Sprite* const icon = item->get_AssetRef1();
            ASSERT_NE(icon, nullptr) << name;
            const DerozEngine::Rect cell = icon->get_textureRect();
            // A cell is 32 wide on a page 512 wide, which puts 16 icons in a row. A sprite with a
            // texture of its own, not cut from the atlas, would fail one of these two widths.
            EXPECT_EQ(cell.get_width(), 32.0f) << name;
            EXPECT_EQ(icon->get_texture()->get_width(), 512) << name;
            pages.insert(icon->get_texture());
            System::ArrayOf<game::gameplay::ShopEntry*>* const upgrades = item->get_Upgrades();
            // The null test comes first in the condition, so an item without an upgrade array is
            // skipped before its length is read.
            for (int32_t u = 0; upgrades != nullptr && u < upgrades->Length(); ++u)
            {
                const std::string title = DerozGame::Utf8Text((*upgrades)[u]->get_Title());
                // Unlike an item's description, an upgrade's may contain its title; only a
                // description equal to the whole title is refused.
                EXPECT_NE(DerozGame::Utf8Text((*upgrades)[u]->get_Description()), title) << name;
            }
            ++items;
        }
    }
    // A lower bound lets the shop grow without a change here. It also stops the test from passing
    // when the folders load as empty arrays and the loops check nothing.
    EXPECT_GE(items, 7u);
    EXPECT_EQ(pages.size(), 1u) << "the icons fit one page";
}

// A weapon's upgrade is titled for what the launcher changes for its type:
// type 1 cuts the interval, 2 raises the damage bonus, 3 the speed bonus.
TEST_F(GamePrefabDataTests, EachWeaponUpgradeIsTitledForWhatTheLauncherChangesForItsType)
{
    // Indexed by upgrade type. Types start at 1, so entry 0 is only a filler, and the range
    // assertions below keep the lookup inside the four entries.
    const char* const kTitleOfType[] = {"", "Rate", "Damage", "Speed"};
    System::ArrayOf<game::ItemData*>* const weapons = LoadFolder<game::ItemData>(game::literals::ItemKindPaths[0]);
    ASSERT_NE(weapons, nullptr);
    // With no weapons the loop would pass without checking anything, so at least two are demanded
    // first.
    ASSERT_GE(weapons->Length(), 2);
    for (int32_t i = 0; i < weapons->Length(); ++i)
    {
        const std::string name = DerozGame::Utf8Text((*weapons)[i]->get_DisplayName());
        System::ArrayOf<game::gameplay::ShopEntry*>* const upgrades = (*weapons)[i]->get_Upgrades();
        ASSERT_NE(upgrades, nullptr) << name;
        ASSERT_EQ(upgrades->Length(), 3) << name;
        for (int32_t u = 0; u < upgrades->Length(); ++u)
        {
            game::gameplay::ShopEntry* const upgrade = (*upgrades)[u];
            // The title is looked up by the upgrade's own type and not by its position, so a
            // different order in the list would not matter to this test.
            const int32_t type = upgrade->get_UpgradeType();
            ASSERT_GE(type, 1) << name;
            ASSERT_LE(type, 3) << name;
            EXPECT_EQ(DerozGame::Utf8Text(upgrade->get_Title()), kTitleOfType[type]) << name << " type " << type;
        }
    }
}

// A player weapon's shot, un-upgraded, flies and hits as the plain bullet;
// its "Damage" and "Speed" upgrades each raise what the shot deals or its
// speed (a bonus of 0 would stay 0 under the launcher's quarter).
TEST_F(GamePrefabDataTests, EachPlayerWeaponsDamageAndSpeedUpgradesRaiseItsShotsFromThePlainBullets)
{
    System::ArrayOf<game::ItemData*>* const weapons = LoadFolder<game::ItemData>(game::literals::ItemKindPaths[0]);
    ASSERT_NE(weapons, nullptr);
    ASSERT_GE(weapons->Length(), 2);
    for (int32_t i = 0; i < weapons->Length(); ++i)
    {
        const std::string name = DerozGame::Utf8Text((*weapons)[i]->get_DisplayName());
        auto* const weapon = dynamic_cast<game::gameplay::WeaponData*>((*weapons)[i]);
        ASSERT_NE(weapon, nullptr) << name;
        ASSERT_NE(weapon->get_Prefab(), nullptr) << name;
        ASSERT_NE(weapon->projectilePrefab, nullptr) << name;
        game::WeaponLauncher* const launcher = weapon->get_Prefab()->GetComponent<game::WeaponLauncher>();
        game::Projectile* const shot = weapon->projectilePrefab->GetComponent<game::Projectile>();
        ASSERT_NE(launcher, nullptr) << name;
        ASSERT_NE(shot, nullptr) << name;
        // The weapon's bullet matches the plain one in its effective numbers but must be a prefab
        // of its own, so that changing one does not change the other.
        EXPECT_NE(weapon->projectilePrefab, LoadPrefab(kBulletPrefabNames[0])) << name << ": apart from the swarm's";
        // Both helpers capture by reference and read the bonus anew on each call, so the same one
        // measures the shot before and after an upgrade. A damage of 8 with a bonus of 0.25 deals
        // 8 + 2 = 10.
        const auto dealt = [&] { return shot->damage + shot->damage * launcher->damageBonus; };
        const auto flies = [&] { return shot->speed + shot->speed * launcher->speedBonus; };
        // The total is compared, not the shot's own damage. When the launcher starts with a bonus
        // above 0, the shot's own number has to be lower than the plain bullet's by just that
        // share. The same holds for the speed.
        EXPECT_EQ(dealt(), kBulletDamage) << name;
        EXPECT_EQ(flies(), kBulletSpeed) << name;
        EXPECT_EQ(shot->damageVariance, kBulletVariance) << name;

        System::ArrayOf<game::gameplay::ShopEntry*>* const upgrades = weapon->get_Upgrades();
        ASSERT_NE(upgrades, nullptr) << name;
        // Kept because ApplyUpgrade writes to the launcher on the loaded prefab itself, which the
        // other tests of this suite see as well.
        const float damageBonus = launcher->damageBonus;
        const float speedBonus = launcher->speedBonus;
        for (int32_t u = 0; u < upgrades->Length(); ++u)
        {
            // Type 1 cuts the interval (read from the equipped item).
            game::gameplay::ShopEntry* const upgrade = (*upgrades)[u];
            if (upgrade->get_UpgradeType() == 1)
                continue;
            launcher->ApplyUpgrade(upgrade);
            const float damage = dealt();
            const float speed = flies();
            // Both bonuses go back before the results are judged. Each upgrade is thus measured
            // alone from the starting values, not stacked on the one before it, and the shared
            // prefab is left as it was found.
            launcher->damageBonus = damageBonus;
            launcher->speedBonus = speedBonus;
            // The comparison is strict, so an upgrade that leaves the number unchanged fails. Each
            // type is held only to the quantity it is meant to raise.
            if (upgrade->get_UpgradeType() == 2)
                EXPECT_GT(damage, kBulletDamage) << name << " " << DerozGame::Utf8Text(upgrade->get_Title());
            if (upgrade->get_UpgradeType() == 3)
                EXPECT_GT(speed, kBulletSpeed) << name << " " << DerozGame::Utf8Text(upgrade->get_Title());
        }
    }
}

TEST_F(GamePrefabDataTests, TheQualitySwitchListsItsTwoDetailsAndTheOverlayStartsHiddenInItsMaterial)
{
    DerozEngine::GameObject* const decor = LoadPrefab("QualityDecor");
    ASSERT_NE(decor, nullptr);
    auto* const qualitySwitch = decor->GetComponent<game::gameplay::QualitySwitch>();
    ASSERT_NE(qualitySwitch, nullptr);
    // Pairs each of the switch's two lists with the name of the child it should show, so one loop
    // can check both.
    const struct
    {
        System::ArrayOf<DerozEngine::GameObject*>* shown;
        const char* child;
    } lists[] = {{qualitySwitch->shownAboveLowQuality, "LowDetail"}, {qualitySwitch->shownAtHighQuality, "HighDetail"}};
    for (const auto& list : lists)
    {
        ASSERT_NE(list.shown, nullptr) << list.child;
        ASSERT_EQ(list.shown->Length(), 1) << list.child;
        // The list entry must be the very child of this prefab. An equal-looking object elsewhere
        // would be switched on and off without any effect on the decoration seen.
        EXPECT_EQ((*list.shown)[0], decor->get_transform()->Find(System::String::NewUtf8(list.child))->get_gameObject())
            << "the prefab's own child " << list.child;
    }
    // The loop has already asserted that this list holds one entry, so index 0 exists.
    EXPECT_NE((*qualitySwitch->shownAtHighQuality)[0]->GetComponent<DerozEngine::ParticleSystem>(), nullptr);

    DerozEngine::GameObject* const overlay = LoadPrefab("ScreenOverlay");
    ASSERT_NE(overlay, nullptr);
    auto* const fade = overlay->GetComponent<game::gameplay::ScreenOverlayFade>();
    auto* const renderer = overlay->GetComponent<DerozEngine::SpriteRenderer>();
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->get_enabled()) << "hidden until shown";
    auto* const halo =
        overlay->get_transform()->Find(System::String::NewUtf8("Halo"))->GetComponent<game::gameplay::Spinner>();
    ASSERT_NE(halo, nullptr);
    // The fade's effect field must lead to the spinner on its own Halo child. Both that spinner
    // and the overlay's renderer start disabled, so nothing is drawn or turned until the fade
    // enables them.
    EXPECT_EQ(fade->effect, halo);
    EXPECT_FALSE(halo->get_enabled());
    DerozEngine::Material* const material = renderer->get_material();
    ASSERT_NE(material, nullptr);
    // The property names are taken from the game's literals, so a name changed in the shader but
    // not in the game, or the other way round, fails here.
    System::String* const amount = System::String::NewUtf8(game::literals::OverlayAmountProperty);
    System::String* const colour = System::String::NewUtf8(game::literals::OverlayColourProperty);
    EXPECT_TRUE(material->HasProperty(amount)) << "the built-in overlay shader's properties";
    EXPECT_TRUE(material->HasProperty(colour));
    // 0.35 and 0.85 have no exact binary form, so these comparisons allow the few last-place steps
    // of EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(material->GetFloat(amount), 0.35f);
    EXPECT_FLOAT_EQ(material->GetColor(colour).g, 0.85f);
}

TEST_F(GamePrefabDataTests, TheChargedBeamItemCreatesTheBeamAndTheTrailAndExplosionCarryTheirColours)
{
    // The item is loaded by its full resource path, and the test then walks from it to the gun
    // prefab, to the beam prefab and on to the beam's spark and hit effects. At each link the
    // stored reference is compared with a load by name, so a duplicate prefab is noticed.
    auto* const item = DerozEngine::Resources::Load<game::gameplay::WeaponData>(
        System::String::NewUtf8((std::string(kChargedBeamWeaponFolder) + "/" + kChargedBeamWeaponName).c_str()));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->get_Kind(), 0);
    ASSERT_EQ(item->get_Prefab(), LoadPrefab(kChargedBeamGunPrefabName));
    auto* const weapon = item->get_Prefab()->GetComponent<game::gameplay::ChargedBeamWeapon>();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->maxCharge, 100.0f);
    ASSERT_NE(weapon->muzzle, nullptr);
    ASSERT_EQ(weapon->beamPrefab, LoadPrefab(kLightningBeamPrefabName));

    auto* const beam = weapon->beamPrefab->GetComponent<game::gameplay::LightningBeam>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->growSpeed, kBeamGrowSpeed);
    EXPECT_EQ(beam->particlePrefab, LoadPrefab(kBeamSparkPrefabName));
    EXPECT_EQ(beam->hitEffectPrefab, LoadPrefab(kBeamHitPrefabName));
    ASSERT_NE(beam->widthCurve, nullptr);
    ASSERT_NE(beam->fadeCurve, nullptr);
    // The curve must end at full width: the value at time 1 is 1. The small tolerance allows for
    // rounding in the curve's interpolation.
    EXPECT_NEAR(beam->widthCurve->Evaluate(1.0f), 1.0f, 1e-4f);

    DerozEngine::GameObject* const trail = LoadPrefab(kTrailPrefabName);
    ASSERT_NE(trail, nullptr);
    // The line may sit on a child of the trail and that child may be inactive, hence the search
    // through children with true.
    auto* const line = trail->GetComponentInChildren<game::gameplay::SmoothedTrailLine>(true);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->colors, nullptr);
    // The trail's red runs from 0.6 at the start to 0.2 at the end. The tolerance of 0.01 absorbs
    // rounding in the stored colours, yet a gradient saved the wrong way round would still miss by
    // 0.4.
    EXPECT_NEAR(line->colors->Evaluate(0.0f).r, 0.6f, 1e-2f);
    EXPECT_NEAR(line->colors->Evaluate(1.0f).r, 0.2f, 1e-2f);

    auto* const explosion = LoadPrefab(kExplosionPrefabName)->GetComponent<game::gameplay::ExplosionEffect>();
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->extraTime, kExplosionExtraTime);
    ASSERT_NE(explosion->particleGradients, nullptr);
    EXPECT_EQ(explosion->particleGradients->Length(), 1);
    EXPECT_NE(LoadPrefab(kSparkPrefabName)->GetComponent<game::gameplay::SparkDebris>(), nullptr);
}

TEST_F(GamePrefabDataTests, TheTestStagesSpawnTheArmedEnemyThroughOneSharedDefinition)
{
    using game::gameplay::WaveNode;
    // Stages are node graphs, not prefabs, so they go through the graph loader by name. A stage
    // that does not load is caught by the assertion after each call.
    const auto load = [](const char* name)
    { return DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(name)); };
    DerozEngine::GameObject* const enemy = LoadPrefab(kArmedEnemyPrefabName);
    ASSERT_NE(enemy, nullptr);

    DerozGame::GraphCanvas* const three = load(kThreeWaveTestStage);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->nodes->get_Count(), 3);
    // Enemies expected in each wave, in order: five in all over the three waves.
    const int32_t counts[] = {2, 2, 1};
    // Remembers the first definition met, so that every later one in the three waves can be
    // compared with it.
    game::gameplay::EnemyDefinition* shared = nullptr;
    auto* wave = dynamic_cast<WaveNode*>(three->get_StartNode());
    // The wave advances together with the counter, and the assertion at the top of the body stops
    // the test before a missing wave is used. A chain of two waves therefore fails at w = 2.
    for (int32_t w = 0; w < 3; ++w, wave = wave->GetNextWave())
    {
        ASSERT_NE(wave, nullptr) << w;
        // Only the middle wave waits for kills; the first and the last have 0.
        EXPECT_EQ(wave->waitForKills, w == 1 ? WaveNode::kWaitsForKills : 0) << w;
        ASSERT_EQ(wave->items->get_Count(), counts[w]) << w;
        for (int32_t i = 0; i < counts[w]; ++i)
        {
            game::gameplay::EnemyDefinition* const definition = wave->GetItem(i);
            ASSERT_NE(definition, nullptr) << w << " " << i;
            EXPECT_EQ(definition->get_Prefab(), enemy) << w << " " << i;
            // Set on the first pass and kept afterwards. The first comparison is thus of a
            // definition with itself, and the remaining four prove that the stage shares one
            // object.
            shared = shared != nullptr ? shared : definition;
            EXPECT_EQ(definition, shared) << w << " " << i;
        }
    }
    // After three steps this is whatever follows the third wave, and null shows that the chain
    // ends there.
    EXPECT_EQ(wave, nullptr);

    DerozGame::GraphCanvas* const many = load(kTwentyOneWaveTestStage);
    ASSERT_NE(many, nullptr);
    int32_t waves = 0;
    // Follows the links until there is no next wave, so the total counts the waves reachable from
    // the start node, not the nodes stored in the canvas. The counter rises before the checks, so
    // failure messages number waves from 1.
    for (auto* node = dynamic_cast<WaveNode*>(many->get_StartNode()); node != nullptr; node = node->GetNextWave())
    {
        ++waves;
        ASSERT_NE(node->GetItem(0), nullptr) << waves;
        EXPECT_EQ(node->GetItem(0)->get_Prefab(), enemy) << waves;
    }
    EXPECT_EQ(waves, 21);
}

TEST_F(GamePrefabDataTests, TheBossStageEndsInTheStageBossWithItsPartsWeaponsAndHazards)
{
    using game::gameplay::WaveNode;
    // The prefab first, as the game loads it before the stage's canvas.
    DerozEngine::GameObject* const prefab = LoadPrefab(kStageBossPrefabName);
    ASSERT_NE(prefab, nullptr);
    auto* const stage =
        DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(kBossTestStage));
    ASSERT_NE(stage, nullptr);
    // The stage is a chain of exactly two waves: the first must have a successor and that one must
    // have none. The boss is the first item of the second.
    auto* const first = dynamic_cast<WaveNode*>(stage->get_StartNode());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->waitForKills, WaveNode::kWaitsForKills) << "the boss waits for the first wave's kills";
    WaveNode* const last = first->GetNextWave();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetNextWave(), nullptr);
    // GetItem returns the general enemy definition. The cast proves that the stored object is the
    // boss's derived class, which carries the variant.
    auto* const definition = dynamic_cast<game::gameplay::BossDefinition*>(last->GetItem(0));
    ASSERT_NE(definition, nullptr) << "a boss definition";
    EXPECT_EQ(definition->get_BossVariant(), 1);

    // The definition must refer to the same object that was loaded by name before the stage, so
    // every check on the prefab below also holds for the boss this stage spawns.
    EXPECT_EQ(definition->get_Prefab(), prefab);
    auto* const boss = prefab->GetComponent<game::gameplay::StageBoss>();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->team, 1);
    EXPECT_EQ(boss->movementMode, game::Actor::kHoverMode) << "it holds its place during its intro";
    // Its hover glide takes it from its spawn point, right of the view, into the view.
    ASSERT_NE(boss->moveCurve, nullptr);
    // The curve gives the share of the way covered: 0 at the spawn point and 1 at the goal. A
    // curve ending at 0.8 would leave the boss short of its place.
    EXPECT_FLOAT_EQ(boss->moveCurve->Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(boss->moveCurve->Evaluate(1.0f), 1.0f) << "a glide that arrives";
    ASSERT_NE(boss->palettes, nullptr);
    EXPECT_EQ(boss->palettes->Length(), 3);
    // Each part must hang directly under the boss. A field pointing into another prefab would pass
    // a null check, but the boss would then switch or move something that is not its own.
    for (DerozEngine::GameObject* const part : {boss->turretPart, boss->soundPart, boss->podPart, boss->minePart,
                                                boss->cover, boss->variant1Only, boss->otherVariantsOnly})
    {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->get_transform()->get_parent(), prefab->get_transform());
    }
    // The part fields hold plain game objects, so only a component lookup can tell whether a
    // turret, say, was assigned to the field meant for the missile pod.
    EXPECT_NE(boss->turretPart->GetComponent<game::gameplay::TwinMuzzleTurret>(), nullptr);
    EXPECT_NE(boss->soundPart->GetComponent<game::gameplay::LoopingSound>(), nullptr);
    EXPECT_NE(boss->podPart->GetComponent<game::gameplay::MissilePod>(), nullptr);
    EXPECT_NE(boss->minePart->GetComponent<game::gameplay::MineLauncher>(), nullptr);
    EXPECT_NE(boss->flashSprite, nullptr);
    EXPECT_EQ(boss->spriteShotPrefab, LoadPrefab(kBossBulletPrefabName));
    EXPECT_EQ(boss->clawPrefab, LoadPrefab(kClawArmPrefabName));
    auto* const gun = prefab->GetComponentInChildren<game::gameplay::BossGun>();
    ASSERT_NE(gun, nullptr);
    // The gun hangs on an intermediate object, so its parent's parent is compared. Placing it
    // directly under the boss would break this check.
    EXPECT_EQ(gun->get_transform()->get_parent()->get_parent(), prefab->get_transform()) << "two levels down";
    EXPECT_EQ(gun->team, 1);
    EXPECT_EQ(gun->projectilePrefab, LoadPrefab(kBossBulletPrefabName));
    // Its own weapon, which every variant fires while it shoots.
    ASSERT_NE(boss->weaponMount, nullptr);
    EXPECT_EQ(boss->weaponMount->get_parent(), prefab->get_transform());
    auto* const blaster = dynamic_cast<game::gameplay::WeaponData*>(boss->weaponItem);
    ASSERT_NE(blaster, nullptr);
    // The boss's own weapon, its separate gun and its sprite shots all use the one boss bullet
    // prefab, so a change to that prefab reaches all three.
    EXPECT_EQ(blaster->projectilePrefab, LoadPrefab(kBossBulletPrefabName));
    ASSERT_NE(blaster->get_Prefab(), nullptr);
    EXPECT_NE(blaster->get_Prefab()->GetComponent<game::WeaponLauncher>(), nullptr);

    DerozEngine::GameObject* const claw = LoadPrefab(kClawArmPrefabName);
    ASSERT_NE(claw, nullptr);
    auto* const arm = claw->GetComponent<game::gameplay::ClawArm>();
    ASSERT_NE(arm, nullptr);
    // Room for the name and its terminator: "Segment" takes 8 of the 32 bytes. The size is passed
    // along so that the conversion knows the limit.
    char segment[32];
    // The search returns the first match in hierarchy order, so the order of the claw's children
    // matters: a sprite placed ahead of the segment would be found in its stead.
    ManagedStringToUtf8(claw->GetComponentInChildren<DerozEngine::SpriteRenderer>()->get_gameObject()->get_name(),
                        segment, sizeof segment);
    EXPECT_STREQ(segment, "Segment") << "the first sprite is the stretched segment";
    EXPECT_NE(claw->GetComponentInChildren<DerozEngine::ParticleSystem>(), nullptr);
    for (const char* const name : {kBossMinePrefabName, kBossMissilePrefabName, kPowerCapsulePrefabName})
        EXPECT_NE(LoadPrefab(name), nullptr) << name;
    // The missile's name alone proves little, so its homing component is asked for as well.
    EXPECT_NE(LoadPrefab(kBossMissilePrefabName)->GetComponent<game::gameplay::HomingMissile>(), nullptr);
    // A capsule made from this prefab begins with the value stored here, so the stored tier must
    // be 0 for it to start unhit.
    EXPECT_EQ(LoadPrefab(kPowerCapsulePrefabName)->GetComponent<game::gameplay::PowerCapsule>()->hitTier, 0);
}
} // namespace
