#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace game
{
class StageState;

namespace gameplay
{
class LevelDefinition;

// The run-time record of one level: completed, unlocked, the special unlock
// and one stage state per stage of the definition.
class LevelState final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: one stage state per stage of the definition, in
    // order; a missing definition or stage array raises the null reference.
    void Construct(LevelDefinition* level);

    LevelDefinition* get_Definition() const { return definition; }
    void set_Definition(LevelDefinition* value) { definition = value; }
    bool get_Completed() const { return completed; }
    void set_Completed(bool value) { completed = value; }
    bool get_Unlocked() const { return unlocked; }
    void set_Unlocked(bool value) { unlocked = value; }
    bool get_SpecialUnlock() const { return specialUnlock; }
    void set_SpecialUnlock(bool value) { specialUnlock = value; }
    // Created empty on first use.
    System::Collections::Generic::List<StageState*>* get_Stages();
    void set_Stages(System::Collections::Generic::List<StageState*>* value) { stageStates = value; }

    LevelDefinition* definition;
    bool completed;
    bool unlocked;
    bool specialUnlock;
    System::Collections::Generic::List<StageState*>* stageStates;
};
} // namespace gameplay
} // namespace game
