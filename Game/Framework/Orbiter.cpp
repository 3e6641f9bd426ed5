#include "Game/Framework/Orbiter.h"

namespace game::framework
{
void Orbiter::Construct()
{
    Axis = DerozEngine::Vector3(0.0f, 1.0f, 0.0f);
    Radius = 2.0f;
    RadiusSpeed = 0.5f;
    DegreesPerSecond = 80.0f;
}
} // namespace game::framework
