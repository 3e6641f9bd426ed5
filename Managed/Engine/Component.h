#pragma once

#include "Managed/Engine/Object.h"

namespace DerozEngine
{
// Base of the wrappers of components attached to game objects.
class Component : public Object
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
