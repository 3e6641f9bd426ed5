#pragma once

#include "Managed/Engine/Component.h"

namespace DerozEngine
{
// The wrapper of a game object's transform.
class Transform : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
