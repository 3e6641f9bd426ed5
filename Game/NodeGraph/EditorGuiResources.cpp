#include "Game/NodeGraph/EditorGuiResources.h"

#include "Game/NodeGraph/RuntimeEditorGui.h"

namespace DerozGame
{
using DerozEngine::Color;
using DerozEngine::Vector2;

void EditorGuiResources::DrawConnection(const Vector2 start, const Vector2 end, const Color color)
{
    const Vector2 startDirection = start.x <= end.x ? Vector2(1.0f, 0.0f) : Vector2(-1.0f, 0.0f);
    DrawConnection(start, startDirection, end, -startDirection, color);
}

void EditorGuiResources::DrawConnection(const Vector2 start, const Vector2 startDirection, const Vector2 end,
                                        const Vector2 endDirection, const Color color)
{
    DrawConnectionCurve(0, start, startDirection, end, endDirection, color);
}

void EditorGuiResources::DrawConnectionCurve(const int32_t mode, const Vector2 start, const Vector2 startDirection,
                                             const Vector2 end, const Vector2 endDirection, const Color color)
{
    const Color shaded = color * Color::get_gray();
    if (mode == 0)
    {
        RuntimeEditorGui::DrawCurve(start, end, start + startDirection * kTangentLength,
                                    end + endDirection * kTangentLength, shaded, nullptr, kConnectionWidth);
    }
    else if (mode == 1)
    {
        RuntimeEditorGui::DrawStraightLine(start, end, shaded, nullptr, kConnectionWidth);
    }
}

Vector2 EditorGuiResources::GetSecondConnectionVector(const Vector2 start, const Vector2 end,
                                                      const Vector2 firstDirection)
{
    if (firstDirection.y == 0.0f && firstDirection.x != 0.0f && start.x > end.x)
        return firstDirection;
    if (firstDirection.x == 0.0f && firstDirection.y != 0.0f && start.y > end.y)
        return firstDirection;
    return -firstDirection;
}
} // namespace DerozGame
