/*
 * Builds the prefabs, weapon items and spawn definition of the swarm boss fight, plus the aura,
 * attractor, crate, hazard and armour that go with it. Each helper makes its objects through the
 * GamePrefabs it is given, attaches components and scripts, then wires the script fields, and
 * reports failure as false or null. AddSwarmPrefabs runs the helpers in dependency order and
 * passes the weapon data, the minion definition and the aura item on by pointer. Other links go by
 * name through Find, whose result is dereferenced at once, so the enemy gun, the first plain
 * bullet and the explosion must be made before AddSwarmPrefabs is called.
 */
#include "Tools/DataBuilder/GameSwarmPrefabs.h"

#include <vector>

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
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/BoxCollider2D.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
// The ring's node: the body sprite the orbiter and the node colour, three
// child sprites the orbiter tints (the first holding the flashing core whose
// sorting the line copies), the tether's line and edge, a trigger circle the
// shots hit.
bool AddNode(GamePrefabs& prefabs)
{
    // The burst comes before the node because the tether's explosionPrefab looks it up by this
    // name at the end of the function.
    Deroz::GameObject* const burst = prefabs.MakePrefab(kSwarmNodeBurstPrefabName);
    Sprite* const glow = MakeSolidSprite(prefabs, "SwarmNodeBurstSprite", ColorRGBA32(240, 150, 255, 200), 8.0f);
    if (burst == nullptr || glow == nullptr)
        return false;
    AddSprite(prefabs, *burst, *glow);

    Deroz::GameObject* const node = prefabs.MakePrefab(kSwarmNodePrefabName);
    Sprite* const body = MakeSolidSprite(prefabs, "SwarmNodeSprite", ColorRGBA32(200, 70, 220, 255), 16.0f);
    // White, so that a tint multiplied into the sprite comes out as the tint's own colour. One
    // sprite serves all four child renderers below; their differences come from position and from
    // what the scripts do to them.
    Sprite* const petal = MakeSolidSprite(prefabs, "SwarmNodePetal", ColorRGBA32(255, 255, 255, 255), 32.0f);
    if (node == nullptr || body == nullptr || petal == nullptr)
        return false;
    SpriteRenderer& bodyRenderer = AddSprite(prefabs, *node, *body);
    // A kinematic body is not moved by gravity or forces, which leaves the node's position to its
    // scripts while its colliders still belong to a body.
    prefabs.Add<Rigidbody2D>(*node).SetIsKinematic(true);
    AddTriggerCircle(prefabs, *node, kSwarmNodeRadius);
    EdgeCollider2D& edge = prefabs.Add<EdgeCollider2D>(*node);
    LineRenderer& line = prefabs.Add<LineRenderer>(*node);
    // Two vertices make a single segment, one end for the node and one for its partner.
    line.SetVertexCount(2);
    line.SetWidth(0.06f, 0.06f);
    // The material slot has to exist before SetMaterial can fill index 0.
    line.SetMaterialCount(1);
    line.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);

    // The child's name is TetherNode's own constant, so a rename there carries over to the prefab.
    // The child is also added before "Centre" and "Glow", which keeps it first among the node's
    // children.
    Deroz::GameObject& spriteChild =
        prefabs.AddChild(*node, game::gameplay::TetherNode::kSpriteChildName, Vector3f(0.0f, 0.15f, 0.0f));
    AddSprite(prefabs, spriteChild, *petal);
    // The core hangs under the sprite child and not under the node. The node therefore keeps
    // exactly three direct children, the ones the orbiter tints, and the core's flashing stays on
    // a renderer of its own.
    Deroz::GameObject& core = prefabs.AddChild(spriteChild, "Core");
    SpriteRenderer& coreRenderer = AddSprite(prefabs, core, *petal);
    AddSprite(prefabs, prefabs.AddChild(*node, "Centre"), *petal);
    AddSprite(prefabs, prefabs.AddChild(*node, "Glow", Vector3f(0.0f, -0.15f, 0.0f)), *petal);

    auto* const tether = prefabs.AddScript<game::gameplay::TetherNode>(*node);
    auto* const orbiter = prefabs.AddScript<game::gameplay::Orbiter>(*node);
    if (tether == nullptr || orbiter == nullptr)
        return false;
    // The flash goes to the core's renderer and the node colour to the body's. Swapping the two
    // would flash the whole node and colour only its core.
    tether->flashSprite = ManagedOf<DerozEngine::SpriteRenderer>(coreRenderer);
    tether->bodySprite = ManagedOf<DerozEngine::SpriteRenderer>(bodyRenderer);
    tether->edge = ManagedOf<DerozEngine::EdgeCollider2D>(edge);
    tether->explosionPrefab = ManagedObject(*prefabs.Find(kSwarmNodeBurstPrefabName));
    // Taken from the boss's constant, so the nodes orbit at the same radius that the boss uses for
    // its ring.
    orbiter->radius = game::gameplay::SwarmBoss::kRingRadius;
    return true;
}

// The boss's and the minions' first weapon: the enemy gun firing plain
// bullets, slower than the enemy blaster.
game::gameplay::WeaponData* AddBlaster(GamePrefabs& prefabs)
{
    // The folder and the name together form the path "Weapons/SwarmBlaster" under which the item
    // is listed.
    auto* const blaster = prefabs.MakeListedAsset<game::gameplay::WeaponData>(kSwarmWeaponFolder, kSwarmBlasterName);
    if (blaster == nullptr)
        return nullptr;
    // Gun model and bullet are both shared with other weapons, so a change to either prefab shows
    // here too. Only the interval is this weapon's own: 0.8 s between shots, or 75 shots a minute.
    blaster->prefab = ManagedObject(*prefabs.Find(kEnemyGunPrefabName));
    blaster->projectilePrefab = ManagedObject(*prefabs.Find(kBulletPrefabNames[0]));
    blaster->fireInterval = kSwarmBlasterInterval;
    return blaster;
}

// A hostile steady shooter with a weapon mount, and the definition the boss
// spawns it by.
game::gameplay::EnemyDefinition* AddMinion(GamePrefabs& prefabs, game::gameplay::WeaponData& blaster)
{
    Deroz::GameObject* const minion = prefabs.MakePrefab(kSwarmMinionPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "SwarmMinionSprite", ColorRGBA32(150, 60, 200, 255), 16.0f);
    if (minion == nullptr || sprite == nullptr)
        return nullptr;
    AddSprite(prefabs, *minion, *sprite);
    prefabs.Add<Rigidbody2D>(*minion).SetIsKinematic(true);
    AddTriggerBox(prefabs, *minion, 0.5f);
    // The negative x puts the mount on the minion's left. It carries no sprite and serves only as
    // the transform that weaponMount refers to below.
    Deroz::GameObject& mount = prefabs.AddChild(*minion, "WeaponMount", Vector3f(-0.3f, 0.0f, 0.0f));
    auto* const shooter = prefabs.AddScript<game::gameplay::SteadyShooter>(*minion);
    auto* const definition = prefabs.MakeListedAsset<game::gameplay::EnemyDefinition>(kSwarmMinionDefinitionFolder,
                                                                                      kSwarmMinionDefinitionName);
    // Both results are checked before any field is written, so a failure leaves the function
    // before the shooter or the definition is touched.
    if (shooter == nullptr || definition == nullptr)
        return nullptr;
    // The boss uses the same team number, which puts it and its minions on one side.
    shooter->team = 1;
    shooter->health = kSwarmMinionHealth;
    shooter->baseSpeed = 2.0f;
    // This is a reference to the same item the boss starts with, not a copy, so changing the
    // blaster's interval or bullet changes both.
    shooter->weaponItem = &blaster;
    shooter->weaponMount = ManagedTransform(mount);
    // The boss is given this definition and not the prefab, so the definition has to point at the
    // finished minion for the boss to be able to spawn it.
    definition->prefab = ManagedObject(*minion);
    definition->displayName = System::String::NewUtf8(kSwarmMinionDefinitionName);
    return definition;
}

// The spread shot of four plain bullets and the gun of the boss's final
// weapon firing it.
game::gameplay::WeaponData* AddSpreadGun(GamePrefabs& prefabs)
{
    // The shot is made before the gun, because the weapon item at the end needs both: the gun as
    // its model and the shot as its projectile.
    Deroz::GameObject* const shot = prefabs.MakePrefab(kSpreadShotPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "SpreadShotSprite", ColorRGBA32(255, 120, 220, 255), 40.0f);
    if (shot == nullptr || sprite == nullptr)
        return nullptr;
    AddSprite(prefabs, *shot, *sprite);
    prefabs.Add<Rigidbody2D>(*shot).SetIsKinematic(true);
    AddTriggerCircle(prefabs, *shot, kBulletRadius);
    auto* const spread = prefabs.AddScript<game::gameplay::SpreadShot>(*shot);
    if (spread == nullptr)
        return nullptr;
    // Speed, damage and variance are the plain bullet's constants, so retuning the bullet retunes
    // the spread shot as well. The number of children is not set here; only the prefab they are
    // made from is.
    spread->speed = kBulletSpeed;
    spread->damage = kBulletDamage;
    spread->damageVariance = kBulletVariance;
    spread->childPrefab = ManagedObject(*prefabs.Find(kBulletPrefabNames[0]));

    Deroz::GameObject* const gun = prefabs.MakePrefab(kSwarmGunPrefabName);
    if (gun == nullptr)
        return nullptr;
    Deroz::GameObject& muzzle = prefabs.AddChild(*gun, "Muzzle", Vector3f(-0.5f, 0.0f, 0.0f));
    auto* const launcher = prefabs.AddScript<game::WeaponLauncher>(*gun);
    auto* const item = prefabs.MakeListedAsset<game::gameplay::WeaponData>(kSwarmWeaponFolder, kSwarmWeaponName);
    if (launcher == nullptr || item == nullptr)
        return nullptr;
    launcher->muzzle = ManagedTransform(muzzle);
    // With one shot every 1.2 s and four bullets from each, the gun yields about 3.3 bullets a
    // second, against 1.25 from the blaster's single bullet every 0.8 s. Shortening the interval
    // therefore raises the bullet count four times as fast as the shot count.
    item->prefab = ManagedObject(*gun);
    item->projectilePrefab = ManagedObject(*shot);
    item->fireInterval = kSwarmSpreadInterval;
    return item;
}

// The boss: off-screen at first, the blaster until the ring is gone, the
// spread gun after; its box is where its defeat explodes.
bool AddBoss(GamePrefabs& prefabs, game::gameplay::WeaponData& blaster, game::gameplay::WeaponData& spread,
             game::gameplay::EnemyDefinition& minions)
{
    Deroz::GameObject* const boss = prefabs.MakePrefab(kSwarmBossPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "SwarmBossSprite", ColorRGBA32(110, 40, 170, 255), 5.0f);
    if (boss == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *boss, *sprite);
    prefabs.Add<Rigidbody2D>(*boss).SetIsKinematic(true);
    // The reference is kept because the same box is both the boss's trigger and, through
    // explosionArea, the region of its defeat explosion. Resizing it changes both.
    BoxCollider2D& box = AddTriggerBox(prefabs, *boss, 1.6f);
    Deroz::GameObject& mount = prefabs.AddChild(*boss, "WeaponMount", Vector3f(-0.8f, 0.0f, 0.0f));
    auto* const swarm = prefabs.AddScript<game::gameplay::SwarmBoss>(*boss);
    if (swarm == nullptr)
        return false;
    swarm->team = 1;
    // 200 health against the minion's 10, so the boss takes as much damage as twenty minions.
    swarm->health = kSwarmBossHealth;
    swarm->baseSpeed = 1.0f;
    swarm->dealsContactDamage = true;
    // Both weapons are set up front: weaponItem is the one carried from the start and finalWeapon
    // the one kept for the last phase. Exchanging them would open the fight with the spread gun.
    swarm->weaponItem = &blaster;
    swarm->weaponMount = ManagedTransform(mount);
    swarm->finalWeapon = &spread;
    swarm->moveCurve = StraightCurve(0.0f, 1.0f);
    swarm->explosionPrefab = ManagedObject(*prefabs.Find(kExplosionPrefabName));
    swarm->explosionArea = ManagedOf<DerozEngine::BoxCollider2D>(box);
    // Finds the prefab that AddNode made, which is why AddNode has to succeed before this function
    // runs.
    swarm->ringNodePrefab = ManagedObject(*prefabs.Find(kSwarmNodePrefabName));
    swarm->minionDefinition = &minions;
    // The attack state lasts kSwarmAttackSeconds, 0.25 s. That is shorter than both weapons'
    // intervals (0.8 s and 1.2 s), so the state is over before the next shot is due; keep it so
    // when changing any of the three.
    swarm->fireOnlyInAttackState = true;
    return true;
}

// The aura field on the player's kind-1 mount, its particles off until it is
// turned on, and the kind-1 item equipping it.
game::ItemData* AddAura(GamePrefabs& prefabs)
{
    Deroz::GameObject* const aura = prefabs.MakePrefab(kDamageAuraPrefabName);
    // The alpha of 90 out of 255 makes the field about a third opaque, so what it covers stays
    // visible. The icon below has the same colour at full alpha.
    Sprite* const sprite = MakeSolidSprite(prefabs, "DamageAuraSprite", ColorRGBA32(120, 255, 200, 90), 3.3f);
    Sprite* const icon = MakeSolidSprite(prefabs, "DamageAuraIcon", ColorRGBA32(120, 255, 200, 255), 8.0f);
    if (aura == nullptr || sprite == nullptr || icon == nullptr)
        return nullptr;
    AddSprite(prefabs, *aura, *sprite);
    prefabs.Add<Rigidbody2D>(*aura).SetIsKinematic(true);
    AddTriggerCircle(prefabs, *aura, kAuraRadius);
    // The particles sit on a child of their own, apart from the sprite and the trigger on the
    // root.
    AddParticles(prefabs, prefabs.AddChild(*aura, "Particles"));
    auto* const field = prefabs.AddScript<game::gameplay::DamageAura>(*aura);
    auto* const item =
        prefabs.MakeListedAsset<game::gameplay::ItemDataKind1>(game::literals::ItemKindPaths[1], kAuraItemName);
    if (field == nullptr || item == nullptr)
        return nullptr;
    field->damage = kAuraDamage;
    item->itemId = kAuraItemId;
    item->prefab = ManagedObject(*aura);
    // One icon fills both sprite fields; the second is copied from the first, so replacing the
    // icon here changes both.
    item->assetRef1 = ManagedOf<DerozEngine::Sprite>(*icon);
    item->assetRef2 = item->assetRef1;
    item->price = kAuraItemPrice;
    // This field holds a string and not an asset: the sentence describing the aura.
    item->assetRef3 = System::String::NewUtf8("A field that hurts what it touches while it is on.");
    // The sort order reuses the item id, 107, so giving the item another id also moves it in the
    // order.
    item->sortOrder = kAuraItemId;
    item->mountFlag = 0;
    item->upgrades =
        MakeUpgradeOffers(prefabs, "Aura", 100,
                          {"One more pickup drops.", "Two more pickups drop.", "Pickups fly to you for 8 seconds."});
    return item;
}

// The attractor with its sound and trigger, and the launcher releasing it.
bool AddAttractor(GamePrefabs& prefabs)
{
    Deroz::GameObject* const attractor = prefabs.MakePrefab(kAttractorPrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "AttractorSprite", ColorRGBA32(40, 20, 60, 255), 8.0f);
    if (attractor == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *attractor, *sprite);
    prefabs.Add<Rigidbody2D>(*attractor).SetIsKinematic(true);
    AddTriggerCircle(prefabs, *attractor, 0.6f);
    // The operands run from left to right, so the Attractor script is added only once the sound
    // effect exists.
    if (AddToneEffect(prefabs, *attractor, "AttractorHum", 1.0f, 110.0f) == nullptr ||
        prefabs.AddScript<game::gameplay::Attractor>(*attractor) == nullptr)
        return false;

    Deroz::GameObject* const launcherRoot = prefabs.MakePrefab(kAttractorLauncherPrefabName);
    if (launcherRoot == nullptr)
        return false;
    auto* const launcher = prefabs.AddScript<game::gameplay::AttractorLauncher>(*launcherRoot);
    if (launcher == nullptr)
        return false;
    // The launcher refers to the attractor prefab directly, so the attractor has to be made first.
    launcher->attractorPrefab = ManagedObject(*attractor);
    launcher->bonusDuration = 0.0f;
    return true;
}

// The crate: its sprite, the icon child showing the chosen item, a pickup
// tone and the aura as its one candidate.
bool AddCrate(GamePrefabs& prefabs, game::ItemData& aura)
{
    Deroz::GameObject* const crate = prefabs.MakePrefab(kItemCratePrefabName);
    Sprite* const sprite = MakeSolidSprite(prefabs, "ItemCrateSprite", ColorRGBA32(170, 120, 60, 255), 10.0f);
    if (crate == nullptr || sprite == nullptr)
        return false;
    AddSprite(prefabs, *crate, *sprite);
    // The icon starts with the crate's own sprite, so its renderer has something to draw until the
    // chosen item's picture takes its place.
    AddSprite(prefabs, prefabs.AddChild(*crate, "Icon"), *sprite);
    AddTriggerBox(prefabs, *crate, 0.8f);
    auto* const pickup = prefabs.AddScript<game::gameplay::ItemPickup>(*crate);
    if (AddToneEffect(prefabs, *crate, "CratePickup", 0.2f, 990.0f) == nullptr || pickup == nullptr)
        return false;
    // The managed array is created with its single slot before the slot is written. With one
    // candidate, whatever way the pickup chooses can only give the aura.
    pickup->candidates =
        System::ArrayOf<game::ItemData*>::From(System::Array::New(game::ItemData::s_Class, intptr_t(1)));
    (*pickup->candidates)[0] = &aura;
    return true;
}

// Makes two prefabs that need nothing from each other or from the earlier helpers. The hazard
// comes first, and a failure there means the armour is not attempted.
bool AddHazardAndArmour(GamePrefabs& prefabs)
{
    Deroz::GameObject* const hazard = prefabs.MakePrefab(kContactHazardPrefabName);
    Sprite* const spikes = MakeSolidSprite(prefabs, "ContactHazardSprite", ColorRGBA32(230, 50, 40, 255), 10.0f);
    if (hazard == nullptr || spikes == nullptr)
        return false;
    AddSprite(prefabs, *hazard, *spikes);
    AddTriggerBox(prefabs, *hazard, 0.8f);
    if (prefabs.AddScript<game::gameplay::ContactHazard>(*hazard) == nullptr)
        return false;

    Deroz::GameObject* const armour = prefabs.MakePrefab(kArmourPrefabName);
    Sprite* const plate = MakeSolidSprite(prefabs, "ArmourSprite", ColorRGBA32(160, 170, 190, 255), 12.0f);
    if (armour == nullptr || plate == nullptr)
        return false;
    // The root has no sprite of its own. The plain and the upgraded look are separate children,
    // named by ArmourEquipment's constants, so each can be shown or hidden alone.
    AddSprite(prefabs, prefabs.AddChild(*armour, game::gameplay::ArmourEquipment::kVisualChildName), *plate);
    Deroz::GameObject& upgrade = prefabs.AddChild(*armour, game::gameplay::ArmourEquipment::kUpgradeChildName);
    AddSprite(prefabs, upgrade, *plate);
    // The upgrade's look starts hidden; left active, it would be drawn over the plain one from the
    // start.
    upgrade.SetActive(false);
    return prefabs.AddScript<game::gameplay::ArmourEquipment>(*armour) != nullptr;
}
} // namespace

// Returns true only when every helper has succeeded. It stops at the first failure and does not
// remove what was made before it, so a caller that gets false holds an incomplete set.
bool AddSwarmPrefabs(GamePrefabs& prefabs)
{
    if (!AddNode(prefabs))
        return false;
    game::gameplay::WeaponData* const blaster = AddBlaster(prefabs);
    // A null runs down this chain: without a blaster there are no minions, and without minions no
    // spread gun. The one check of spread below therefore covers all three pointers before they
    // are dereferenced.
    game::gameplay::EnemyDefinition* const minions = blaster != nullptr ? AddMinion(prefabs, *blaster) : nullptr;
    game::gameplay::WeaponData* const spread = minions != nullptr ? AddSpreadGun(prefabs) : nullptr;
    if (spread == nullptr || !AddBoss(prefabs, *blaster, *spread, *minions))
        return false;
    game::ItemData* const aura = AddAura(prefabs);
    return aura != nullptr && AddAttractor(prefabs) && AddCrate(prefabs, *aura) && AddHazardAndArmour(prefabs);
}

// Followers are indices into the stage's own waves: wave 0 names 1, the boss's wave. Wave 1 names
// none, so the stage's chain ends with the boss.
StageCanvasDescription GetSwarmTestStage()
{
    StageCanvasDescription stage;
    stage.resourceName = kSwarmTestStage;
    stage.waves.resize(2);
    stage.waves[0].formationId = 0;
    stage.waves[0].waitForKills = 1;
    stage.waves[0].delay = 3.0f;
    stage.waves[0].followers = {1};
    stage.waves[0].enemies = {kArmedEnemyPrefabName, kArmedEnemyPrefabName};
    stage.waves[1].formationId = 0;
    stage.waves[1].enemies = {kSwarmBossPrefabName};
    return stage;
}
