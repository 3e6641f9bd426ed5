#pragma once

class Physics2DManager;

// The module's registration: its initialise callback creates the manager and
// stores it with SetIPhysics2D, its cleanup callback destroys it.
void RegisterPhysics2DModule();
void CreatePhysics2DModule();
void DestroyPhysics2DModule();

// The player-loop entries: the record's module steps once per fixed step and
// interpolates once per frame.
void Physics2DFixedStepHook();
void Physics2DInterpolationHook();

// The registered module as a manager, or null.
Physics2DManager* GetPhysics2DManagerObject();

class ClassRegistrationList;

// The 2D physics's classes, for the class list (RegisterAllClasses).
void RegisterPhysics2DClasses(ClassRegistrationList& list);
// The 2D physics's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterPhysics2DInternalCalls();
