#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct StateMachineBehaviourVectorDescription;

// What a state machine needs to reach the behaviour instances of one animator: the
// instance IDs in the controller's behaviour order and the controller's state-to-range
// description.
class IStateMachineBehaviourSender
{
public:
    virtual bool IsValid() const = 0;
    virtual bool HasBehaviours() const = 0;
    virtual const dynamic_array<int32_t>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};
