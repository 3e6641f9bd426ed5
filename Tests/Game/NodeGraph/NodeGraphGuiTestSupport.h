#pragma once

#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Managed/Engine/Color.h"
#include "Managed/Engine/EventType.h"
#include "Managed/Engine/Matrix4x4.h"
#include "Managed/Engine/Rect.h"
#include "Managed/Engine/Vector2.h"
#include "Managed/Engine/Vector3.h"

namespace DerozEngine
{
class Texture;
} // namespace DerozEngine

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
    int usedEvents = 0;
    std::vector<DerozEngine::Rect> clips;
    DerozEngine::Matrix4x4 matrix{};
    std::vector<RecordedStrip> strips;
    bool inPrimitive = false;
    std::vector<std::string> shadersFound;
    int passesSet = 0;
    DerozEngine::Texture* mainTexture = nullptr;
    DerozEngine::Color materialColor{};
};
FakeGuiDevice& GetFakeGuiDevice();

// Node-graph tests inside a stand-in GUI pass: a repaint event with an
// empty clip stack and the identity matrix unless a test changes them.
class NodeGraphGuiTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    static FakeGuiDevice& Device() { return GetFakeGuiDevice(); }
    static void SetEvent(DerozEngine::EventType type) { Device().eventType = type; }
    // The strips with at least one vertex.
    static std::vector<RecordedStrip> DrawnStrips();
    static void PushClip(DerozEngine::Rect rect) { Device().clips.push_back(rect); }
    static System::String* Managed(const char* text) { return System::String::NewUtf8(text); }
};
