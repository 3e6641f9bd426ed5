/*
 * Owns the single 2D physics record and controls the lifetime of the solver world in it.
 * Initialization allocates the record and listener, builds a world and then connects the player
 * loop hooks and the level-unload callback; cleanup disconnects those before it frees anything
 * they could reach. The world is given pointers to the record's filter and listener, so it has to
 * be destroyed before them. After an unload, an empty world is replaced by a fresh one through the
 * same destroy and create functions.
 */
#include "Runtime/Physics2D/Module/Physics2DState.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Physics2D/Module/CollisionListener2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
Physics2DState* gPhysics2DState = nullptr;
} // namespace

void InitializePhysics2DState()
{
    // A repeated call keeps the existing record and does not register the callback twice.
    if (gPhysics2DState != nullptr)
        return;
    gPhysics2DState = NewWithLabel<Physics2DState>(MemoryLabel::Physics2D);
    if (gPhysics2DState == nullptr)
        return;
    gPhysics2DState->manager = GetIPhysics2D();
    // Must precede the world, because CreatePhysics2DWorld passes this pointer to it.
    gPhysics2DState->listener = NewWithLabel<CollisionListener2D>(MemoryLabel::Physics2D);
    CreatePhysics2DWorld(SolverVec2(0.0f, -9.81f));
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physics2DFixedSimulate = &Physics2DFixedStepHook;
    hooks.physics2DAfterFixedSteps = &Physics2DInterpolationHook;
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Register(&RecreateEmptyPhysics2DWorld);
}

void CleanupPhysics2DState()
{
    if (gPhysics2DState == nullptr)
        return;
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Unregister(&RecreateEmptyPhysics2DWorld);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Each hook is cleared only if it is still the one installed here, so a replacement set by
    // other code survives.
    if (hooks.physics2DFixedSimulate == &Physics2DFixedStepHook)
        hooks.physics2DFixedSimulate = nullptr;
    if (hooks.physics2DAfterFixedSteps == &Physics2DInterpolationHook)
        hooks.physics2DAfterFixedSteps = nullptr;
    // The world goes first because it still points at the listener and at the filter inside the
    // record.
    DestroyPhysics2DWorld();
    gPhysics2DState->manager = nullptr;
    DeleteWithLabel(gPhysics2DState->listener, MemoryLabel::Physics2D);
    gPhysics2DState->listener = nullptr;
    DeleteWithLabel(gPhysics2DState, MemoryLabel::Physics2D);
    gPhysics2DState = nullptr;
}

void CreatePhysics2DWorld(const SolverVec2& gravity)
{
    if (gPhysics2DState == nullptr)
        return;
    SolverWorld* const world = NewWithLabel<SolverWorld>(MemoryLabel::Physics2D, gravity);
    if (world == nullptr)
        return;
    gPhysics2DState->world = world;
    // The filter is a member of the record, so its address stays valid until the record itself is
    // deleted.
    world->SetContactFilter(&gPhysics2DState->filter);
    world->SetContactListener(gPhysics2DState->listener);
    // The default definition: static at the origin, awake, sleeping allowed.
    const SolverBodyDef groundDefinition;
    gPhysics2DState->groundBody = world->CreateBody(&groundDefinition);
}

void DestroyPhysics2DWorld()
{
    if (gPhysics2DState == nullptr || gPhysics2DState->world == nullptr)
        return;
    SolverWorld* const world = gPhysics2DState->world;
    // A body is destroyed through its world, so this has to happen while the world still exists.
    if (gPhysics2DState->groundBody != nullptr)
        world->DestroyBody(gPhysics2DState->groundBody);
    gPhysics2DState->groundBody = nullptr;
    DeleteWithLabel(world, MemoryLabel::Physics2D);
    gPhysics2DState->world = nullptr;
}

void RecreateEmptyPhysics2DWorld()
{
    if (gPhysics2DState == nullptr || gPhysics2DState->world == nullptr)
        return;
    const SolverWorld& world = *gPhysics2DState->world;
    const SolverBody* const ground = gPhysics2DState->groundBody;
    // The ground body counts as one, so a count of 2 means some other body is still present.
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0)
        return;
    // Colliders without a rigid body put fixtures on the ground body. The body count does not show
    // them, so its lists are checked as well.
    if (ground != nullptr && (ground->GetFixtureList() != nullptr || ground->GetJointList() != nullptr))
        return;
    // Used when no settings are loaded; it equals their default gravity.
    SolverVec2 gravity(0.0f, -9.81f);
    if (const Physics2DSettings* const settings = GetPhysics2DSettingsPtr())
        gravity = SolverVec2(settings->GetGravity().x, settings->GetGravity().y);
    // Creating overwrites the world pointer without freeing the old world, hence this order. The
    // references taken above are dangling from here on.
    DestroyPhysics2DWorld();
    CreatePhysics2DWorld(gravity);
}

Physics2DState* GetPhysics2DState()
{
    return gPhysics2DState;
}

SolverWorld* GetPhysics2DWorld()
{
    return gPhysics2DState != nullptr ? gPhysics2DState->world : nullptr;
}

SolverBody* GetPhysics2DGroundBody()
{
    return gPhysics2DState != nullptr ? gPhysics2DState->groundBody : nullptr;
}

IPhysics2D* GetPhysics2DManager()
{
    return gPhysics2DState != nullptr ? gPhysics2DState->manager : nullptr;
}
