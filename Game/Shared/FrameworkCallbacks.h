#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace game
{
class ManagerBehaviour;
class PlayerMovement;
class StageState;

// The framework's delayed steps that carry state: each is the target of an
// action the tween runner calls back.

// The player's entry after a run starts; ending the run first cancels it.
class PlayerEntryStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    ManagerBehaviour* manager;
    bool cancelled;

    // The step of the run in progress, if it has not run yet.
    inline static PlayerEntryStep* s_Pending = nullptr;
};

// The end of the move back to the start: the character's passive flag.
class PassiveOnArrival final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    PlayerMovement* movement;
    bool passive;
};

// The equipped items of kinds 0, 1 and 2 worn again; one action for the
// program's life.
class EquipmentRefresh final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();
    static System::Action<>* Shared();

    inline static System::Action<>* s_Action = nullptr;
};

// A stage's start delay: the clock starts and the stage runs.
class StageStartDelay final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    StageState* stage;
    bool resetStartTime;
};
} // namespace game
