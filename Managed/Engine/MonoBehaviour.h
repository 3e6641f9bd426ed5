#pragma once

#include "Managed/Engine/Behaviour.h"

namespace DerozEngine
{
// Base class of the game's script components; their serialized fields follow
// this class's part of the object.
class MonoBehaviour : public Behaviour
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
