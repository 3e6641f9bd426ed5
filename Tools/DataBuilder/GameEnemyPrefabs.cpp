/*
 * Builds the coin, the turret's bullet and muzzle flash, the turret itself and the enemy spawner
 * into one GamePrefabs set. AddEnemyPrefabs runs the steps in that order and stops at the first
 * that returns false. The order matters for the turret, which finds its bullet and flash by name
 * and dereferences the results without a test. Each step makes its objects and sprites, checks
 * them together, then adds components and fills the script fields.
 */
#include "Tools/DataBuilder/GameEnemyPrefabs.h"

#include <vector>

#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"

namespace
{
// Dividing this side by a sprite's pixels per unit gives its size in units, so a larger density
// makes a smaller sprite: 8 / 32 = 0.25 for the coin, 8 / 64 = 0.125 for the bullet.
constexpr int kSpriteSide = 8;

// A side x side sprite of one colour, kept in the prefab file.
Sprite* SolidSprite(GamePrefabs& prefabs, const char* name, const ColorRGBA32 colour, const float pixelsPerUnit)
{
    return MakeArtSprite(prefabs, name, colour, float(kSpriteSide) / pixelsPerUnit);
}

// The sprite must not be null, hence the reference. The one material slot is created before it is
// filled with the shared sprite material.
void AddSpriteRenderer(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const Sprite& sprite)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
}

bool AddCoin(GamePrefabs& prefabs)
{
    Deroz::GameObject* const coin = prefabs.MakePrefab(kCoinPrefabName);
    Sprite* const sprite = SolidSprite(prefabs, "CoinSprite", ColorRGBA32(240, 200, 40, 255), 32.0f);
    if (coin == nullptr || sprite == nullptr)
        return false;
    AddSpriteRenderer(prefabs, *coin, *sprite);
    CircleCollider2D& collider = prefabs.Add<CircleCollider2D>(*coin);
    // The coin's sprite is 0.25 units wide, 0.125 from centre to side, so a radius of 0.15 reaches
    // slightly past its sides and makes the coin a little easier to touch.
    collider.SetRadius(0.15f);
    collider.SetIsTrigger(true);
    ::AudioSource& source = prefabs.Add<::AudioSource>(*coin);
    source.m_AudioClip.SetInstanceID(
        prefabs
            .AddSound({"CoinTone", 1, 48000, 0.2f, 1320.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true,
                       false, SynthVoice::kChime})
            .GetInstanceID());
    // Without this the tone would sound as soon as a coin appears rather than when its SoundEffect
    // plays it.
    source.m_PlayOnAwake = false;
    game::SoundEffect* const sound = prefabs.AddScript<game::SoundEffect>(*coin);
    game::gameplay::CoinPickup* const pickup = prefabs.AddScript<game::gameplay::CoinPickup>(*coin);
    if (sound == nullptr || pickup == nullptr)
        return false;
    // The script field needs the managed counterpart of the native audio source added above.
    sound->source = GamePrefabs::Managed<DerozEngine::AudioSource>(source);
    sound->baseVolume = 0.6f;
    return true;
}

// This must succeed before AddTurret runs, because the turret refers to both prefabs made here.
bool AddTurretShots(GamePrefabs& prefabs)
{
    Deroz::GameObject* const bullet = prefabs.MakePrefab(kTurretBulletPrefabName);
    Sprite* const bulletSprite = SolidSprite(prefabs, "TurretBulletSprite", ColorRGBA32(120, 230, 255, 255), 64.0f);
    if (bullet == nullptr || bulletSprite == nullptr)
        return false;
    AddSpriteRenderer(prefabs, *bullet, *bulletSprite);
    // A kinematic body is not pulled by gravity or pushed by collisions, so the bullet keeps to
    // the motion it is given.
    prefabs.Add<Rigidbody2D>(*bullet).SetIsKinematic(true);
    CircleCollider2D& collider = prefabs.Add<CircleCollider2D>(*bullet);
    // Close to half the sprite's width: 8 / 64 = 0.125 units, half of which is 0.0625.
    collider.SetRadius(0.06f);
    collider.SetIsTrigger(true);
    if (prefabs.AddScript<game::Bullet>(*bullet) == nullptr)
        return false;

    Deroz::GameObject* const flash = prefabs.MakePrefab(kMuzzleFlashPrefabName);
    Sprite* const flashSprite = SolidSprite(prefabs, "MuzzleFlashSprite", ColorRGBA32(255, 250, 210, 255), 48.0f);
    if (flash == nullptr || flashSprite == nullptr)
        return false;
    AddSpriteRenderer(prefabs, *flash, *flashSprite);
    game::gameplay::DespawnAfterDelay* const despawn = prefabs.AddScript<game::gameplay::DespawnAfterDelay>(*flash);
    if (despawn == nullptr)
        return false;
    // The delay is in seconds and keeps the flash to a brief blink, well inside the turret's one
    // second between bursts.
    despawn->despawnDelay = 0.1f;
    return true;
}

bool AddTurret(GamePrefabs& prefabs)
{
    Deroz::GameObject* const turret = prefabs.MakePrefab(kTurretPrefabName);
    Sprite* const baseSprite = SolidSprite(prefabs, "TurretSprite", ColorRGBA32(90, 110, 130, 255), 16.0f);
    Sprite* const barrelSprite = SolidSprite(prefabs, "TurretBarrelSprite", ColorRGBA32(160, 180, 200, 255), 24.0f);
    if (turret == nullptr || baseSprite == nullptr || barrelSprite == nullptr)
        return false;
    AddSpriteRenderer(prefabs, *turret, *baseSprite);
    Deroz::GameObject& barrel = prefabs.AddChild(*turret, "Barrel");
    AddSpriteRenderer(prefabs, barrel, *barrelSprite);
    // The muzzle hangs from the barrel, so it follows the barrel's rotation. Its offset along
    // negative y means an unrotated barrel points down.
    Deroz::GameObject& muzzle = prefabs.AddChild(barrel, "Muzzle", Vector3f(0.0f, -0.4f, 0.0f));
    // The line's origin hangs from the turret's root instead, so turning the barrel does not move
    // it.
    Deroz::GameObject& lineOrigin = prefabs.AddChild(*turret, "LineOrigin");
    LineRenderer& line = prefabs.Add<LineRenderer>(lineOrigin);
    line.SetVertexCount(2);
    // At zero width the aim line stays invisible until it is given a width.
    line.SetWidth(0.0f, 0.0f);
    line.SetMaterialCount(1);
    line.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);

    game::gameplay::AutoTurret* const shooter = prefabs.AddScript<game::gameplay::AutoTurret>(*turret);
    if (shooter == nullptr)
        return false;
    shooter->tripleBurst = 1;
    shooter->fireInterval = 1.0f;
    shooter->aimJitter = 0.2f;
    shooter->turnRate = 0.2f;
    // Find is dereferenced directly, which relies on AddTurretShots having registered both names
    // first.
    shooter->projectilePrefab = ManagedObject(*prefabs.Find(kTurretBulletPrefabName));
    // The upgraded shot is the same bullet prefab, so an upgrade does not change which projectile
    // is fired.
    shooter->upgradedProjectilePrefab = shooter->projectilePrefab;
    shooter->muzzleFlashPrefab = ManagedObject(*prefabs.Find(kMuzzleFlashPrefabName));
    shooter->barrel = ManagedObject(barrel);
    shooter->muzzle = ManagedTransform(muzzle);
    shooter->lineOrigin = ManagedTransform(lineOrigin);
    return true;
}

// The spawner is a bare root with a script: it gets its timing here, but no enemy definition.
bool AddSpawner(GamePrefabs& prefabs)
{
    Deroz::GameObject* const root = prefabs.MakePrefab(kEnemySpawnerPrefabName);
    if (root == nullptr)
        return false;
    game::gameplay::EnemySpawner* const spawner = prefabs.AddScript<game::gameplay::EnemySpawner>(*root);
    if (spawner == nullptr)
        return false;
    spawner->interval = 3.0f;
    spawner->enabledForRespawn = true;
    return true;
}
} // namespace

// The && chain both fixes the order and skips the remaining steps after a failure. Prefabs made by
// earlier steps stay in the set, so a false result means an incomplete set.
bool AddEnemyPrefabs(GamePrefabs& prefabs)
{
    return AddCoin(prefabs) && AddTurretShots(prefabs) && AddTurret(prefabs) && AddSpawner(prefabs);
}
