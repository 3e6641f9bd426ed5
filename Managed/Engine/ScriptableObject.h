#pragma once

#include "Managed/Engine/Object.h"

namespace DerozEngine
{
// Base class of the game's script assets.
class ScriptableObject : public Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
