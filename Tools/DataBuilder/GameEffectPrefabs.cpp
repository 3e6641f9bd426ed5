/*
 * Builds the beam, trail, explosion and spark prefabs into one GamePrefabs set and links them by
 * managed references. AddEffectPrefabs makes two sprites first, then runs the beam group and, if
 * that succeeds, the trail and explosion group. Within the beam group a prefab that another refers
 * to is built earlier, so its reference can be taken directly. A null sprite, prefab, script or
 * item ends the build with false, and nothing here removes what was already added.
 * GameFrameworkPrefabs.cpp looks the explosion up by name, so these effects must come first for
 * that link to be made.
 */
#include "Tools/DataBuilder/GameEffectPrefabs.h"

#include <vector>

#include "Game/Gameplay/Effects/ExplosionEffect.h"
#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"
#include "Game/Gameplay/Effects/SparkDebris.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"

namespace
{
constexpr int kEffectSpriteSide = 4;

// The size handed on is the side divided by 16 pixels per unit, 4 / 16 = 0.25. The result may be
// null, which AddEffectPrefabs checks before it builds anything from it.
Sprite* EffectSprite(GamePrefabs& prefabs, const char* const name, const ColorRGBA32 colour)
{
    return MakeArtSprite(prefabs, name, colour, float(kEffectSpriteSide) / 16.0f);
}

// The sprite comes by reference, so callers check it for null first. The slot count is set before
// slot 0 is filled, because the material needs a slot to go into.
void AddEffectSprite(GamePrefabs& prefabs, Deroz::GameObject& gameObject, const Sprite& sprite)
{
    SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(gameObject);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    renderer.SetSprite(sprite.GetInstanceID());
}

// The line gets its two end points but a width of zero, so it draws nothing until something widens
// it.
LineRenderer& AddEffectLine(GamePrefabs& prefabs, Deroz::GameObject& gameObject)
{
    LineRenderer& line = prefabs.Add<LineRenderer>(gameObject);
    line.SetVertexCount(2);
    line.SetWidth(0.0f, 0.0f);
    line.SetMaterialCount(1);
    line.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
    return line;
}

// From the first colour at 0 to the second at 1.
DerozEngine::Gradient* EffectGradient(const DerozEngine::Color from, const DerozEngine::Color to)
{
    DerozEngine::Gradient* const gradient = DerozEngine::Gradient::New();
    // The managed array has exactly two slots, one for each end of the gradient, and both are
    // written before the array is handed to the gradient.
    auto* const keys = System::ArrayOf<DerozEngine::GradientColorKey>::From(
        System::Array::New(ManagedClassOf<DerozEngine::GradientColorKey>(), 2));
    (*keys)[0] = DerozEngine::GradientColorKey::New(from, 0.0f);
    (*keys)[1] = DerozEngine::GradientColorKey::New(to, 1.0f);
    gradient->set_colorKeys(keys);
    return gradient;
}

// Turns a native object into the managed reference that script fields hold.
DerozEngine::GameObject* EffectObject(Deroz::GameObject& gameObject)
{
    return GamePrefabs::Managed<DerozEngine::GameObject>(gameObject);
}

bool AddBeamPrefabs(GamePrefabs& prefabs, Sprite& hitSprite)
{
    // The spark and the hit come first because the beam below stores references to both.
    Deroz::GameObject* const spark = prefabs.MakePrefab(kBeamSparkPrefabName);
    Deroz::GameObject* const hit = prefabs.MakePrefab(kBeamHitPrefabName);
    if (spark == nullptr || hit == nullptr)
        return false;
    AddParticles(prefabs, *spark);
    AddEffectSprite(prefabs, *hit, hitSprite);

    Deroz::GameObject* const beamRoot = prefabs.MakePrefab(kLightningBeamPrefabName);
    if (beamRoot == nullptr)
        return false;
    AddEffectLine(prefabs, *beamRoot);
    auto* const beam = prefabs.AddScript<game::gameplay::LightningBeam>(*beamRoot);
    if (beam == nullptr)
        return false;
    beam->particlePrefab = EffectObject(*spark);
    beam->hitEffectPrefab = EffectObject(*hit);
    beam->growSpeed = kBeamGrowSpeed;
    beam->segmentLength = kBeamSegmentLength;
    beam->smoothness = kBeamSmoothness;
    beam->widthCurve = StraightCurve(0.2f, 1.0f);
    beam->fadeCurve = StraightCurve(0.1f, 0.0f);
    // The framework's turret, boss and hazard are given team 1, so 0 puts the beam on the opposite
    // side.
    beam->team = 0;

    Deroz::GameObject* const gun = prefabs.MakePrefab(kChargedBeamGunPrefabName);
    if (gun == nullptr)
        return false;
    // The muzzle sits 0.3 units along the gun's x axis and, as its child, moves and turns with it.
    Deroz::GameObject& muzzle = prefabs.AddChild(*gun, "Muzzle", Vector3f(0.3f, 0.0f, 0.0f));
    AddEffectLine(prefabs, *gun);
    auto* const weapon = prefabs.AddScript<game::gameplay::ChargedBeamWeapon>(*gun);
    // The item is created before the check below, so one test covers both it and the weapon
    // script.
    auto* const item =
        prefabs.MakeListedAsset<game::gameplay::WeaponData>(kChargedBeamWeaponFolder, kChargedBeamWeaponName);
    if (weapon == nullptr || item == nullptr)
        return false;
    weapon->muzzle = GamePrefabs::Managed<DerozEngine::Transform>(*muzzle.QueryTransform());
    weapon->beamPrefab = EffectObject(*beamRoot);
    // The item points at the finished gun prefab, which in turn points at the beam: item, gun,
    // beam, then spark and hit.
    item->prefab = EffectObject(*gun);
    item->fireInterval = 0.0f;
    return true;
}

bool AddTrailAndExplosion(GamePrefabs& prefabs, Sprite& flashSprite)
{
    Deroz::GameObject* const trail = prefabs.MakePrefab(kTrailPrefabName);
    if (trail == nullptr)
        return false;
    // The line and its script sit together on the child, so the trail's root carries neither.
    Deroz::GameObject& line = prefabs.AddChild(*trail, "Line");
    AddEffectLine(prefabs, line);
    auto* const trailLine = prefabs.AddScript<game::gameplay::SmoothedTrailLine>(line);
    if (trailLine == nullptr)
        return false;
    trailLine->colors =
        EffectGradient(DerozEngine::Color{0.6f, 0.9f, 1.0f, 1.0f}, DerozEngine::Color{0.2f, 0.4f, 1.0f, 0.0f});

    Deroz::GameObject* const explosion = prefabs.MakePrefab(kExplosionPrefabName);
    if (explosion == nullptr)
        return false;
    AddEffectSprite(prefabs, prefabs.AddChild(*explosion, "Flash"), flashSprite);
    // The sprite and the particles are on separate children while the script is on the root. None
    // of the fields set below refers to the children.
    AddParticles(prefabs, prefabs.AddChild(*explosion, "Particles"));
    auto* const effect = prefabs.AddScript<game::gameplay::ExplosionEffect>(*explosion);
    if (effect == nullptr)
        return false;
    effect->extraTime = kExplosionExtraTime;
    effect->spriteGradient =
        EffectGradient(DerozEngine::Color{1.0f, 0.9f, 0.4f, 1.0f}, DerozEngine::Color{1.0f, 0.4f, 0.1f, 1.0f});
    // One gradient is supplied, matching the one particle child added above.
    effect->particleGradients =
        System::ArrayOf<DerozEngine::Gradient*>::From(System::Array::New(DerozEngine::Gradient::s_Class, 1));
    (*effect->particleGradients)[0] =
        EffectGradient(DerozEngine::Color{1.0f, 0.8f, 0.3f, 1.0f}, DerozEngine::Color{0.8f, 0.2f, 0.1f, 1.0f});

    Deroz::GameObject* const spark = prefabs.MakePrefab(kSparkPrefabName);
    if (spark == nullptr)
        return false;
    // The body keeps its default settings here, unlike the bullets and missiles elsewhere, which
    // are made kinematic or freed from gravity.
    prefabs.Add<Rigidbody2D>(*spark);
    AddParticles(prefabs, *spark);
    auto* const sparkDebris = prefabs.AddScript<game::gameplay::SparkDebris>(*spark);
    if (sparkDebris == nullptr)
        return false;
    sparkDebris->colors =
        EffectGradient(DerozEngine::Color{1.0f, 1.0f, 0.6f, 1.0f}, DerozEngine::Color{1.0f, 0.5f, 0.2f, 1.0f});
    return true;
}
} // namespace

bool AddEffectPrefabs(GamePrefabs& prefabs)
{
    // Both sprites are made before either is tested, so a failure of one still leaves the other in
    // the set.
    Sprite* const hitSprite = EffectSprite(prefabs, "BeamHitSprite", ColorRGBA32(180, 230, 255, 255));
    Sprite* const flashSprite = EffectSprite(prefabs, "ExplosionSprite", ColorRGBA32(255, 210, 120, 255));
    if (hitSprite == nullptr || flashSprite == nullptr)
        return false;
    return AddBeamPrefabs(prefabs, *hitSprite) && AddTrailAndExplosion(prefabs, *flashSprite);
}
