/*
 * Computes line crossings from coordinates alone, using determinants and no object state.
 */
#include "Game/Gameplay/LineMath.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
DerozEngine::Vector2 LineMath::Intersect(const float x1, const float y1, const float x2, const float y2, const float x3,
                                         const float y3, const float x4, const float y4)
{
    const float denominator = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // Zero for parallel lines, and also when the two points of a line coincide. The test is exact,
    // so nearly parallel lines still get a point, possibly a very distant one.
    if (denominator == 0.0f)
        return DerozEngine::Vector2(0.0f, 0.0f);
    const float first = x1 * y2 - y1 * x2;
    const float second = x3 * y4 - y3 * x4;
    // For (0, 0)-(2, 2) and (0, 2)-(2, 0) the denominator is -8, first is 0 and second is -4,
    // which gives -8 / -8 = 1 on both axes.
    return DerozEngine::Vector2((first * (x3 - x4) - (x1 - x2) * second) / denominator,
                                (first * (y3 - y4) - (y1 - y2) * second) / denominator);
}

void LineMath::RegisterMembers()
{
    ManagedClassBuilder(LineMath::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&LineMath::Intersect>("Intersect", kMethodAttributePublic | kMethodAttributeStatic);
}
} // namespace game::gameplay
