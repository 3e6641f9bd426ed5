/*
 * Creates the managed classes of the effect and utility behaviours in an image and then fills in
 * their fields and methods. The work is split into four groups, and each one creates all its
 * classes before it registers the members of any. That order matters because members can refer to
 * other classes of the group. A null class makes its group return false before any of its members
 * are registered, and RegisterEffectClasses then skips the groups that follow.
 */
#include "Game/Gameplay/Effects/EffectRegistration.h"

#include "Game/Gameplay/Effects/AnimatedEnemy.h"
#include "Game/Gameplay/Effects/BurstSpawner.h"
#include "Game/Gameplay/Effects/DebrisSpawner.h"
#include "Game/Gameplay/Effects/EffectBurst.h"
#include "Game/Gameplay/Effects/ExplosionEffect.h"
#include "Game/Gameplay/Effects/FloatingDebris.h"
#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Gameplay/Effects/HitboxForwarder.h"
#include "Game/Gameplay/Effects/IdleBehaviours.h"
#include "Game/Gameplay/Effects/KeySpawner.h"
#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/Effects/MaterialFloatRamp.h"
#include "Game/Gameplay/Effects/PopupPanel.h"
#include "Game/Gameplay/Effects/RandomTint.h"
#include "Game/Gameplay/Effects/SceneOneLoader.h"
#include "Game/Gameplay/Effects/ScrollIndicator.h"
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"
#include "Game/Gameplay/Effects/SparkDebris.h"
#include "Game/Gameplay/Effects/Spinner.h"
#include "Game/Gameplay/Effects/SpriteAlphaCurve.h"
#include "Game/Gameplay/Effects/TimedDespawn.h"
#include "Game/Gameplay/Effects/TriColourParticles.h"
#include "Game/Gameplay/Effects/TumblingDebris.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
namespace
{

// Creates one class in the gameplay namespace and folds the outcome into ok. The callers here use
// ok rather than the returned pointer, so a whole list of classes can be created with a single
// test at the end.
template <class T>
ManagedClass* CreateEffectClass(ManagedImage* const image, const char* const name, bool& ok)
{
    ManagedClass* const klass = CreateGameScriptClass<T>(image, kGameplayNamespace, name);
    // Once false, ok stays false: if the second of nine classes fails, the other seven are still
    // attempted, but their success cannot turn it back to true.
    ok = ok && klass != nullptr;
    return klass;
}

// Two passes over the same nine classes: creation, then members. A class added to one list has to
// be added to the other as well.
bool RegisterSmallEffects(ManagedImage* const image)
{
    bool ok = true;
    CreateEffectClass<FloatingDebris>(image, "FloatingDebris", ok);
    CreateEffectClass<TriColourParticles>(image, "TriColourParticles", ok);
    CreateEffectClass<SparkDebris>(image, "SparkDebris", ok);
    CreateEffectClass<BurstSpawner>(image, "BurstSpawner", ok);
    CreateEffectClass<ExplosionEffect>(image, "ExplosionEffect", ok);
    CreateEffectClass<SpriteAlphaCurve>(image, "SpriteAlphaCurve", ok);
    CreateEffectClass<FadingBullet>(image, "FadingBullet", ok);
    CreateEffectClass<MaterialFloatRamp>(image, "MaterialFloatRamp", ok);
    CreateEffectClass<TumblingDebris>(image, "TumblingDebris", ok);
    // RegisterMembers builds on the class pointer of its type, so it must not run when one of the
    // classes is null.
    if (!ok)
        return false;
    FloatingDebris::RegisterMembers();
    TriColourParticles::RegisterMembers();
    SparkDebris::RegisterMembers();
    BurstSpawner::RegisterMembers();
    ExplosionEffect::RegisterMembers();
    SpriteAlphaCurve::RegisterMembers();
    FadingBullet::RegisterMembers();
    MaterialFloatRamp::RegisterMembers();
    TumblingDebris::RegisterMembers();
    return true;
}

// Works in the same two passes as RegisterSmallEffects, with a list type registered in between.
bool RegisterUtilityBehaviours(ManagedImage* const image)
{
    bool ok = true;
    CreateEffectClass<RandomTint>(image, "RandomTint", ok);
    CreateEffectClass<TimedDespawn>(image, "TimedDespawn", ok);
    CreateEffectClass<EffectBurst>(image, "EffectBurst", ok);
    CreateEffectClass<DebrisSpawner>(image, "DebrisSpawner", ok);
    CreateEffectClass<DebrisPieceSpawn>(image, "DebrisPieceSpawn", ok);
    CreateEffectClass<Spinner>(image, "Spinner", ok);
    CreateEffectClass<FrameRateMeter>(image, "FrameRateMeter", ok);
    // FrameRateReport has a field of type FrameRateMeter*, which is why both classes are created
    // before the members of either are registered.
    CreateEffectClass<FrameRateReport>(image, "FrameRateReport", ok);
    CreateEffectClass<KeySpawner>(image, "KeySpawner", ok);
    CreateEffectClass<IdleBehaviour>(image, "IdleBehaviour", ok);
    CreateEffectClass<IdleBehaviourB>(image, "IdleBehaviourB", ok);
    CreateEffectClass<EmptyRecord>(image, "EmptyRecord", ok);
    if (!ok)
        return false;
    // The list of game objects may already have been registered elsewhere, so it is added only
    // while its class is null. This comes before the members, so that they find the list type in
    // place.
    if (System::Collections::Generic::List<DerozEngine::GameObject*>::s_Class == nullptr)
        RegisterManagedListInstance<DerozEngine::GameObject*>();
    RandomTint::RegisterMembers();
    TimedDespawn::RegisterMembers();
    EffectBurst::RegisterMembers();
    DebrisSpawner::RegisterMembers();
    DebrisPieceSpawn::RegisterMembers();
    Spinner::RegisterMembers();
    FrameRateMeter::RegisterMembers();
    FrameRateReport::RegisterMembers();
    KeySpawner::RegisterMembers();
    IdleBehaviour::RegisterMembers();
    IdleBehaviourB::RegisterMembers();
    EmptyRecord::RegisterMembers();
    return true;
}

// Keeps the two class pointers and tests them directly instead of using the ok flag. Both
// creations are attempted even when the first gives null.
bool RegisterBeamAndTrail(ManagedImage* const image)
{
    ManagedClass* const beam = CreateGameScriptClass<LightningBeam>(image, kGameplayNamespace, "LightningBeam");
    ManagedClass* const trail =
        CreateGameScriptClass<SmoothedTrailLine>(image, kGameplayNamespace, "SmoothedTrailLine");
    if (beam == nullptr || trail == nullptr)
        return false;
    // LightningBeam keeps its points in a List of Vector2, so that list class has to exist before
    // the beam's fields are registered. The null test avoids registering it a second time.
    if (System::Collections::Generic::List<DerozEngine::Vector2>::s_Class == nullptr)
        RegisterManagedListInstance<DerozEngine::Vector2>();
    LightningBeam::RegisterMembers();
    SmoothedTrailLine::RegisterMembers();
    return true;
}
// Needs no list type of its own, so the members follow straight after the check.
bool RegisterPanelBehaviours(ManagedImage* const image)
{
    bool ok = true;
    CreateEffectClass<PopupPanel>(image, "PopupPanel", ok);
    CreateEffectClass<SceneOneLoader>(image, "SceneOneLoader", ok);
    CreateEffectClass<ScrollIndicator>(image, "ScrollIndicator", ok);
    CreateEffectClass<HitboxForwarder>(image, "HitboxForwarder", ok);
    CreateEffectClass<AnimatedEnemy>(image, "AnimatedEnemy", ok);
    if (!ok)
        return false;
    PopupPanel::RegisterMembers();
    SceneOneLoader::RegisterMembers();
    ScrollIndicator::RegisterMembers();
    HitboxForwarder::RegisterMembers();
    AnimatedEnemy::RegisterMembers();
    return true;
}
} // namespace

// Runs the four groups in a fixed order and reports whether all of them succeeded.
bool RegisterEffectClasses(ManagedImage* const image)
{
    // The && chain stops at the first failure: if RegisterSmallEffects returns false, the beam and
    // trail are already registered, while the utility and panel groups are not attempted.
    return RegisterBeamAndTrail(image) && RegisterSmallEffects(image) && RegisterUtilityBehaviours(image) &&
           RegisterPanelBehaviours(image);
}
} // namespace game::gameplay
