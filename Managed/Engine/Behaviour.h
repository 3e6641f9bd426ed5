#pragma once

#include "Managed/Engine/Component.h"

namespace DerozEngine
{
// Base of components that can be enabled and disabled.
class Behaviour : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
