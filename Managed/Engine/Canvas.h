#pragma once

#include "Managed/Engine/Behaviour.h"

namespace DerozEngine
{
// Wrapper of a UI canvas component.
class Canvas : public Behaviour
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
