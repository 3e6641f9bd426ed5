#include "Game/Shared/GameSceneController.h"
#include "Managed/Engine/Mathf.h"
#include "Managed/Engine/Time.h"

namespace game
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
} // namespace

DerozEngine::Vector2 GameSceneController::PointOnCircle(const float centreX, const float centreY, const float radius,
                                                        float degrees)
{
    if (degrees == -1.0f)
        degrees = DerozEngine::Random::get_value() * 360.0f;
    const float radians = degrees * kDegreesToRadians;
    return DerozEngine::Vector2(centreX + radius * DerozEngine::Mathf::Sin(radians),
                                centreY + radius * DerozEngine::Mathf::Cos(radians));
}
} // namespace game
