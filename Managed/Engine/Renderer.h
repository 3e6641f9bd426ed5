#pragma once

#include "Managed/Engine/Component.h"

namespace DerozEngine
{
// Base of the wrappers of renderers.
class Renderer : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
