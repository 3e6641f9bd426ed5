#pragma once

#include "Managed/Engine/Physics/Collider.h"

namespace DerozEngine
{
// Wrapper of a character controller, the collider that moves by script
// commands; its hits reach scripts as ControllerColliderHit records.
class CharacterController : public Collider
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
