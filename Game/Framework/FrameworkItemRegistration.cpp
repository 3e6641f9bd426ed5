/*
 * Adds thirteen pickup, small component and weapon classes to the managed image. It works in two
 * passes: first each class is created, then, if none was refused, the members of each are
 * registered through the two helpers. RegisterFrameworkClasses calls this as its last step and
 * passes the result on to its own caller.
 */
#include "Game/Framework/AreaBlast.h"
#include "Game/Framework/ColorPulse.h"
#include "Game/Framework/ErrorReporter.h"
#include "Game/Framework/FrameworkRegistration.h"
#include "Game/Framework/HealthPickup.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/LatchingEnemy.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/PooledMarker.h"
#include "Game/Framework/RegenerationItem.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Renderer.h"

namespace game::framework
{
namespace
{
// Covers seven of the thirteen classes; the other six are in RegisterWeaponMembers. A class added
// below needs a line in one of the two, or it exists without its fields and methods.
void RegisterPickupMembers()
{
    HealthPickup::RegisterMembers();
    HealthPickupStep::RegisterMembers();
    RegenerationItem::RegisterMembers();
    AreaBlast::RegisterMembers();
    ColorPulse::RegisterMembers();
    PooledMarker::RegisterMembers();
    ErrorReporter::RegisterMembers();
}

// The helper classes MissileExpiry and MissileShot are listed as well as the components:
// HomingMissile, for one, reaches MissileExpiry's Run by its registered name.
void RegisterWeaponMembers()
{
    UpgradeReceiver::RegisterMembers();
    LatchingEnemy::RegisterMembers();
    HomingMissile::RegisterMembers();
    MissileExpiry::RegisterMembers();
    MissileLauncher::RegisterMembers();
    MissileShot::RegisterMembers();
}
} // namespace

bool RegisterFrameworkItemClasses(ManagedImage* const image)
{
    const char* const space = kFrameworkNamespace;
    // The string is the class name inside the namespace, given separately from the C++ type, so a
    // renamed type needs both changed.
    ManagedClass* const pickup = CreateGameScriptClass<HealthPickup>(image, space, "HealthPickup");
    ManagedClass* const step = CreateGameScriptClass<HealthPickupStep>(image, space, "HealthPickupStep");
    ManagedClass* const regeneration = CreateGameScriptClass<RegenerationItem>(image, space, "RegenerationItem");
    ManagedClass* const blast = CreateGameScriptClass<AreaBlast>(image, space, "AreaBlast");
    ManagedClass* const pulse = CreateGameScriptClass<ColorPulse>(image, space, "ColorPulse");
    ManagedClass* const marker = CreateGameScriptClass<PooledMarker>(image, space, "PooledMarker");
    ManagedClass* const reporter = CreateGameScriptClass<ErrorReporter>(image, space, "ErrorReporter");
    ManagedClass* const receiver = CreateGameScriptClass<UpgradeReceiver>(image, space, "UpgradeReceiver");
    ManagedClass* const latching = CreateGameScriptClass<LatchingEnemy>(image, space, "LatchingEnemy");
    ManagedClass* const missile = CreateGameScriptClass<HomingMissile>(image, space, "HomingMissile");
    ManagedClass* const expiry = CreateGameScriptClass<MissileExpiry>(image, space, "MissileExpiry");
    ManagedClass* const launcher = CreateGameScriptClass<MissileLauncher>(image, space, "MissileLauncher");
    ManagedClass* const shot = CreateGameScriptClass<MissileShot>(image, space, "MissileShot");
    // Tested once after all thirteen creations, so one refusal does not stop the later ones from
    // being tried. On false the classes that were created stay in the image, but no members have
    // been registered here.
    if (pickup == nullptr || step == nullptr || regeneration == nullptr || blast == nullptr || pulse == nullptr ||
        marker == nullptr || reporter == nullptr || receiver == nullptr || latching == nullptr || missile == nullptr ||
        expiry == nullptr || launcher == nullptr || shot == nullptr)
        return false;
    // Runs after the whole set exists, since members can refer to other classes of it, as
    // MissileExpiry's missile field does to HomingMissile.
    RegisterPickupMembers();
    RegisterWeaponMembers();
    return true;
}
} // namespace game::framework
