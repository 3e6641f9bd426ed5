#pragma once

#include "Runtime/Physics2D/Module/ContactFilter2D.h"

class CollisionListener2D;
class IPhysics2D;
class SolverBody;
class SolverWorld;
struct SolverVec2;

// The process-wide 2D physics record: the solver world, its static ground
// body (on which colliders without a rigid body put their fixtures), the
// world's contact filter and its contact listener. Created by the settings class's start-up, which also
// installs the player loop's 2D hooks; destroyed by its cleanup. Main thread
// only.
struct Physics2DState
{
    IPhysics2D* manager = nullptr;
    SolverWorld* world = nullptr;
    SolverBody* groundBody = nullptr;
    ContactFilter2D filter;
    CollisionListener2D* listener = nullptr;
};

// Creates the record with a world of gravity (0, -9.81) (the settings are not
// loaded yet), sets the player loop's fixed-step and interpolation hooks and
// registers the empty-world recreation after level unloads.
void InitializePhysics2DState();
void CleanupPhysics2DState();

// Replaces nothing: the caller destroys any previous world first.
void CreatePhysics2DWorld(const SolverVec2& gravity);
void DestroyPhysics2DWorld();
// After a level unload: a world left with at most the bare ground body is
// rebuilt with the settings' gravity; any other world is kept.
void RecreateEmptyPhysics2DWorld();

// Null while no record exists.
Physics2DState* GetPhysics2DState();
SolverWorld* GetPhysics2DWorld();
SolverBody* GetPhysics2DGroundBody();
IPhysics2D* GetPhysics2DManager();
