#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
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
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Vector2 = DerozEngine::Vector2;

    // Loads the textures and builds the node skin and styles from the
    // current skin; false, with skin and styles kept, when one of the first
    // four textures is missing.
    static bool Init();
    // Brackets the editor's GUI pass: the node skin current in between, the
    // popup layer before and after the canvas.
    static void BeginNodeGUI();
    static void EndNodeGUI();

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

    // The five textures in loading order: the canvas background tile, a
    // spare, the box and text-area background, the button background and a
    // second spare.
    static constexpr const char* kTexturePaths[5] = {
        "Textures/CanvasBackground.png", "Textures/CanvasPanel.png",   "Textures/NodeBox.png",
        "Textures/NodeButton.png",       "Textures/NodeHighlight.png",
    };
    static inline DerozEngine::Texture2D* background = nullptr;
    static inline DerozEngine::Texture2D* panelTexture = nullptr;
    static inline DerozEngine::Texture2D* boxTexture = nullptr;
    static inline DerozEngine::Texture2D* buttonTexture = nullptr;
    static inline DerozEngine::Texture2D* highlightTexture = nullptr;

    static inline DerozEngine::GUISkin* nodeSkin = nullptr;
    static inline DerozEngine::GUISkin* savedSkin = nullptr;
    static inline DerozEngine::GUIStyle* nodeLabel = nullptr;
    static inline DerozEngine::GUIStyle* nodeLabelBold = nullptr;
    static inline DerozEngine::GUIStyle* nodeLabelLarge = nullptr;
    static inline DerozEngine::GUIStyle* nodeLabelSelected = nullptr;
    static inline DerozEngine::GUIStyle* nodeBox = nullptr;
    static inline DerozEngine::GUIStyle* nodeBoxBold = nullptr;
    static inline DerozEngine::GUIStyle* selectedNodeTitle = nullptr;
    static inline DerozEngine::GUIStyle* startNodeTitle = nullptr;

    static constexpr int32_t kBoldFontStyle = 1;
    static constexpr int32_t kLargeFontSize = 28;
};
} // namespace DerozGame
