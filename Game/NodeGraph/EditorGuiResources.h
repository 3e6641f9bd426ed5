#pragma once

#include <cstdint>

#include "Managed/Engine/Color.h"
#include "Managed/Engine/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class GUISkin;
class GUIStyle;
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// What the canvas editor draws with: the knob size, two greys, the editor's
// textures, its restyled copy of the GUI skin with the node label and box
// styles, and the connection curves between ports. Main thread only.
class EditorGuiResources final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using Vector2 = DerozEngine::Vector2;

    // The connection between two points, leaving start toward end's side.
    static void DrawConnection(Vector2 start, Vector2 end, DerozEngine::Color color);
    static void DrawConnection(Vector2 start, Vector2 startDirection, Vector2 end, Vector2 endDirection,
                               DerozEngine::Color color);
    // Mode 0 a curve with tangents 80 units out, mode 1 a straight line, both
    // 3 wide in the colour times grey; other modes draw nothing.
    static void DrawConnectionCurve(int32_t mode, Vector2 start, Vector2 startDirection, Vector2 end,
                                    Vector2 endDirection, DerozEngine::Color color);
    // The arriving direction of a curve leaving start in firstDirection.
    static Vector2 GetSecondConnectionVector(Vector2 start, Vector2 end, Vector2 firstDirection);

    static constexpr float kTangentLength = 80.0f;
    static constexpr float kConnectionWidth = 3.0f;

    // Canvas units; the run-time editor lets the user pick 12 to 20.
    static inline float knobSize = 16.0f;
    static inline DerozEngine::Color darkGrey{0.4f, 0.4f, 0.4f, 1.0f};
    static inline DerozEngine::Color lightGrey{0.7f, 0.7f, 0.7f, 1.0f};
};
} // namespace DerozGame
