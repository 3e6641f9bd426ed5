/*
 * Gives launchers their starting state, a fire interval read once from the item's data, and a base
 * TryFire that reports no shot; the charged beam replaces firing with marking the frame as
 * charged.
 */
#include "Game/Shared/WeaponLauncher.h"

#include "Game/Shared/InventoryItem.h"
#include "Game/Shared/ShopEntry.h"
#include "Game/Shared/WeaponData.h"
#include "Platform/ManagedRuntime/ManagedCast.h"

namespace game
{
void WeaponLauncher::Construct()
{
    lastShotTime = -50.0f;
    intervalCache = kIntervalNotRead;
}

bool WeaponLauncher::TryFire(const float x, const float y, const float delay)
{
    (void)x;
    (void)y;
    (void)delay;
    return false;
}

float WeaponLauncher::GetInterval()
{
    // The first call needs item to hold WeaponData. Later calls return the cached number, so a
    // changed interval in the data goes unseen until Construct resets the cache.
    if (intervalCache == kIntervalNotRead)
        intervalCache = ManagedCastChecked<gameplay::WeaponData*>(item->get_Data())->get_FireInterval();
    return intervalCache;
}

void WeaponLauncher::ApplyUpgrade(gameplay::ShopEntry* const upgrade)
{
    (void)upgrade;
}

namespace gameplay
{
void ChargedBeamWeapon::Construct()
{
    // Runs the base part too, since GetInterval relies on the marker set there.
    WeaponLauncher::Construct();
    maxCharge = 100.0f;
    chargeRate = 300.0f;
}

bool ChargedBeamWeapon::TryFire(const float x, const float y, const float delay)
{
    (void)delay;
    Charge(x, y);
    return true;
}

void ChargedBeamWeapon::Charge(const float x, const float y)
{
    (void)x;
    (void)y;
    chargedThisFrame = true;
}
} // namespace gameplay
} // namespace game
