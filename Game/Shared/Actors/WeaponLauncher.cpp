/*
 * Turns accepted fire requests into delayed pooled projectiles, and gives one weapon a charged
 * beam instead. AimAt goes through the virtual TryFire, which in the plain launcher checks the
 * interval, packs the point into a LauncherShot and has the tween runner call Shoot after the
 * delay. The charged beam overrides TryFire to raise its charge, while its per-frame Tick drains
 * the charge and draws the aiming line. Its beam must exist before it charges, and its line before
 * Tick runs.
 */
#include "Game/Shared/Actors/WeaponLauncher.h"

#include <cmath>

#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/LineMath.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
using DerozEngine::Quaternion;
using DerozEngine::Vector3;
using framework::PoolManager;

namespace
{
gameplay::WeaponData* WeaponDefinition(InventoryItem* const item)
{
    return ManagedCastChecked<gameplay::WeaponData*>(NullCheck(item)->get_Data());
}
} // namespace

void WeaponLauncher::Construct()
{
    // Far enough in the past that a first shot at time 0 passes for intervals under 50 seconds.
    lastShotTime = -50.0f;
    intervalCache = kIntervalNotRead;
}

bool WeaponLauncher::TryFire(const float x, const float y, const float delay)
{
    const float now = DerozEngine::Time::get_time();
    // The comparison is strict: with an interval of 0.5 and a last shot at 10, a call at 10.5 is
    // refused.
    if (!(now - lastShotTime > GetInterval()) || !DerozEngine::Object::op_Implicit(muzzle))
        return false;

    // Counted from the moment the shot leaves: accepted at 10 with delay 0.3 and interval 0.5, the
    // next one has to come after 10.8.
    lastShotTime = now + delay;
    gameplay::LauncherShot* const shot = ManagedNew<gameplay::LauncherShot>();
    shot->launcher = this;
    shot->x = x;
    shot->y = y;
    NullCheck(framework::TweenRunner::Instance)->DelayedCall(MethodAction(shot, "Run"), get_gameObject(), delay);
    return true;
}

void WeaponLauncher::Shoot(const float x, const float y)
{
    DerozEngine::GameObject* const flashPrefab = get_MuzzleFlashPrefab();
    if (DerozEngine::Object::op_Implicit(flashPrefab))
    {
        DerozEngine::GameObject* const flash =
            PoolManager::SpawnAt(flashPrefab, Vector3(0.0f, 0.0f, 0.0f), Quaternion::get_identity());
        DerozEngine::Transform* const flashTransform = flash->get_transform();
        // Parenting to the muzzle and zeroing the local pose gives the flash the muzzle's place
        // and rotation; it is then detached so that it does not follow the weapon.
        flashTransform->SetParent(muzzle);
        flashTransform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
        flashTransform->set_localRotation(Quaternion::get_identity());
        flashTransform->SetParent(nullptr);
        PoolManager::Despawn(flash, 0.5f);
    }

    DerozEngine::GameObject* const shot =
        PoolManager::SpawnAt(get_ProjectilePrefab(), NullCheck(muzzle)->get_position(), Quaternion::get_identity());
    DerozEngine::Transform* const shotTransform = shot->get_transform();
    const Vector3 from = shotTransform->get_position();
    // Measured from the point back to the shot, in degrees: a target straight left gives 0, which
    // leaves the shot unrotated, and one straight right gives 180.
    const float angle = std::atan2(from.y - y, from.x - x) * 57.29578f;
    shotTransform->Rotate(Vector3(0.0f, 0.0f, 1.0f), angle);

    Projectile* const projectile = NullCheck(shot->GetComponent<Projectile>());
    // Before the launch, which may pass the shooter on to split-off shots.
    projectile->shooter = get_gameObject();
    projectile->Launch(shotTeam, x, y);
    // OnSpawned puts the configured damage back, so the bonus must come after the spawn. Damage 10
    // with bonus 0.5 becomes 15.
    projectile->set_Damage(projectile->get_Damage() + projectile->get_Damage() * damageBonus);
    projectile->set_Speed(projectile->get_Speed() + projectile->get_Speed() * speedBonus);
    projectile->RollDamage();
}

float WeaponLauncher::GetInterval()
{
    // The exact comparison works because the mark is assigned from the same constant. set_Item
    // leaves the cached value alone; storing the mark through SetInterval makes the next call read
    // the definition again.
    if (intervalCache == kIntervalNotRead)
        intervalCache = WeaponDefinition(item)->get_FireInterval();
    return intervalCache;
}

DerozEngine::GameObject* WeaponLauncher::get_ProjectilePrefab()
{
    return NullCheck(WeaponDefinition(item))->projectilePrefab;
}

DerozEngine::GameObject* WeaponLauncher::get_MuzzleFlashPrefab()
{
    return NullCheck(WeaponDefinition(item))->muzzleFlashPrefab;
}

void WeaponLauncher::ApplyUpgrade(gameplay::ShopEntry* const upgrade)
{
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 1:
    {
        // Read through GetInterval so that the not-read mark is replaced first; scaling the mark
        // itself would give 74.25, which would then pass for a real interval. An interval of 0.8
        // becomes 0.6, and a second upgrade makes it 0.45.
        const float interval = GetInterval();
        intervalCache = interval - interval * 0.25f;
        break;
    }
    case 2:
        damageBonus += damageBonus * 0.25f;
        break;
    case 3:
        speedBonus += speedBonus * 0.25f;
        break;
    default:
        break;
    }
}

namespace gameplay
{
void ChargedBeamWeapon::Construct()
{
    WeaponLauncher::Construct();
    maxCharge = 100.0f;
    chargeRate = 300.0f;
}

bool ChargedBeamWeapon::TryFire(const float x, const float y, const float delay)
{
    (void)delay;
    // Interval, muzzle and delay play no part here, so a call is accepted on every frame.
    return Charge(x, y);
}

void ChargedBeamWeapon::CreateBeam()
{
    const Vector3 at = NullCheck(muzzle)->get_position();
    DerozEngine::Object* const instance = DerozEngine::Object::Instantiate(beamPrefab, at, Quaternion::get_identity());
    beam = ManagedCastChecked<DerozEngine::GameObject*>(instance);
    if (beam != nullptr)
        beam->get_transform()->set_parent(get_transform());
}

void ChargedBeamWeapon::CacheLine()
{
    aimLine = GetComponent<DerozEngine::LineRenderer>();
    lastAim = DerozEngine::Vector2(0.0f, 0.0f);
}

bool ChargedBeamWeapon::Charge(const float x, const float y)
{
    // Tells the next Tick to skip its drain, which runs at the same rate and would otherwise
    // cancel the charge just added.
    chargedThisFrame = true;
    SetCharge(charge + DerozEngine::Time::get_deltaTime() * chargeRate);
    NullCheck(NullCheck(beam)->GetComponent<gameplay::LightningBeam>())->SetTarget(x, y);
    return true;
}

void ChargedBeamWeapon::Tick()
{
    if (chargedThisFrame)
        chargedThisFrame = false;
    else
        SetCharge(charge - DerozEngine::Time::get_deltaTime() * chargeRate);

    ManagerBehaviour* const managers = NullCheck(ManagerBehaviour::Instance);
    const Vector3 player = managers->get_transform()->get_position();
    const DerozEngine::Vector2 aim = NullCheck(managers->get_PlayerInput())->GetAimPoint();
    Vector3 a(aim.x, aim.y, 0.0f);
    // An aim of exactly zero counts as no aim; the last edge point stands in for it, so the line
    // does not swing to the origin.
    if (Vector3::op_Equality(a, Vector3(0.0f, 0.0f, 0.0f)))
        a = Vector3(lastAim.x, lastAim.y, 0.0f);
    const Vector3 far = a + (a + (a - player) * 10.0f);
    const Vector3 extents = PoolManager::GetCameraBounds(DerozEngine::Camera::get_main()).get_extents();
    const DerozEngine::Vector2 edge =
        gameplay::LineMath::Intersect(player.x, player.y, far.x, far.y, extents.x, -extents.y, extents.x, extents.y);
    lastAim = edge;
    const Vector3 from = get_transform()->get_position();
    // Charge 25 ends the line a quarter of the way to the edge. The divisor 100 repeats the
    // maxCharge set in Construct, so the two must change together.
    const Vector3 end = Vector3::Lerp(from, Vector3(edge.x, edge.y, 0.0f), charge / 100.0f);
    NullCheck(aimLine)->SetPosition(0, from);
    aimLine->SetPosition(1, end);
}

void ChargedBeamWeapon::SetCharge(const float value)
{
    charge = DerozEngine::Mathf::Clamp(value, 0.0f, maxCharge);
}

void LauncherShot::Run()
{
    // Muzzle, prefabs and bonuses are read now, not when the shot was accepted; only the point is
    // kept from then.
    launcher->Shoot(x, y);
}
} // namespace gameplay

void WeaponLauncher::RegisterMembers()
{
    ManagedClassBuilder members(WeaponLauncher::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, WeaponLauncher, muzzle, shotTeam, lastShotTime, damageBonus, speedBonus, intervalCache, item);
    members.Method<&WeaponLauncher::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, WeaponLauncher, kGameSlot, TryFire, AimAt);
    DEROZ_METHODS(members, WeaponLauncher, get_ShotTeam, set_ShotTeam, get_Item, set_Item, GetInterval, SetInterval,
                  ApplyUpgrade, get_ProjectilePrefab, get_MuzzleFlashPrefab);
    members.Method<&WeaponLauncher::OnRelease>("OnRelease", kGameSlot);
    members.Method<&WeaponLauncher::Shoot>("Shoot");
}
} // namespace game

namespace game::gameplay
{
void LauncherShot::RegisterMembers()
{
    ManagedClassBuilder members(LauncherShot::s_Class);
    DEROZ_FIELDS(members, LauncherShot, launcher, x, y);
    members.Method<&LauncherShot::Run>("Run");
}

void ChargedBeamWeapon::RegisterMembers()
{
    ManagedClassBuilder members(ChargedBeamWeapon::s_Class);
    members.Parent(WeaponLauncher::s_Class);
    DEROZ_FIELDS(members, ChargedBeamWeapon, beamPrefab, beam, charge, maxCharge, chargeRate, aimLine, chargedThisFrame,
                 lastAim);
    members.Method<&ChargedBeamWeapon::Construct>(".ctor");
    members.Method<&ChargedBeamWeapon::TryFire>("TryFire", kGameOverride);
    // Start and CreateBeam run the same function; each call instantiates a new beam and overwrites
    // the field.
    members.Method<&ChargedBeamWeapon::CreateBeam>("Start");
    members.Method<&ChargedBeamWeapon::CreateBeam>("CreateBeam");
    members.Method<&ChargedBeamWeapon::CacheLine>("Awake");
    members.Method<&ChargedBeamWeapon::CacheLine>("CacheLine");
    members.Method<&ChargedBeamWeapon::Tick>("Update");
    DEROZ_METHODS(members, ChargedBeamWeapon, Charge, get_Charge, SetCharge);
}
} // namespace game::gameplay
