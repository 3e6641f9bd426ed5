#pragma once

#include "Managed/Engine/Core/Time.h"

namespace game::gameplay
{
// A point of a gradient picked at random from the engine's random state.
inline float RandomPoint()
{
    return DerozEngine::Random::Range(0.0f, 1.0f);
}
} // namespace game::gameplay
