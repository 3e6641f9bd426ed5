/*
 * Adds the gameplay's managed classes to the image in three stages: the groups with their own
 * registration functions, the classes created directly here, and the members of those direct
 * classes. A stage starts only when the one before it has succeeded, and true is returned only
 * after the last. The order matters because member registration builds on the class objects of a
 * type and its parent, as HomingMissile does with PoolableBehaviour, so the shared classes must be
 * in place beforehand.
 */
#include "Game/Gameplay/GameplayRegistration.h"

#include "Game/Gameplay/Actors/ActorRegistration.h"
#include "Game/Gameplay/AlphaRaycastFilter.h"
#include "Game/Gameplay/ArraySlice.h"
#include "Game/Gameplay/Background/SceneryRegistration.h"
#include "Game/Gameplay/BezierCurve.h"
#include "Game/Gameplay/BossEnemy.h"
#include "Game/Gameplay/Bosses/BossRegistration.h"
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Gameplay/DamageNumbers.h"
#include "Game/Gameplay/Effects/EffectRegistration.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/Gameplay/Levels/LevelFlowRegistration.h"
#include "Game/Gameplay/LineMath.h"
#include "Game/Gameplay/NamedAssetDefinition.h"
#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/SwarmRegistration.h"
#include "Game/Gameplay/TypeHelpers.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/ItemData.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/UI/Graphics/Image.h"

namespace game::gameplay
{
bool RegisterGameplayClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    // The chain stops at the first group that fails: if the actor classes are refused, level flow
    // and effects are not attempted. Nothing here takes back groups that were already registered,
    // so a false result can leave the image partly filled.
    if (!RegisterSceneryClasses(image) || !RegisterActorClasses(image) || !RegisterLevelFlowClasses(image) ||
        !RegisterEffectClasses(image))
        return false;
    if (!RegisterSwarmClasses(image) || !RegisterBossClasses(image))
        return false;
    // These pointers serve only the null test below; the member calls go through the types
    // themselves. A class added here therefore needs three entries: its creation, its place in the
    // null test and its RegisterMembers call.
    ManagedClass* const orbiter = CreateGameScriptClass<Orbiter>(image, space, "Orbiter");
    ManagedClass* const boss = CreateGameScriptClass<BossEnemy>(image, space, "BossEnemy");
    ManagedClass* const missile = CreateGameScriptClass<HomingMissile>(image, space, "HomingMissile");
    ManagedClass* const bezier = CreateGameScriptClass<BezierCurve>(image, space, "BezierCurve");
    ManagedClass* const slice = CreateGameScriptClass<ArraySlice>(image, space, "ArraySlice");
    ManagedClass* const numbers = CreateGameScriptClass<DamageNumbers>(image, space, "DamageNumbers");
    ManagedClass* const floating = CreateGameScriptClass<FloatingLabel>(image, space, "FloatingLabel");
    ManagedClass* const namedAsset = CreateGameScriptClass<NamedAssetDefinition>(image, space, "NamedAssetDefinition");
    ManagedClass* const assetReference = CreateGameScriptClass<AssetReference>(image, space, "AssetReference");
    ManagedClass* const lineMath = CreateGameScriptClass<LineMath>(image, space, "LineMath");
    ManagedClass* const alphaFilter = CreateGameScriptClass<AlphaRaycastFilter>(image, space, "AlphaRaycastFilter");
    ManagedClass* const typeHelpers = CreateGameScriptClass<TypeHelpers>(image, space, "TypeHelpers");
    ManagedClass* const burn = CreateGameScriptClass<BurnEffect>(image, space, "BurnEffect");
    ManagedClass* const heavy = CreateGameScriptClass<HeavyBullet>(image, space, "HeavyBullet");
    ManagedClass* const incendiary = CreateGameScriptClass<IncendiaryBullet>(image, space, "IncendiaryBullet");
    ManagedClass* const splitting = CreateGameScriptClass<SplittingBullet>(image, space, "SplittingBullet");
    // All sixteen creations have been tried by now, so one refusal does not stop the others. It
    // does keep every class of this list from receiving its members.
    if (alphaFilter == nullptr || typeHelpers == nullptr || orbiter == nullptr || boss == nullptr ||
        missile == nullptr || bezier == nullptr || slice == nullptr || numbers == nullptr || floating == nullptr ||
        namedAsset == nullptr || assetReference == nullptr || lineMath == nullptr || burn == nullptr ||
        heavy == nullptr || incendiary == nullptr || splitting == nullptr)
        return false;
    // Members are added only after the whole list exists, so one class can refer to another here
    // whichever of the two comes first.
    Orbiter::RegisterMembers();
    BossEnemy::RegisterMembers();
    HomingMissile::RegisterMembers();
    BezierCurve::RegisterMembers();
    ArraySlice::RegisterMembers();
    DamageNumbers::RegisterMembers();
    FloatingLabel::RegisterMembers();
    NamedAssetDefinition::RegisterMembers();
    AssetReference::RegisterMembers();
    LineMath::RegisterMembers();
    AlphaRaycastFilter::RegisterMembers();
    // Generic definitions; callers reach each instantiation as a template.
    TypeHelpers::RegisterMembers();
    BurnEffect::RegisterMembers();
    HeavyBullet::RegisterMembers();
    IncendiaryBullet::RegisterMembers();
    SplittingBullet::RegisterMembers();
    return true;
}
} // namespace game::gameplay
