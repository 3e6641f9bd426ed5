/*
 * Builds the health pickup, missile, item models, turret, boss, hazard and latching enemy, and
 * describes a test stage that uses three of them. AddFrameworkPrefabs runs the builders in
 * dependency order: the launcher needs the missile, and the boss needs the definition returned by
 * the turret's builder. Explosions are looked up by name and are optional, whereas a missing
 * sprite, prefab, script or item makes the build return false. ArmWithMissileLauncher and
 * BindAbilityButtonUse can also be called from outside, to fit a launcher to a given model and to
 * wire a button to its ability.
 */
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"

#include <cstdio>
#include <vector>

#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/HealthPickup.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Framework/LatchingEnemy.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/RegenerationItem.h"
#include "Game/Framework/SpinningHazard.h"
#include "Game/Framework/TurretEnemy.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"

namespace
{
// Keeps gravity and collision forces off the object, so its position changes through scripts or a
// set velocity. The pickup, turret, boss and hazard pair it with a trigger circle to detect
// contact without being pushed.
void AddKinematicBody(GamePrefabs& prefabs, Deroz::GameObject& gameObject)
{
    prefabs.Add<Rigidbody2D>(gameObject).SetIsKinematic(true);
}

// Fills the fields that the items have in common; the callers set the cooldown, use value and
// mount flag themselves. The model and icon come by reference, so they must be checked for null
// before the call.
void DescribeItem(GamePrefabs& prefabs, game::ItemData& item, Deroz::GameObject& model, Sprite& icon, const int32_t id,
                  const int32_t price, const char* const text, const char* const title, UpgradeTexts& upgrades)
{
    item.itemId = id;
    item.prefab = ManagedObject(model);
    item.assetRef1 = ManagedOf<DerozEngine::Sprite>(icon);
    // One icon fills both sprite fields, so changing the picture means changing a single argument.
    item.assetRef2 = item.assetRef1;
    item.price = price;
    item.assetRef3 = System::String::NewUtf8(text);
    // Items sort by their id, so a new id also decides the item's place in the order.
    item.sortOrder = id;
    // The upgrades are priced from a quarter of the item's price in whole numbers: a price of 1000
    // gives 250, 1003 also gives 250, and anything below 4 gives 0.
    item.upgrades = MakeUpgradeOffers(prefabs, title, price / 4, upgrades);
}

// The pickup's body and its two children: a glow and a cross, hidden with
// the renderer once it is collected.
bool AddHealthPickup(GamePrefabs& prefabs)
{
    Deroz::GameObject* const pickup = prefabs.MakePrefab(kHealthPickupPrefabName);
    // The last argument is pixels per unit, and 16 makes a sprite half a unit wide, so the side is
    // 8 pixels. The body is then 8 / 24 = 0.33 units wide, the glow 8 / 12 = 0.67, spreading
    // beyond it, and the cross 8 / 40 = 0.2, fitting inside it.
    Sprite* const body = MakeSolidSprite(prefabs, "HealthPickupSprite", ColorRGBA32(240, 240, 240, 255), 24.0f);
    Sprite* const glow = MakeSolidSprite(prefabs, "HealthPickupGlow", ColorRGBA32(255, 120, 120, 110), 12.0f);
    Sprite* const cross = MakeSolidSprite(prefabs, "HealthPickupCross", ColorRGBA32(220, 30, 40, 255), 40.0f);
    if (pickup == nullptr || body == nullptr || glow == nullptr || cross == nullptr)
        return false;
    AddSprite(prefabs, *pickup, *body);
    AddSprite(prefabs, prefabs.AddChild(*pickup, "Glow"), *glow);
    AddSprite(prefabs, prefabs.AddChild(*pickup, "Cross"), *cross);
    AddKinematicBody(prefabs, *pickup);
    AddTriggerCircle(prefabs, *pickup, 0.2f);
    // The script is added only once the tone effect exists; a failure of either makes the whole
    // step fail.
    return AddToneEffect(prefabs, *pickup, "HealthPickupTone", 0.2f, 990.0f) != nullptr &&
           prefabs.AddScript<game::framework::HealthPickup>(*pickup) != nullptr;
}

// Has to run before AddMissileLauncher, which finds this prefab by name. The effects should
// already be built as well, or the missile gets no explosion.
bool AddPlayerMissile(GamePrefabs& prefabs)
{
    Deroz::GameObject* const missile = prefabs.MakePrefab(kPlayerMissilePrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "PlayerMissileSprite", ColorRGBA32(255, 210, 90, 255), 48.0f);
    if (missile == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *missile, *sprite);
    Rigidbody2D& body = prefabs.Add<Rigidbody2D>(*missile);
    // The body stays dynamic, so it can be steered by velocity or forces, and zero gravity keeps
    // it from sinking on its way to the target.
    body.SetGravityScale(0.0f);
    AddTriggerCircle(prefabs, *missile, 0.08f);
    AddParticles(prefabs, *missile);
    auto* const homing = prefabs.AddScript<game::framework::HomingMissile>(*missile);
    if (homing == nullptr)
        return false;
    homing->maxTurnRate = kPlayerMissileTurnRate;
    // A missing explosion is not an error: the field is left alone and the missile still counts as
    // built.
    if (Deroz::GameObject* const explosion = prefabs.Find(kExplosionPrefabName))
        homing->explosionPrefab = ManagedObject(*explosion);
    return true;
}

// The item models ride at the craft's mount: half a unit wide, as the worn
// items, so they do not cover the craft.
constexpr float kItemModelPixelsPerUnit = 16.0f;

// The launcher firing the player's missiles from its launch point, with its
// item.
bool AddMissileLauncher(GamePrefabs& prefabs)
{
    Deroz::GameObject* const root = prefabs.MakePrefab(kMissileLauncherPrefabName);
    Sprite* const icon =
        MakeSolidSprite(prefabs, "MissileLauncherIcon", ColorRGBA32(255, 200, 70, 255), kItemModelPixelsPerUnit);
    if (root == nullptr || icon == nullptr)
        return false;
    AddSprite(prefabs, *root, *icon);
    // Fails when the player's missile has not been built. Returning here means no item is listed
    // for a model that cannot fire.
    if (!ArmWithMissileLauncher(prefabs, *root))
        return false;
    auto* const item = prefabs.MakeListedAsset<game::gameplay::ItemDataKind1>(game::literals::ItemKindPaths[1],
                                                                              kMissileLauncherItemName);
    if (item == nullptr)
        return false;
    DescribeItem(prefabs, *item, *root, *icon, kMissileLauncherItemId, kMissileLauncherItemPrice,
                 "Fires homing missiles at the enemies nearest the player.", "Missiles",
                 {"Two more missiles in each salvo.", "Four more missiles in each salvo.", "Boosted missiles."});
    item->floatValue = kMissileLauncherCooldown;
    // Nonzero for the same reason as the strike's value in AddItemModels: an ability button would
    // otherwise ignore the launcher.
    item->intValue = 1;
    item->mountFlag = 0;
    return true;
}

// The two item models without a launcher of their own, with their items.
bool AddItemModels(GamePrefabs& prefabs)
{
    // Both models and both icons are made before one shared check, so a failure in either item
    // stops both from being completed.
    Deroz::GameObject* const strike = prefabs.MakePrefab(kTargetStrikePrefabName);
    Deroz::GameObject* const regeneration = prefabs.MakePrefab(kRegenerationPrefabName);
    Sprite* const strikeIcon =
        MakeSolidSprite(prefabs, "TargetStrikeIcon", ColorRGBA32(255, 90, 60, 255), kItemModelPixelsPerUnit);
    Sprite* const regenerationIcon =
        MakeSolidSprite(prefabs, "RegenerationIcon", ColorRGBA32(90, 230, 120, 255), kItemModelPixelsPerUnit);
    if (strike == nullptr || regeneration == nullptr || strikeIcon == nullptr || regenerationIcon == nullptr)
        return false;
    AddSprite(prefabs, *strike, *strikeIcon);
    AddSprite(prefabs, *regeneration, *regenerationIcon);
    // The strike's model gets just the script that receives upgrades, while the regeneration model
    // carries the script that does its healing.
    auto* const receiver = prefabs.AddScript<game::framework::UpgradeReceiver>(*strike);
    auto* const regenerator = prefabs.AddScript<game::framework::RegenerationItem>(*regeneration);
    auto* const strikeItem =
        prefabs.MakeListedAsset<game::gameplay::ItemDataKind1>(game::literals::ItemKindPaths[1], kTargetStrikeItemName);
    auto* const regenerationItem =
        prefabs.MakeListedAsset<game::gameplay::ItemDataKind1>(game::literals::ItemKindPaths[1], kRegenerationItemName);
    if (receiver == nullptr || regenerator == nullptr || strikeItem == nullptr || regenerationItem == nullptr)
        return false;
    DescribeItem(prefabs, *strikeItem, *strike, *strikeIcon, kTargetStrikeItemId, kTargetStrikeItemPrice,
                 "Strikes every enemy on screen two seconds after it is used.", "Strike",
                 {"Ready again a little sooner.", "Ready again much sooner.", "Strikes hit harder."});
    strikeItem->floatValue = kTargetStrikeCooldown;
    // An ability button uses only items of a nonzero value.
    strikeItem->intValue = 1;
    strikeItem->mountFlag = 0;
    // Unlike the strike, this item is given no cooldown and no use value here: by its text it
    // heals on its own every few seconds rather than at the press of a button.
    DescribeItem(prefabs, *regenerationItem, *regeneration, *regenerationIcon, kRegenerationItemId,
                 kRegenerationItemPrice, "Heals a little every few seconds.", "Regeneration",
                 {"Heals one step more each time.", "Heals two steps more each time.", "Heals a second sooner."});
    regenerationItem->mountFlag = 0;
    return true;
}

// The turret's pooled piece, its definition and the turret: its two parts
// turn toward the player, the pieces leave from its base. The definition,
// or null when a part failed.
game::gameplay::EnemyDefinition* AddTurret(GamePrefabs& prefabs)
{
    // The piece is built first because the turret stores a reference to it. The unnamed namespace
    // keeps this function apart from the AddTurret in GameEnemyPrefabs.cpp, which builds a
    // different prefab.
    Deroz::GameObject* const piece = prefabs.MakePrefab(kTurretPiecePrefabName);
    Sprite* const pieceSprite = MakeSolidSprite(prefabs, "TurretPieceSprite", ColorRGBA32(150, 150, 160, 255), 48.0f);
    if (piece == nullptr || pieceSprite == nullptr)
        return nullptr;
    AddSprite(prefabs, *piece, *pieceSprite);
    // Without gravity a piece drifts on in the direction it was thrown instead of falling.
    prefabs.Add<Rigidbody2D>(*piece).SetGravityScale(0.0f);
    auto* const debris = prefabs.AddScript<game::framework::DebrisPiece>(*piece);
    if (debris == nullptr)
        return nullptr;
    // The script takes an array of sprites; a single entry means every piece looks the same.
    debris->Sprites =
        System::ArrayOf<DerozEngine::Sprite*>::From(System::Array::New(DerozEngine::Sprite::s_Class, intptr_t(1)));
    (*debris->Sprites)[0] = ManagedOf<DerozEngine::Sprite>(*pieceSprite);

    Deroz::GameObject* const turret = prefabs.MakePrefab(kFrameworkTurretPrefabName);
    Sprite* const baseSprite = MakeSolidSprite(prefabs, "FrameworkTurretSprite", ColorRGBA32(80, 90, 120, 255), 12.0f);
    Sprite* const partSprite = MakeSolidSprite(prefabs, "FrameworkTurretPart", ColorRGBA32(190, 200, 220, 255), 20.0f);
    if (turret == nullptr || baseSprite == nullptr || partSprite == nullptr)
        return nullptr;
    AddSprite(prefabs, *turret, *baseSprite);
    AddKinematicBody(prefabs, *turret);
    // Just covers the base from centre to side: 8 / 12 = 0.67 units wide, half of which is 0.33.
    // The parts reach further out than this circle.
    AddTriggerCircle(prefabs, *turret, 0.35f);
    // Each part is 8 / 20 = 0.4 units wide, so offsets of 0.2 up and down make them meet at the
    // turret's centre: one spans 0 to 0.4, the other -0.4 to 0.
    Deroz::GameObject& partA = prefabs.AddChild(*turret, "PartA", Vector3f(0.0f, 0.2f, 0.0f));
    Deroz::GameObject& partB = prefabs.AddChild(*turret, "PartB", Vector3f(0.0f, -0.2f, 0.0f));
    AddSprite(prefabs, partA, *partSprite);
    AddSprite(prefabs, partB, *partSprite);
    Deroz::GameObject& spawnPoint = prefabs.AddChild(*turret, "PieceSpawn");
    auto* const enemy = prefabs.AddScript<game::framework::TurretEnemy>(*turret);
    auto* const definition = prefabs.MakeListedAsset<game::gameplay::EnemyDefinition>(kFrameworkTurretDefinitionFolder,
                                                                                      kFrameworkTurretDefinitionName);
    if (enemy == nullptr || definition == nullptr)
        return nullptr;
    // The definition and the prefab refer to each other: a spawner can reach the turret through
    // the definition, and the turret can reach its own definition.
    definition->prefab = ManagedObject(*turret);
    definition->valueA = kFrameworkTurretTier;
    definition->spawnable = true;
    enemy->definition = definition;
    enemy->team = 1;
    // Health and its maximum are set from the same constant so that the turret starts at full
    // health; change them together.
    enemy->health = kFrameworkTurretHealth;
    enemy->maxHealth = kFrameworkTurretHealth;
    enemy->PartA = ManagedObject(partA);
    enemy->PartB = ManagedObject(partB);
    enemy->PiecePrefab = ManagedObject(*piece);
    enemy->PieceSpawnPoint = ManagedTransform(spawnPoint);
    return definition;
}

// The boss's released parts, plain drifting sprites, and the boss.
bool AddBoss(GamePrefabs& prefabs, game::gameplay::EnemyDefinition& minion)
{
    // All three prefabs and their sprites are made before the one check below, so every reference
    // taken later in this function is valid.
    Deroz::GameObject* const part = prefabs.MakePrefab(kBossPartPrefabName);
    Deroz::GameObject* const finalPart = prefabs.MakePrefab(kBossFinalPartPrefabName);
    Deroz::GameObject* const boss = prefabs.MakePrefab(kFrameworkBossPrefabName);
    Sprite* const partSprite = MakeSolidSprite(prefabs, "BossPartSprite", ColorRGBA32(200, 90, 200, 255), 24.0f);
    Sprite* const finalSprite = MakeSolidSprite(prefabs, "BossFinalPartSprite", ColorRGBA32(240, 60, 160, 255), 16.0f);
    Sprite* const bossSprite = MakeSolidSprite(prefabs, "FrameworkBossSprite", ColorRGBA32(120, 40, 140, 255), 4.0f);
    if (part == nullptr || finalPart == nullptr || boss == nullptr || partSprite == nullptr || finalSprite == nullptr ||
        bossSprite == nullptr)
        return false;
    AddSprite(prefabs, *part, *partSprite);
    AddSprite(prefabs, *finalPart, *finalSprite);
    AddSprite(prefabs, *boss, *bossSprite);
    AddKinematicBody(prefabs, *boss);
    // The boss sprite is 8 / 4 = 2 units wide, so a radius of 1 reaches exactly to its sides and
    // leaves the corners outside.
    AddTriggerCircle(prefabs, *boss, 1.0f);
    if (AddToneEffect(prefabs, *boss, "FrameworkBossTone", 0.3f, 220.0f) == nullptr)
        return false;
    auto* const enemy = prefabs.AddScript<game::framework::BossEnemy>(*boss);
    if (enemy == nullptr)
        return false;
    enemy->team = 1;
    enemy->health = kFrameworkBossHealth;
    enemy->maxHealth = kFrameworkBossHealth;
    // Active from 1.5 s, it must still hover in from beyond the edge at 3.1 s.
    enemy->movesWhileEngaged = true;
    // The minion is the framework turret's definition, passed by reference from
    // AddFrameworkPrefabs, which has already ruled out null. Only its address is stored, so the
    // definition must live as long as the boss.
    enemy->MinionData = &minion;
    enemy->FinalPart = ManagedObject(*finalPart);
    // Two slots with the same prefab: the boss has two parts to release, and they look alike. The
    // final part is held separately.
    enemy->PartPrefabs = System::ArrayOf<DerozEngine::GameObject*>::From(
        System::Array::New(DerozEngine::GameObject::s_Class, intptr_t(2)));
    (*enemy->PartPrefabs)[0] = ManagedObject(*part);
    (*enemy->PartPrefabs)[1] = ManagedObject(*part);
    // As with the missile, the boss is complete without an explosion if the effects were not built
    // earlier.
    if (Deroz::GameObject* const explosion = prefabs.Find(kExplosionPrefabName))
        enemy->explosionPrefab = ManagedObject(*explosion);
    return true;
}

// Needs no other prefab, so its place in the build order is free. Its circle of radius 0.5 matches
// half the sprite's width, 8 / 8 = 1 unit.
bool AddSpinningHazard(GamePrefabs& prefabs)
{
    Deroz::GameObject* const hazard = prefabs.MakePrefab(kSpinningHazardPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "SpinningHazardSprite", ColorRGBA32(255, 150, 40, 255), 8.0f);
    if (hazard == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *hazard, *sprite);
    AddKinematicBody(prefabs, *hazard);
    AddTriggerCircle(prefabs, *hazard, 0.5f);
    auto* const spinner = prefabs.AddScript<game::framework::SpinningHazard>(*hazard);
    if (spinner == nullptr)
        return false;
    spinner->team = 1;
    spinner->health = 30.0f;
    spinner->maxHealth = 30.0f;
    // The flag turns contact damage on and the next field gives its amount, so both are set here.
    spinner->dealsContactDamage = true;
    spinner->contactDamage = 10;
    return true;
}

// The latching enemy: its sprite, the attach point and the joint on its
// named children.
bool AddLatchingEnemy(GamePrefabs& prefabs)
{
    using game::framework::LatchingEnemy;
    Deroz::GameObject* const enemy = prefabs.MakePrefab(kLatchingEnemyPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "LatchingEnemySprite", ColorRGBA32(110, 200, 60, 255), 16.0f);
    if (enemy == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *enemy, *sprite);
    prefabs.Add<Rigidbody2D>(*enemy).SetGravityScale(0.0f);
    // The children are named by LatchingEnemy's own constants and no field is set to them, so the
    // names are the link between prefab and script. Replacing them with literals would let the two
    // drift apart.
    prefabs.AddChild(*enemy, LatchingEnemy::kLatchAttachName, Vector3f(-0.3f, 0.0f, 0.0f));
    Deroz::GameObject& latch = prefabs.AddChild(*enemy, LatchingEnemy::kLatchJointName);
    // A 2D joint needs a body on its own object. This one is kinematic, so the joint's pull does
    // not move the latch itself.
    prefabs.Add<Rigidbody2D>(latch).SetIsKinematic(true);
    DistanceJoint2D& joint = prefabs.Add<DistanceJoint2D>(latch);
    // The joint starts disabled, so a new enemy is not tethered to anything before it latches on.
    joint.SetEnabled(false);
    return prefabs.AddScript<LatchingEnemy>(*enemy) != nullptr;
}
} // namespace

// Call this after AddEffectPrefabs, so that the missile and the boss find the explosion. The order
// inside is fixed too: missile before launcher, turret before boss. On false the prefabs already
// made remain in the set.
bool AddFrameworkPrefabs(GamePrefabs& prefabs)
{
    if (!AddHealthPickup(prefabs) || !AddPlayerMissile(prefabs) || !AddMissileLauncher(prefabs) ||
        !AddItemModels(prefabs))
        return false;
    // The definition serves both as the turret's success flag and as the boss's minion.
    game::gameplay::EnemyDefinition* const turret = AddTurret(prefabs);
    return turret != nullptr && AddBoss(prefabs, *turret) && AddSpinningHazard(prefabs) && AddLatchingEnemy(prefabs);
}

// Returns a plain description that refers to enemies by prefab name. It builds nothing, so the
// names have to match prefabs that AddFrameworkPrefabs has put in the set.
StageCanvasDescription GetFrameworkTestStage()
{
    StageCanvasDescription stage;
    stage.resourceName = kFrameworkTestStage;
    stage.waves.resize(2);
    stage.waves[0].formationId = 0;
    stage.waves[0].waitForKills = 1;
    stage.waves[0].delay = 3.0f;
    // The 1 matches the boss wave's index in the waves vector, so inserting a wave before the boss
    // means updating it.
    stage.waves[0].followers = {1};
    stage.waves[0].enemies = {kFrameworkTurretPrefabName, kSpinningHazardPrefabName};
    // The boss wave sets no delay, kill condition or followers, keeping the description's defaults
    // for them.
    stage.waves[1].formationId = 0;
    stage.waves[1].enemies = {kFrameworkBossPrefabName};
    return stage;
}

// Fits a launch point, a launch tone and the launcher script to an existing model. Call it once
// per model, since each call adds another set. The missile is looked up before anything is added,
// so a missing missile leaves the model unchanged, but a later failure leaves it partly fitted.
bool ArmWithMissileLauncher(GamePrefabs& prefabs, Deroz::GameObject& model)
{
    Deroz::GameObject* const missile = prefabs.Find(kPlayerMissilePrefabName);
    if (missile == nullptr)
        return false;
    // The point is 0.3 units along the model's x axis and turns with the model, so missiles leave
    // from its front side.
    Deroz::GameObject& launchPoint = prefabs.AddChild(model, "LaunchPoint", Vector3f(0.3f, 0.0f, 0.0f));
    if (AddToneEffect(prefabs, model, "MissileLaunchTone", 0.25f, 440.0f) == nullptr)
        return false;
    auto* const launcher = prefabs.AddScript<game::framework::MissileLauncher>(model);
    if (launcher == nullptr)
        return false;
    launcher->missilePrefab = ManagedObject(*missile);
    launcher->launchPoint = ManagedTransform(launchPoint);
    return true;
}

// Makes a click on the button call Use on the item ability. The ability script is expected on the
// given image and the Button script on the image's direct parent; a button placed higher up is not
// found.
bool BindAbilityButtonUse(Deroz::GameObject& abilityImage)
{
    // The cast relies on the class name passed as text, so the name and the cast type must be
    // changed together.
    auto* const ability =
        static_cast<game::framework::ItemAbilityButton*>(ScriptInstanceOn(abilityImage, "ItemAbilityButton"));
    // An image without a transform or without a parent yields a null button, which the check below
    // reports in the same way as a missing script.
    const auto* const transform = static_cast<const Transform*>(abilityImage.QueryTransform());
    Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
    auto* const button =
        parent != nullptr
            ? static_cast<DerozEngine::UI::Button*>(ScriptInstanceOn(*parent->GetGameObjectPtr(), "Button"))
            : nullptr;
    if (ability == nullptr || button == nullptr)
    {
        std::fprintf(stderr, "The item button '%s' has no ability or no button above it\n", abilityImage.GetName());
        return false;
    }
    DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
    listener->m_Instance = ability;
    // The method is stored as text, so the compiler does not notice if Use is renamed; this string
    // has to follow by hand.
    listener->m_MethodName = System::String::NewUtf8("Use");
    listener->m_Mode = DerozEngine::Events::ListenerArgumentMode::NoArguments;
    // The record is appended and existing listeners stay. Binding the same image twice therefore
    // leaves two records, and one click would call Use twice.
    button->get_onClick()->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
    return true;
}
