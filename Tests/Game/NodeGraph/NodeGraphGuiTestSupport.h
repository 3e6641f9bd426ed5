#pragma once

#include <map>
#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/IMGUI/EventType.h"

namespace DerozEngine
{
class GUIContent;
class GUISkin;
class GUIStyle;
class Texture;
} // namespace DerozEngine

// A label, box or texture the GUI stand-ins were asked to draw.
struct RecordedGuiDraw
{
    std::string kind; // "label", "style" or "texture"
    DerozEngine::Rect rect;
    std::string text;
    DerozEngine::GUIStyle* style = nullptr;
    DerozEngine::Texture* texture = nullptr;
};

// One GL primitive as the stand-in device received it.
struct RecordedStrip
{
    int mode = 0;
    std::vector<DerozEngine::Vector3> vertices;
    std::vector<DerozEngine::Vector2> texCoords;
    std::vector<DerozEngine::Color> colors;
};

// What the stand-ins of the GUI, GL and material calls saw and answer:
// the current event, the clip stack (rects as pushed, each relative to the
// one below), the GUI matrix and the strips drawn.
struct FakeGuiDevice
{
    DerozEngine::EventType eventType = DerozEngine::EventType::Repaint;
    DerozEngine::Vector2 mousePosition{0.0f, 0.0f};
    int button = 0;
    char16_t character = 0;
    DerozEngine::KeyCode keyCode{};
    DerozEngine::EventModifiers modifiers = DerozEngine::EventModifiers::None;
    int usedEvents = 0;
    std::vector<DerozEngine::Rect> clips;
    DerozEngine::Matrix4x4 matrix{};
    std::vector<RecordedStrip> strips;
    bool inPrimitive = false;
    std::vector<std::string> shadersFound;
    int passesSet = 0;
    DerozEngine::Texture* mainTexture = nullptr;
    DerozEngine::Color materialColor{};
    std::map<std::string, float> materialFloats;
    std::vector<RecordedGuiDraw> guiDraws;
    int nextControlID = 0;
    int keyboardControl = 0;
    bool changed = false;
    int screenWidth = 800;
    int screenHeight = 600;
};
FakeGuiDevice& GetFakeGuiDevice();

// Node-graph tests inside a stand-in GUI pass: a repaint event with an
// empty clip stack and the identity matrix unless a test changes them.
class NodeGraphGuiTest : public NodeGraphTest
{
public:
    // Styles measure 8 units per character and 20 per line.
    static constexpr float kCharacterWidth = 8.0f;
    static constexpr float kLineHeight = 20.0f;

protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static FakeGuiDevice& Device() { return GetFakeGuiDevice(); }
    static void SetEvent(DerozEngine::EventType type) { Device().eventType = type; }
    // The strips with at least one vertex.
    static std::vector<RecordedStrip> DrawnStrips();
    static void PushClip(DerozEngine::Rect rect) { Device().clips.push_back(rect); }
    // A skin of fresh styles, made current.
    static DerozEngine::GUISkin* MakeCurrentSkin();
    static std::vector<RecordedGuiDraw> DrawsOf(const std::string& kind);
    static void ExpectRect(const DerozEngine::Rect& expected, const DerozEngine::Rect& actual)
    {
        EXPECT_FLOAT_EQ(expected.get_x(), actual.get_x());
        EXPECT_FLOAT_EQ(expected.get_y(), actual.get_y());
        EXPECT_FLOAT_EQ(expected.get_width(), actual.get_width());
        EXPECT_FLOAT_EQ(expected.get_height(), actual.get_height());
    }
    static System::String* Managed(const char* text) { return System::String::NewUtf8(text); }
};
