/*
 * Builds the weapon prefabs in the order their references need: sprites first, then the burn
 * effect and the shots, then the enemy gun with its weapon item and bullet, and last the enemies
 * that wear it. MakeShot supplies the common body and sprite, to which AddShot adds a shot script
 * and AddArmedBody an enemy script. A failed step returns null or false, and AddWeaponPrefabs then
 * stops without removing the prefabs already made. The finished prefabs point to each other
 * through managed references.
 */
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

#include <vector>

#include "Game/Gameplay/Actors/ChargerEnemy.h"
#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"

namespace
{
// Widths in units: the shots' glow is wider than their hit circle.
constexpr float kShotWidth = 0.35f;
// A little wider than the 0.8 trigger box of the enemies, so with both centred the picture reaches
// 0.05 past the box on the left and right.
constexpr float kRaiderWidth = 0.9f;

// A shot's root: the kinematic body, the trigger circle and the sprite.
Deroz::GameObject* MakeShot(GamePrefabs& prefabs, const char* const name, Sprite& sprite)
{
    Deroz::GameObject* const root = prefabs.MakePrefab(name);
    if (root == nullptr)
        return nullptr;
    // A kinematic body is not moved by gravity or forces, so the scripts alone decide its path.
    prefabs.Add<Rigidbody2D>(*root).SetIsKinematic(true);
    CircleCollider2D& circle = prefabs.Add<CircleCollider2D>(*root);
    circle.SetRadius(kBulletRadius);
    circle.SetIsTrigger(true);
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(*root);
    // The slot count comes first, since the material is then put into slot 0.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
    return root;
}

// Shot must have the fields speed, damage and damageVariance. The scale applies to speed and
// damage only: at 0.5 a shot gets speed 4 and damage 5 but keeps the variance of 2. Returns null
// when the prefab or its script cannot be made.
template <class Shot>
Shot* AddShot(GamePrefabs& prefabs, const char* const name, Sprite& sprite, const float scale = 1.0f)
{
    Deroz::GameObject* const root = MakeShot(prefabs, name, sprite);
    // Without a root no script is tried, so the one null test below covers both failures.
    Shot* const shot = root != nullptr ? prefabs.AddScript<Shot>(*root) : nullptr;
    if (shot == nullptr)
        return nullptr;
    shot->speed = kBulletSpeed * scale;
    shot->damage = kBulletDamage * scale;
    shot->damageVariance = kBulletVariance;
    return shot;
}
// A hostile armed enemy of the actor class: the shot's body and sprite, a
// trigger box and the weapon worn on its mount.
template <class Enemy>
bool AddArmedBody(GamePrefabs& prefabs, const char* const name, Sprite& sprite, game::gameplay::WeaponData& weapon)
{
    // The body comes from the shots' helper, so the enemy carries the small trigger circle of
    // kBulletRadius as well as the box added below.
    Deroz::GameObject* const enemy = MakeShot(prefabs, name, sprite);
    if (enemy == nullptr)
        return false;
    BoxCollider2D& box = prefabs.Add<BoxCollider2D>(*enemy);
    box.SetSize(Vector2f(0.8f, 0.8f));
    box.SetIsTrigger(true);
    // At -0.4 the mount sits on the left edge of the 0.8 wide box, the side the gun's muzzle
    // points to.
    Deroz::GameObject& mount = prefabs.AddChild(*enemy, "WeaponMount", Vector3f(-0.4f, 0.0f, 0.0f));
    auto* const armed = prefabs.AddScript<Enemy>(*enemy);
    if (armed == nullptr)
        return false;
    armed->team = 1;
    armed->health = kArmedEnemyHealth;
    // The armed enemies all refer to this same weapon item, so a change to its interval or
    // projectile reaches every one of them.
    armed->weaponItem = &weapon;
    armed->weaponMount = GamePrefabs::Managed<DerozEngine::Transform>(*mount.QueryTransform());
    return true;
}

// The variant shooter: a body with three looks, each the raider's sprite in a
// tint of its own with a weapon mount and the enemy blaster; the level's tier
// shows one, whose Animator the shooter's shots play.
bool AddVariantShooter(GamePrefabs& prefabs, Sprite& sprite, game::gameplay::WeaponData& weapon)
{
    // The root has the body, the box and the shooter script but no renderer: what is seen hangs on
    // the looks below it. That is why this does not start from MakeShot.
    Deroz::GameObject* const shooter = prefabs.MakePrefab(kVariantShooterPrefabName);
    if (shooter == nullptr)
        return false;
    prefabs.Add<Rigidbody2D>(*shooter).SetIsKinematic(true);
    BoxCollider2D& box = prefabs.Add<BoxCollider2D>(*shooter);
    box.SetSize(Vector2f(0.8f, 0.8f));
    box.SetIsTrigger(true);
    // Each tint keeps one channel full and lowers the other two to 0.8: reddish, greenish, bluish.
    // The entries pair by index with kVariantShooterLooks, so both lists need the same length and
    // order.
    const ColorRGBAf tints[] = {ColorRGBAf(1.0f, 0.8f, 0.8f, 1.0f), ColorRGBAf(0.8f, 1.0f, 0.8f, 1.0f),
                                ColorRGBAf(0.8f, 0.8f, 1.0f, 1.0f)};
    // Holds the looks' scripts until the shooter's own script exists. The loop leaves on the first
    // null, so all three are set once it has ended.
    game::gameplay::ShooterVariant* looks[3] = {};
    for (int index = 0; index < 3; ++index)
    {
        Deroz::GameObject& look = prefabs.AddChild(*shooter, kVariantShooterLooks[index]);
        SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(look);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
        renderer.SetSprite(sprite.GetInstanceID());
        renderer.SetColor(tints[index]);
        // The mount is a child of the look, not of the root, so each look holds its weapon on a
        // mount of its own.
        Deroz::GameObject& mount = prefabs.AddChild(look, "WeaponMount", Vector3f(-0.4f, 0.0f, 0.0f));
        looks[index] = prefabs.AddScript<game::gameplay::ShooterVariant>(look);
        if (looks[index] == nullptr)
            return false;
        looks[index]->weaponItem = &weapon;
        looks[index]->weaponMount = GamePrefabs::Managed<DerozEngine::Transform>(*mount.QueryTransform());
    }
    auto* const armed = prefabs.AddScript<game::gameplay::VariantShooter>(*shooter);
    if (armed == nullptr)
        return false;
    armed->team = 1;
    armed->health = kArmedEnemyHealth;
    // Looks A, B and C follow the order of the names and tints above.
    armed->variantA = looks[0];
    armed->variantB = looks[1];
    armed->variantC = looks[2];
    return true;
}

// The enemy's gun, its weapon item firing plain bullets, and the armed
// enemies wearing it on their mounts.
bool AddArmedEnemy(GamePrefabs& prefabs, Sprite& sprite, Sprite& shotSprite)
{
    // The gun is made before the weapon item is filled in, because the item refers to it as its
    // model, and the enemies come last because they refer to the item.
    Deroz::GameObject* const gun = prefabs.MakePrefab(kEnemyGunPrefabName);
    if (gun == nullptr)
        return false;
    // The muzzle lies to the left like the enemies' mounts: a gun held at the mount's origin,
    // unrotated and unscaled, fires from 0.4 + 0.3 = 0.7 left of the enemy's centre.
    Deroz::GameObject& muzzle = prefabs.AddChild(*gun, "Muzzle", Vector3f(-0.3f, 0.0f, 0.0f));
    auto* const launcher = prefabs.AddScript<game::WeaponLauncher>(*gun);
    auto* const weapon = prefabs.MakeListedAsset<game::gameplay::WeaponData>(kEnemyWeaponFolder, kEnemyWeaponName);
    if (launcher == nullptr || weapon == nullptr)
        return false;
    launcher->muzzle = GamePrefabs::Managed<DerozEngine::Transform>(*muzzle.QueryTransform());
    weapon->prefab = GamePrefabs::Managed<DerozEngine::GameObject>(*gun);
    // The enemies' shots have a pool of their own, apart from the player's.
    if (AddShot<game::Bullet>(prefabs, kEnemyBulletPrefabName, shotSprite) == nullptr)
        return false;
    // The lookup relies on AddShot having just made a prefab under this very name.
    weapon->projectilePrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*prefabs.Find(kEnemyBulletPrefabName));
    weapon->fireInterval = kEnemyFireInterval;

    // The chain stops at the first enemy that cannot be made, and the later ones are then not
    // tried.
    return AddArmedBody<game::ArmedActor>(prefabs, kArmedEnemyPrefabName, sprite, *weapon) &&
           AddArmedBody<game::gameplay::ChargerEnemy>(prefabs, kArmedChargerPrefabName, sprite, *weapon) &&
           AddVariantShooter(prefabs, sprite, *weapon);
}
} // namespace

bool AddWeaponPrefabs(GamePrefabs& prefabs)
{
    // The player's shots glow yellow; the enemies' red-orange ones come from
    // red raiders.
    Sprite* const sprite = MakeArtSprite(prefabs, "BulletSprite", ColorRGBA32(255, 230, 90, 255), kShotWidth);
    Sprite* const enemyShot = MakeArtSprite(prefabs, "EnemyShotSprite", ColorRGBA32(255, 90, 50, 255), kShotWidth);
    Sprite* const raider = MakeArtSprite(prefabs, "EnemyRaiderSprite", ColorRGBA32(220, 70, 80, 255), kRaiderWidth);
    if (sprite == nullptr || enemyShot == nullptr || raider == nullptr)
        return false;

    // The burn prefab carries a script but no body, collider or sprite of its own.
    Deroz::GameObject* const burn = prefabs.MakePrefab(kBurnPrefabName);
    if (burn == nullptr || prefabs.AddScript<game::gameplay::BurnEffect>(*burn) == nullptr)
        return false;

    // Kept in a variable because its burn prefab is filled in further down; its null test is part
    // of the condition below. The script class and the index into kBulletPrefabNames must agree,
    // here IncendiaryBullet with entry 2.
    auto* const incendiary = AddShot<game::gameplay::IncendiaryBullet>(prefabs, kBulletPrefabNames[2], *sprite);
    if (AddShot<game::Bullet>(prefabs, kBulletPrefabNames[0], *sprite) == nullptr ||
        AddShot<game::gameplay::HeavyBullet>(prefabs, kBulletPrefabNames[1], *sprite) == nullptr ||
        incendiary == nullptr ||
        AddShot<game::gameplay::SplittingBullet>(prefabs, kBulletPrefabNames[3], *sprite) == nullptr)
        return false;
    // The player's launchers double these: the variance stays, so their rolls
    // spread as the plain shots' do.
    constexpr float kPlayerShotScale = 1.0f / (1.0f + kPlayerShotBonus);
    // With a bonus of 1 the scale is 1 / (1 + 1) = 0.5, so these shots store speed 4 and damage 5.
    // A launcher raising both by the bonus gets back to 8 and 10. Changing kPlayerShotBonus alone
    // keeps that result, as the scale follows it.
    if (AddShot<game::Bullet>(prefabs, kPlayerBulletPrefabNames[0], *sprite, kPlayerShotScale) == nullptr ||
        AddShot<game::gameplay::HeavyBullet>(prefabs, kPlayerBulletPrefabNames[1], *sprite, kPlayerShotScale) ==
            nullptr)
        return false;
    incendiary->burnPrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*burn);
    return AddArmedEnemy(prefabs, *raider, *enemyShot);
}
