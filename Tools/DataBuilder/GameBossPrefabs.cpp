/*
 * Builds the stage boss, its weapons and the hazards it leaves as prefabs inside a GamePrefabs,
 * where later steps find them by name. AddBossPrefabs looks up the explosion and then runs three
 * steps in a fixed order: hazards, claw, boss. The boss comes last because it finds the bullet,
 * missile, mine and claw by their names. A step makes the native objects and sprites first, adds a
 * script, and then stores managed wrappers of those objects in the script's fields. A sprite,
 * prefab root or script that cannot be made turns the step's result to false and stops the steps
 * after it; nothing here takes back what was already added.
 */
#include "Tools/DataBuilder/GameBossPrefabs.h"

#include <string>
#include <vector>

#include "Game/Gameplay/Bosses/BossGun.h"
#include "Game/Gameplay/Bosses/ClawArm.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/PowerCapsule.h"
#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Gameplay/Bosses/TimedMine.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameEnemyPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
// Enters the code through one quotient, side over pixels per unit, which is the sprite's width: 8
// at 40 pixels per unit gives 0.2 units. Changing it rescales all the sprites made by BossSprite.
constexpr int kBossSpriteSide = 8;
// Sizes both the colour table and the palette array in MakeBossPalettes, so a higher count needs a
// further body colour there. GetGameContent asks for the variants 1 to 3 by name.
constexpr int32_t kBossVariants = 3;
constexpr float kBossBlasterInterval = 0.75f;

// Callers think in pixels per unit while MakeArtSprite takes a width, so a larger number here
// means a smaller sprite.
Sprite* BossSprite(GamePrefabs& prefabs, const char* const name, const ColorRGBA32 colour, const float pixelsPerUnit)
{
    return MakeArtSprite(prefabs, name, colour, float(kBossSpriteSide) / pixelsPerUnit);
}

SpriteRenderer& AddBossSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const Sprite& sprite)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    // The material slot has to exist before slot 0 can be filled. Material and sprite are both
    // referred to by instance ID, not by pointer.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
    return renderer;
}

// Passes null through, so the result of a failed Find can be stored straight into a script's field
// as an empty reference.
DerozEngine::GameObject* BossObject(Deroz::GameObject* const gameObject)
{
    return gameObject != nullptr ? GamePrefabs::Managed<DerozEngine::GameObject>(*gameObject) : nullptr;
}

// Needs a game object that has its transform, as the children made by AddChild do: the pointer is
// dereferenced without a test.
DerozEngine::Transform* BossTransform(Deroz::GameObject& gameObject)
{
    return GamePrefabs::Managed<DerozEngine::Transform>(*gameObject.QueryTransform());
}

// A root with a kinematic (or free, gravity-less) body, a trigger circle and
// a sprite.
Deroz::GameObject* MakeBodyPrefab(GamePrefabs& prefabs, const char* const name, const Sprite& sprite,
                                  const float radius, const bool kinematic = true)
{
    Deroz::GameObject* const root = prefabs.MakePrefab(name);
    // Null goes on to the caller, which folds it into the same test as a script that could not be
    // added.
    if (root == nullptr)
        return nullptr;
    Rigidbody2D& body = prefabs.Add<Rigidbody2D>(*root);
    body.SetIsKinematic(kinematic);
    // A kinematic body ignores gravity in any case. The zero matters for the missile, whose
    // dynamic body would otherwise fall out of its course.
    body.SetGravityScale(0.0f);
    CircleCollider2D& circle = prefabs.Add<CircleCollider2D>(*root);
    circle.SetRadius(radius);
    // As a trigger the circle reports overlaps without pushing the bodies it meets.
    circle.SetIsTrigger(true);
    AddBossSprite(prefabs, *root, sprite);
    return root;
}

DerozEngine::AudioClip* BossTone(GamePrefabs& prefabs, const char* const name, const float hz, const float seconds)
{
    // The description takes the seconds before the pitch, the reverse of this function's
    // parameters; swapping them would still compile, as both are floats.
    return GamePrefabs::Managed<DerozEngine::AudioClip>(prefabs.AddSound(
        {name, 1, 48000, seconds, hz, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false}));
}

// Makes all four sprites before the first prefab, so a missing sprite ends the step with no hazard
// begun. The explosion may be null; the mine and the missile then simply hold an empty reference.
bool AddHazards(GamePrefabs& prefabs, DerozEngine::GameObject* const explosion)
{
    Sprite* const shotSprite = BossSprite(prefabs, "BossBulletSprite", ColorRGBA32(255, 90, 60, 255), 40.0f);
    Sprite* const mineSprite = BossSprite(prefabs, "BossMineSprite", ColorRGBA32(200, 60, 200, 255), 20.0f);
    Sprite* const missileSprite = BossSprite(prefabs, "BossMissileSprite", ColorRGBA32(230, 230, 230, 255), 24.0f);
    Sprite* const capsuleSprite = BossSprite(prefabs, "PowerCapsuleSprite", ColorRGBA32(90, 255, 120, 255), 16.0f);
    if (shotSprite == nullptr || mineSprite == nullptr || missileSprite == nullptr || capsuleSprite == nullptr)
        return false;

    Deroz::GameObject* const bullet = MakeBodyPrefab(prefabs, kBossBulletPrefabName, *shotSprite, kBulletRadius);
    // One test covers both failures: with no prefab the script is not asked for, and either way
    // the pointer is null. The mine, the missile and the capsule below follow the same pattern.
    game::Bullet* const shot = bullet != nullptr ? prefabs.AddScript<game::Bullet>(*bullet) : nullptr;
    if (shot == nullptr)
        return false;
    shot->speed = 6.0f;
    shot->damage = 8.0f;

    Deroz::GameObject* const mineRoot = MakeBodyPrefab(prefabs, kBossMinePrefabName, *mineSprite, 0.3f);
    auto* const mine = mineRoot != nullptr ? prefabs.AddScript<game::gameplay::TimedMine>(*mineRoot) : nullptr;
    if (mine == nullptr)
        return false;
    mine->explosionPrefab = explosion;

    // The last argument makes this the one dynamic body of the hazards: the physics step moves it
    // by its velocity, while the other three stay kinematic.
    Deroz::GameObject* const missileRoot =
        MakeBodyPrefab(prefabs, kBossMissilePrefabName, *missileSprite, 0.15f, false);
    auto* const missile =
        missileRoot != nullptr ? prefabs.AddScript<game::gameplay::HomingMissile>(*missileRoot) : nullptr;
    if (missile == nullptr)
        return false;
    missile->maxTurnRate = 4.0f;
    missile->explosionPrefab = explosion;

    Deroz::GameObject* const capsuleRoot = MakeBodyPrefab(prefabs, kPowerCapsulePrefabName, *capsuleSprite, 0.3f);
    auto* const capsule =
        capsuleRoot != nullptr ? prefabs.AddScript<game::gameplay::PowerCapsule>(*capsuleRoot) : nullptr;
    if (capsule == nullptr)
        return false;
    // Collected, never shot: the player's side.
    capsule->team = 0;
    capsule->hitTier = 0;
    capsule->health = 1.0f;
    capsule->maxHealth = 1.0f;
    return true;
}

// Builds the claw as five children side by side under a kinematic root. The script gets the
// anchor, tip and reach through its fields; the segment and the rope get no field, so they depend
// on their place and kind in the hierarchy.
bool AddClaw(GamePrefabs& prefabs)
{
    Sprite* const ropeSprite = BossSprite(prefabs, "ClawRopeSprite", ColorRGBA32(150, 150, 160, 255), 8.0f);
    Sprite* const tipSprite = BossSprite(prefabs, "ClawTipSprite", ColorRGBA32(210, 80, 80, 255), 12.0f);
    Deroz::GameObject* const root = prefabs.MakePrefab(kClawArmPrefabName);
    if (ropeSprite == nullptr || tipSprite == nullptr || root == nullptr)
        return false;
    prefabs.Add<Rigidbody2D>(*root).SetIsKinematic(true);
    // The segment is the first sprite in the claw's hierarchy.
    AddBossSprite(prefabs, prefabs.AddChild(*root, "Segment"), *ropeSprite);
    AddParticles(prefabs, prefabs.AddChild(*root, "Rope"));
    Deroz::GameObject& anchor = prefabs.AddChild(*root, "Root");
    // Must come after the segment: with its sprite ahead in the hierarchy, the tip would be the
    // first sprite and be taken for the part to stretch.
    Deroz::GameObject& tip = prefabs.AddChild(*root, "Tip");
    AddBossSprite(prefabs, tip, *tipSprite);
    // Six units to the left, the side on which the boss's warning, weapon mount and turret muzzles
    // sit as well.
    Deroz::GameObject& reach = prefabs.AddChild(*root, "Reach", Vector3f(-6.0f, 0.0f, 0.0f));
    auto* const claw = prefabs.AddScript<game::gameplay::ClawArm>(*root);
    if (claw == nullptr)
        return false;
    // This is the child named "Root", not the prefab's own root object. The cast starts from the
    // same transform, so moving that child moves both.
    claw->root = BossTransform(anchor);
    claw->castFrom = claw->root;
    claw->tip = BossTransform(tip);
    claw->reachPoint = BossTransform(reach);
    claw->damage = 10;
    return true;
}

// One part child of the boss with a script component of class T.
template <class T>
T* AddPart(GamePrefabs& prefabs, Deroz::GameObject& boss, const char* const name, Deroz::GameObject*& part,
           const Vector3f& position)
{
    // The child is handed out even when the script cannot be added. Callers therefore test the
    // returned script first and dereference the part after that.
    part = &prefabs.AddChild(boss, name, position);
    return prefabs.AddScript<T>(*part);
}

// Makes one palette asset per variant, "StageBoss1" to "StageBoss3", and returns them in that
// order, so the entry at index 0 belongs to variant 1. A failure part way returns null, and the
// boss is then not finished.
System::ArrayOf<game::gameplay::DecorationPalette*>* MakeBossPalettes(GamePrefabs& prefabs)
{
    const ColorRGBA32 bodies[kBossVariants] = {ColorRGBA32(120, 140, 200, 255), ColorRGBA32(200, 120, 60, 255),
                                               ColorRGBA32(150, 40, 60, 255)};
    auto* const palettes = System::ArrayOf<game::gameplay::DecorationPalette*>::From(
        System::Array::New(game::gameplay::DecorationPalette::s_Class, kBossVariants));
    if (palettes == nullptr)
        return nullptr;
    for (int32_t v = 0; v < kBossVariants; ++v)
    {
        const std::string name = "StageBoss" + std::to_string(v + 1);
        auto* const palette =
            prefabs.MakeListedAsset<game::gameplay::DecorationPalette>(kBossPaletteFolder, name.c_str());
        // One colour is enough, as "BodyPalette1" is the one child of the boss named for a palette
        // colour. Bytes become fractions of 255: the first body's 120, 140, 200 turn into about
        // 0.47, 0.55, 0.78, with full alpha.
        auto* const colours =
            System::ArrayOf<DerozEngine::Color>::From(System::Array::New(ManagedClassOf<DerozEngine::Color>(), 1));
        if (palette == nullptr || colours == nullptr)
            return nullptr;
        (*colours)[0] = DerozEngine::Color{bodies[v].r / 255.0f, bodies[v].g / 255.0f, bodies[v].b / 255.0f, 1.0f};
        palette->colors = colours;
        (*palettes)[v] = palette;
    }
    return palettes;
}

// The gun two levels under the boss: triple hostile bursts each second.
bool AddBossGun(GamePrefabs& prefabs, Deroz::GameObject& boss, const Sprite& barrelSprite)
{
    // The chain is boss, mount, gun, barrel, muzzle. With the muzzle under the barrel, whatever
    // turns the barrel carries the firing point along. Unturned, the muzzle lies at (-0.6, -1.0)
    // from the boss: the mount's offset plus half a unit down.
    Deroz::GameObject& mount = prefabs.AddChild(boss, "GunMount", Vector3f(-0.6f, -0.5f, 0.0f));
    Deroz::GameObject& gunObject = prefabs.AddChild(mount, "Gun");
    Deroz::GameObject& barrel = prefabs.AddChild(gunObject, "Barrel");
    AddBossSprite(prefabs, barrel, barrelSprite);
    Deroz::GameObject& muzzle = prefabs.AddChild(barrel, "Muzzle", Vector3f(0.0f, -0.5f, 0.0f));
    auto* const gun = prefabs.AddScript<game::gameplay::BossGun>(gunObject);
    if (gun == nullptr)
        return false;
    gun->team = 1;
    gun->tripleBurst = 1;
    gun->fireInterval = 1.0f;
    gun->aimJitter = 0.3f;
    gun->turnRate = 0.2f;
    gun->speedBonus = 0.0f;
    // Found by name, so AddHazards must have run before this.
    gun->projectilePrefab = BossObject(prefabs.Find(kBossBulletPrefabName));
    // The same bullet in both fields: an upgrade of this gun does not change what it fires.
    gun->upgradedProjectilePrefab = gun->projectilePrefab;
    // Comes from the weapon prefabs. If it is not found the field is null and the build still goes
    // on, unlike a missing gun in AddBossBlaster.
    gun->muzzleFlashPrefab = BossObject(prefabs.Find(kMuzzleFlashPrefabName));
    gun->barrel = BossObject(&barrel);
    gun->muzzle = BossTransform(muzzle);
    return true;
}

// The boss's own weapon, fired while it shoots between its moves: the enemy
// gun with the boss's bullets.
game::gameplay::WeaponData* AddBossBlaster(GamePrefabs& prefabs)
{
    // The enemy gun has to be in the GamePrefabs by now; without it the whole boss fails.
    Deroz::GameObject* const gun = prefabs.Find(kEnemyGunPrefabName);
    auto* const blaster = prefabs.MakeListedAsset<game::gameplay::WeaponData>(kEnemyWeaponFolder, kBossBlasterName);
    if (gun == nullptr || blaster == nullptr)
        return nullptr;
    // The item points at the shared gun prefab and does not copy it. The bullet and the interval
    // are set on the item, so the enemies' own gun prefab stays as it was.
    blaster->prefab = BossObject(gun);
    blaster->projectilePrefab = BossObject(prefabs.Find(kBossBulletPrefabName));
    blaster->fireInterval = kBossBlasterInterval;
    return blaster;
}

// Builds the boss from the outside in: the root's physics and sound, then the sprites and parts,
// and at the end the StageBoss script whose fields tie them together. That script comes last
// because its fields need the wrappers of children and assets made before it.
bool AddStageBoss(GamePrefabs& prefabs, DerozEngine::GameObject* const explosion)
{
    // 8 pixels at 4 per unit make the body 2 units wide, the width of the box collider below, so
    // the two should change together. It is white because its colour comes from the variant's
    // palette.
    Sprite* const bodySprite = BossSprite(prefabs, "StageBossSprite", ColorRGBA32(255, 255, 255, 255), 4.0f);
    Sprite* const partSprite = BossSprite(prefabs, "StageBossPartSprite", ColorRGBA32(170, 170, 180, 255), 10.0f);
    Sprite* const warnSprite = BossSprite(prefabs, "StageBossWarningSprite", ColorRGBA32(255, 255, 255, 255), 16.0f);
    Sprite* const markerSprite = BossSprite(prefabs, "ChargeMarkerSprite", ColorRGBA32(255, 40, 40, 255), 8.0f);
    Sprite* const iconSprite = BossSprite(prefabs, "StageBossIcon", ColorRGBA32(255, 120, 40, 255), 8.0f);
    Deroz::GameObject* const root = prefabs.MakePrefab(kStageBossPrefabName);
    if (bodySprite == nullptr || partSprite == nullptr || warnSprite == nullptr || markerSprite == nullptr ||
        iconSprite == nullptr || root == nullptr)
        return false;
    prefabs.Add<Rigidbody2D>(*root).SetIsKinematic(true);
    BoxCollider2D& box = prefabs.Add<BoxCollider2D>(*root);
    box.SetSize(Vector2f(2.0f, 2.0f));
    box.SetIsTrigger(true);
    // Keeps the source silent when the boss is spawned; a sound starts when a script plays it.
    prefabs.Add<::AudioSource>(*root).m_PlayOnAwake = false;
    if (prefabs.AddScript<game::SoundEffect>(*root) == nullptr ||
        prefabs.AddScript<game::gameplay::PaletteColourizer>(*root) == nullptr)
        return false;

    // The body first: its animator would be the boss's. Its name takes the
    // variant's palette colour 1.
    Deroz::GameObject& body = prefabs.AddChild(*root, "BodyPalette1");
    SpriteRenderer& bodyRenderer = AddBossSprite(prefabs, body, *bodySprite);
    // The boss holds this parent alone, so switching one object off hides both halves of the
    // cover.
    Deroz::GameObject& cover = prefabs.AddChild(*root, "Cover", Vector3f(0.0f, 0.6f, 0.0f));
    AddBossSprite(prefabs, prefabs.AddChild(cover, "CoverLeft", Vector3f(-0.4f, 0.0f, 0.0f)), *partSprite);
    AddBossSprite(prefabs, prefabs.AddChild(cover, "CoverRight", Vector3f(0.4f, 0.0f, 0.0f)), *partSprite);
    // One prefab serves all the variants, so it carries this part and "OthersOnly" together.
    // Nothing here hides either; the script receives both and has to choose.
    Deroz::GameObject& firstOnly = prefabs.AddChild(*root, "FirstOnly", Vector3f(0.5f, -0.8f, 0.0f));
    AddBossSprite(prefabs, firstOnly, *partSprite);
    Deroz::GameObject& othersOnly = prefabs.AddChild(*root, "OthersOnly", Vector3f(0.5f, 0.8f, 0.0f));
    AddBossSprite(prefabs, othersOnly, *partSprite);
    // Its renderer is kept for the boss's flashSprite field and stays out of the flashRenderers
    // list, which holds just the body.
    Deroz::GameObject& warning = prefabs.AddChild(*root, "Warning", Vector3f(-1.1f, 0.0f, 0.0f));
    SpriteRenderer& warningRenderer = AddBossSprite(prefabs, warning, *warnSprite);
    Deroz::GameObject& weaponMount = prefabs.AddChild(*root, "WeaponMount", Vector3f(-1.0f, -0.3f, 0.0f));
    game::gameplay::WeaponData* const blaster = AddBossBlaster(prefabs);
    if (blaster == nullptr)
        return false;

    DerozEngine::GameObject* const bullet = BossObject(prefabs.Find(kBossBulletPrefabName));
    Deroz::GameObject* turretPart = nullptr;
    auto* const turret =
        AddPart<game::gameplay::TwinMuzzleTurret>(prefabs, *root, "Turret", turretPart, Vector3f(-0.5f, 0.9f, 0.0f));
    if (turret == nullptr)
        return false;
    AddBossSprite(prefabs, *turretPart, *partSprite);
    // The parts' offsets add up: the muzzles lie at (-0.8, 1.0) and (-0.8, 0.8) from the boss, so
    // the twin shots leave 0.2 units apart.
    turret->muzzleA = BossTransform(prefabs.AddChild(*turretPart, "MuzzleA", Vector3f(-0.3f, 0.1f, 0.0f)));
    turret->muzzleB = BossTransform(prefabs.AddChild(*turretPart, "MuzzleB", Vector3f(-0.3f, -0.1f, 0.0f)));
    turret->shotPrefabA = bullet;
    turret->shotPrefabB = bullet;

    // This part has a source and a SoundEffect of its own, so the looping sound does not compete
    // with the root's source for playback.
    Deroz::GameObject* soundPart = nullptr;
    auto* const looping =
        AddPart<game::gameplay::LoopingSound>(prefabs, *root, "Sound", soundPart, Vector3f(0.8f, 0.0f, 0.0f));
    if (looping == nullptr)
        return false;
    prefabs.Add<::AudioSource>(*soundPart).m_PlayOnAwake = false;
    if (prefabs.AddScript<game::SoundEffect>(*soundPart) == nullptr)
        return false;
    looping->edgeClip = BossTone(prefabs, "BossRushEdge", 330.0f, 0.2f);
    // 110 Hz over half a second is 55 whole cycles, so the end of the tone meets its beginning in
    // phase when it loops. Keep the product of pitch and length whole when changing either.
    looping->loopClip = BossTone(prefabs, "BossRushLoop", 110.0f, 0.5f);

    Deroz::GameObject* podPart = nullptr;
    auto* const pod = AddPart<game::gameplay::MissilePod>(prefabs, *root, "Pod", podPart, Vector3f(0.0f, 1.1f, 0.0f));
    if (pod == nullptr)
        return false;
    AddBossSprite(prefabs, *podPart, *partSprite);
    // No field receives this child, unlike the turret's muzzles, so its name and its place under
    // the part are all there is to find it by. The launch point of the mines below is made the
    // same way.
    prefabs.AddChild(*podPart, "LaunchPoint", Vector3f(0.0f, 0.3f, 0.0f));
    pod->missilePrefab = BossObject(prefabs.Find(kBossMissilePrefabName));

    Deroz::GameObject* minePart = nullptr;
    auto* const mines =
        AddPart<game::gameplay::MineLauncher>(prefabs, *root, "Mines", minePart, Vector3f(0.2f, -1.0f, 0.0f));
    if (mines == nullptr)
        return false;
    AddBossSprite(prefabs, *minePart, *partSprite);
    // Mines leave under the boss, at (0.2, -1.2) from its centre; the pod's missiles leave above
    // it, at (0.0, 1.4).
    prefabs.AddChild(*minePart, "LaunchPoint", Vector3f(0.0f, -0.2f, 0.0f));
    mines->minePrefab = BossObject(prefabs.Find(kBossMinePrefabName));

    if (!AddBossGun(prefabs, *root, *partSprite))
        return false;

    // Script, palettes and renderer list are made together and tested once. After that test
    // nothing can fail, so the boss is not left with half its fields set by an early return.
    auto* const boss = prefabs.AddScript<game::gameplay::StageBoss>(*root);
    System::ArrayOf<game::gameplay::DecorationPalette*>* const palettes = MakeBossPalettes(prefabs);
    auto* const flashed = System::ArrayOf<DerozEngine::SpriteRenderer*>::From(
        System::Array::New(DerozEngine::SpriteRenderer::s_Class, 1));
    if (boss == nullptr || palettes == nullptr || flashed == nullptr)
        return false;
    (*flashed)[0] = GamePrefabs::Managed<DerozEngine::SpriteRenderer>(bodyRenderer);
    // The same side as the boss's gun; the capsule, on side 0, is the player's.
    boss->team = 1;
    boss->hitTier = 2;
    boss->contactDamage = 10;
    boss->speed = 2.0f;
    boss->baseSpeed = 2.0f;
    // Hovering, it holds its place through the intro; the walk of a wave's
    // enemies would take it out of view, and out of the stage, before the fight.
    boss->movementMode = game::Actor::kHoverMode;
    // The hover glide's progress: without keys the glide would hold the boss
    // where it spawned, right of the view.
    boss->moveCurve = StraightCurve(0.0f, 1.0f);
    boss->weaponItem = blaster;
    boss->weaponMount = BossTransform(weaponMount);
    boss->markerSprite = GamePrefabs::Managed<DerozEngine::Sprite>(*markerSprite);
    boss->explosionPrefab = explosion;
    // The trigger box that takes contacts is also the explosions' area, so resizing it changes
    // both.
    boss->explosionArea = GamePrefabs::Managed<DerozEngine::Collider2D>(box);
    boss->cover = BossObject(&cover);
    boss->variant1Only = BossObject(&firstOnly);
    boss->otherVariantsOnly = BossObject(&othersOnly);
    boss->palettes = palettes;
    boss->podPart = BossObject(podPart);
    boss->soundPart = BossObject(soundPart);
    boss->flashSprite = GamePrefabs::Managed<DerozEngine::SpriteRenderer>(warningRenderer);
    boss->spriteShotPrefab = bullet;
    boss->turretPart = BossObject(turretPart);
    boss->minePart = BossObject(minePart);
    // Stored as a prefab to be spawned, not as a child of the boss; AddClaw must have made it
    // already.
    boss->clawPrefab = BossObject(prefabs.Find(kClawArmPrefabName));
    boss->flashRenderers = flashed;
    boss->messageIcon = GamePrefabs::Managed<DerozEngine::Sprite>(*iconSprite);
    return true;
}
} // namespace

bool AddBossPrefabs(GamePrefabs& prefabs)
{
    // The effect prefabs must be added before this call for the explosion to be found. A missing
    // one does not stop the build: the mine, the missile and the boss take a null.
    DerozEngine::GameObject* const explosion = BossObject(prefabs.Find(kExplosionPrefabName));
    // The operators run from left to right and stop at the first false, which is what keeps the
    // order the lookups by name rely on.
    return AddHazards(prefabs, explosion) && AddClaw(prefabs) && AddStageBoss(prefabs, explosion);
}

StageCanvasDescription GetBossTestStage()
{
    StageCanvasDescription stage;
    stage.resourceName = kBossTestStage;
    stage.waves.resize(2);
    stage.waves[0].formationId = 0;
    stage.waves[0].waitForKills = 1;
    stage.waves[0].delay = 3.0f;
    // Followers are indexes into the stage's waves. The first wave leads to the boss's wave, which
    // names no follower and so ends the chain.
    stage.waves[0].followers = {1};
    stage.waves[0].enemies = {kArmedEnemyPrefabName, kArmedEnemyPrefabName};
    stage.waves[1].formationId = 0;
    stage.waves[1].enemies = {std::string(kStageBossPrefabName) + "@1"};
    return stage;
}
