#pragma once

#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
class Rigidbody2D;

// Wrapper of a 2D joint.
class Joint2D : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Null connects the joint to the world; a joint kind without a connected
    // body logs and keeps its body (engine side).
    void set_connectedBody(Rigidbody2D* body);
};
} // namespace DerozEngine
