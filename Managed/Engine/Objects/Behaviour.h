#pragma once

#include "Managed/Engine/Objects/Component.h"

namespace DerozEngine
{
// Base of components that can be enabled and disabled.
class Behaviour : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    bool get_enabled();
    void set_enabled(bool value);
    // Enabled on a game object active in the hierarchy.
    bool get_isActiveAndEnabled();
};
} // namespace DerozEngine
