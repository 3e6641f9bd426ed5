/*
 * Replaces engine calls with functions that read and write two statics, the handler log and the
 * mouse delta, and registers a managed class whose marked handlers report into that log. A test
 * puts an event on the fake device, sends it through both input passes with Dispatch, then reads
 * the log, the canvas and the state. Registration happens once for the process, while SetUp renews
 * the log, the delta, the canvas and the state before each test. TearDown clears the editor
 * statics that refer to a test's objects.
 */
#include "Game/NodeGraph/CanvasEditorTestSupport.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/FrameRateCounter.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/InputHandlerRegistry.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Runtime/Mono/InternalCalls.h"

using DerozEngine::EventType;
using DerozEngine::Vector2;
using DerozGame::EditorInputContext;

namespace
{
// Shared by the fakes, the marked handlers and the tests, because internal calls and static
// handlers have no fixture to reach. SetUp puts both statics back to their defaults, so nothing
// carries over between tests.
TestHandlerLog s_HandlerLog;
Vector2 s_MouseDelta{0.0f, 0.0f};

void FakeGetMouseDelta(DerozEngine::Event*, Vector2* delta)
{
    *delta = s_MouseDelta;
}

// Keeps what managed code writes to the event's delta, so a test can read it back through
// MouseDelta.
void FakeSetMouseDelta(DerozEngine::Event*, Vector2* delta)
{
    s_MouseDelta = *delta;
}

// Content or text that is null counts as an empty string, so FakeDoButton can compare without
// checks of its own.
std::string ButtonText(DerozEngine::GUIContent* content)
{
    return content != nullptr && content->get_text() != nullptr ? NodeGraphTest::TextForTests(content->get_text())
                                                                : std::string();
}

// Buttons report a press when a test names them, outside layout events.
bool FakeDoButton(DerozEngine::Rect*, DerozEngine::GUIContent* content, DerozEngine::GUIStyle*)
{
    return GetFakeGuiDevice().eventType != EventType::Layout && s_HandlerLog.pressButton == ButtonText(content);
}

// Hands back the value it was given, so a toggle never changes under test.
bool FakeDoToggle(DerozEngine::Rect*, int32_t, const bool value, DerozEngine::GUIContent*, DerozEngine::GUIStyle*)
{
    return value;
}

// Logged exceptions join the errors as "exception: " and their message.
void FakeLogException(System::Exception* exception, DerozEngine::Object*)
{
    char text[1024];
    ManagedStringToUtf8(exception->get_Message(), text, sizeof(text));
    GetFakeEngineLog().errors.push_back(std::string("exception: ") + text);
}

// Does nothing unless a test sets recording, so the marked handlers stay out of the way of tests
// about the editor's own handlers.
void Record(const char* name, EditorInputContext* context)
{
    if (!s_HandlerLog.recording)
        return;
    // The type is read before Use below, which turns it into Used; a MouseDown that a handler uses
    // is still logged as MouseDown.
    s_HandlerLog.calls.push_back(std::string(name) + ":" +
                                 std::to_string(static_cast<int>(context->inputEvent->get_type())));
    if (s_HandlerLog.useEventIn == name)
        context->inputEvent->Use();
    // Raised last, so the failing handler's call is already in the log when the exception leaves
    // it.
    if (s_HandlerLog.raiseIn == name)
        ManagedRaise(DerozEngine::DerozException::New(System::String::NewUtf8("test handler failure")));
}

// Marked handlers of the test image; they act only while a test records.
struct TestHandlers
{
    static void UpAndDown(EditorInputContext* context) { Record("UpAndDown", context); }
    static void EarlyUser(EditorInputContext* context) { Record("EarlyUser", context); }
    static void LateTyped(EditorInputContext* context) { Record("LateTyped", context); }
    static void AnyKey(EditorInputContext* context) { Record("AnyKey", context); }
    static void ShiftKey(EditorInputContext* context) { Record("ShiftKey", context); }
    // Counts whether or not recording is set, unlike the marked handlers.
    static void CountRepaint() { ++s_HandlerLog.repaints; }
};

class TestHandlerClass final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

// Builds a new attribute on each call. Type and priority are template arguments because a
// registration takes a plain function pointer, which cannot carry values of its own.
template <EventType Type, int32_t Priority>
System::Object* InputMark()
{
    DerozGame::InputHandlerAttribute* const mark = ManagedNew<DerozGame::InputHandlerAttribute>();
    mark->Construct(Type, Priority);
    return mark;
}

// Names no modifiers, so the binding matches D whatever modifiers are held.
System::Object* AnyModifierMark()
{
    DerozGame::KeyBindingAttribute* const mark = ManagedNew<DerozGame::KeyBindingAttribute>();
    mark->Construct(DerozEngine::KeyCode::D, EventType::KeyDown);
    return mark;
}

// Names Shift, so the binding matches D with Shift alone and not with Shift and Control together.
System::Object* ShiftMark()
{
    DerozGame::KeyBindingAttribute* const mark = ManagedNew<DerozGame::KeyBindingAttribute>();
    mark->Construct(DerozEngine::KeyCode::D, DerozEngine::EventModifiers::Shift, EventType::KeyDown);
    return mark;
}

// The MouseDown priorities 20, 30 and 120 fix the order UpAndDown, EarlyUser, LateTyped. UpAndDown
// carries two marks to show one handler serving two events. CountRepaint has no mark, so input
// does not reach it; SetUp finds it by name and binds it to NodeRepaints.
void RegisterTestHandlers(ManagedImage* image)
{
    constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedClass* const input = DerozGame::InputHandlerAttribute::s_Class;
    ManagedClass* const key = DerozGame::KeyBindingAttribute::s_Class;
    RegisterManagedClass<TestHandlerClass>(image, "", "TestHandlers")
        .Method<&TestHandlers::UpAndDown>("UpAndDown", kStatic)
        .Attribute(input, &InputMark<EventType::MouseUp, 20>)
        .Attribute(input, &InputMark<EventType::MouseDown, 20>)
        .Method<&TestHandlers::EarlyUser>("EarlyUser", kStatic)
        .Attribute(input, &InputMark<EventType::MouseDown, 30>)
        .Method<&TestHandlers::LateTyped>("LateTyped", kStatic)
        .Attribute(input, &InputMark<EventType::MouseDown, 120>)
        .Method<&TestHandlers::AnyKey>("AnyKey", kStatic)
        .Attribute(key, &AnyModifierMark)
        .Method<&TestHandlers::ShiftKey>("ShiftKey", kStatic)
        .Attribute(key, &ShiftMark)
        .Method<&TestHandlers::CountRepaint>("CountRepaint", kStatic);
}
} // namespace

TestHandlerLog& GetTestHandlerLog()
{
    return s_HandlerLog;
}

void CanvasEditorTest::SetUpTestSuite()
{
    NodeGraphGuiTest::SetUpTestSuite();
    // Suites derived from this fixture each call this function, but the class, the internal calls
    // and the textures are to be registered once per process. The base set-up above still runs for
    // each suite.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterInternalCall("DerozEngine.Event::Internal_GetMouseDelta", &FakeGetMouseDelta);
    RegisterInternalCall("DerozEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", &FakeSetMouseDelta);
    RegisterInternalCall("DerozEngine.GUI::INTERNAL_CALL_DoButton", &FakeDoButton);
    RegisterInternalCall("DerozEngine.GUI::INTERNAL_CALL_DoToggle", &FakeDoToggle);
    RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_LogException", &FakeLogException);
    RegisterTestHandlers(TestImage());
    // A constant clock keeps frame rate figures independent of how fast the test runs.
    DerozGame::FrameRateCounter::SetClock([]() { return 0.0f; });
    for (const char* const texturePath : DerozGame::EditorGuiResources::kTexturePaths)
    {
        std::string path = texturePath;
        // Textures are made under their path without its extension: "a/b.png" becomes "a/b". Each
        // path needs a dot, since erase throws when rfind finds none.
        path.erase(path.rfind('.'));
        MakeTexture(4, 4, DerozEngine::Color::get_white(), path.c_str());
    }
}

void CanvasEditorTest::SetUp()
{
    NodeGraphGuiTest::SetUp();
    s_HandlerLog = TestHandlerLog{};
    s_MouseDelta = Vector2(0.0f, 0.0f);
    DerozGame::PopupLayer::openMenu = nullptr;
    DerozGame::InputHandlerRegistry::unfocusControlsForState = nullptr;
    // A test can end with a hot control set, as the drag test does with 5, and that would stop
    // node drags in the next one.
    DerozEngine::GUIUtility::set_hotControl(0);
    DerozGame::CanvasEditorCore::ReInit(true);
    canvas = MakeNamed<DerozGame::GraphCanvas>("Canvas");
    state = MakeNamed<DerozGame::CanvasEditorState>("Main");
    state->canvas = canvas;
    // The centre of this rect, (400, 300), is where canvas point (0, 0) appears at zero pan;
    // positions in the tests build on that.
    state->canvasRect = DerozEngine::Rect(0.0f, 0.0f, 800.0f, 600.0f);
    DerozGame::CanvasEditorCore::currentCanvas = canvas;
    DerozGame::CanvasEditorCore::currentEditorState = state;
    // The delegate has a null target because CountRepaint is static.
    DerozGame::CanvasEditorCore::NodeRepaints = static_cast<System::Action<>*>(
        System::Delegate::Create(System::Action<>::s_Class, nullptr, TestMethod("TestHandlers", "CountRepaint")));
}

void CanvasEditorTest::TearDown()
{
    DerozGame::PopupLayer::openMenu = nullptr;
    DerozGame::CanvasEditorCore::currentCanvas = nullptr;
    DerozGame::CanvasEditorCore::currentEditorState = nullptr;
    DerozGame::CanvasEditorCore::NodeRepaints = nullptr;
}

DerozGame::Node* CanvasEditorTest::AddNode(const char* name, const DerozEngine::Rect rect)
{
    // One input and one output, so tests can take port 0 of either list. The node goes to the end
    // of the canvas's list, and tests index nodes in the order they were added.
    DerozGame::Node* const node = MakeNode(name, 1, 1);
    node->rect = rect;
    canvas->nodes->Add(node);
    return node;
}

void CanvasEditorTest::SetMouseEvent(const EventType type, const Vector2 position, const int button)
{
    Device().eventType = type;
    Device().mousePosition = position;
    Device().button = button;
    // Key and modifiers are cleared so that an earlier key event does not leak into this one. For
    // a key event at a chosen position, call this first and SetKeyEvent second.
    Device().keyCode = DerozEngine::KeyCode::None;
    Device().modifiers = DerozEngine::EventModifiers::None;
}

// Leaves the mouse position and button as they were, and input is filtered by position for keys
// too.
void CanvasEditorTest::SetKeyEvent(const EventType type, const DerozEngine::KeyCode key,
                                   const DerozEngine::EventModifiers modifiers)
{
    Device().eventType = type;
    Device().keyCode = key;
    Device().modifiers = modifiers;
}

void CanvasEditorTest::SetScroll(const Vector2 position, const float deltaY)
{
    SetMouseEvent(EventType::ScrollWheel, position);
    s_MouseDelta = Vector2(0.0f, deltaY);
}

Vector2 CanvasEditorTest::MouseDelta()
{
    return s_MouseDelta;
}

void CanvasEditorTest::Dispatch()
{
    // Both passes see the same event, so one used in the early pass reaches the late pass as Used.
    DerozGame::InputHandlerRegistry::HandleInputEvents(state);
    DerozGame::InputHandlerRegistry::HandleLateInputEvents(state);
}

Vector2 CanvasEditorTest::GuiOf(const Vector2 canvasPoint) const
{
    // The inverse of the editor core's GUI to canvas conversion.
    const DerozEngine::Rect& area = state->canvasRect;
    // Zoom divides, so it counts canvas units per GUI pixel and a larger zoom shows more canvas.
    // At zoom 2 and no pan, canvas point (100, 50) lands at (50 + 400, 25 + 300) = (450, 325).
    return Vector2((canvasPoint.x + state->panOffset.x) / state->zoom + area.get_x() + area.get_width() / 2.0f,
                   (canvasPoint.y + state->panOffset.y) / state->zoom + area.get_y() + area.get_height() / 2.0f);
}

void CanvasEditorTest::ExpectConnectionsTwoSided() const
{
    for (int32_t nodeIndex = 0; nodeIndex < canvas->nodes->get_Count(); ++nodeIndex)
    {
        DerozGame::Node* const node = canvas->nodes->get_Item(nodeIndex);
        for (int32_t index = 0; index < node->inputs->get_Count(); ++index)
        {
            DerozGame::InputPort* const input = node->inputs->get_Item(index);
            if (input->connection == nullptr)
                continue;
            // Counted rather than searched for, so an input listed twice fails as well as one not
            // listed.
            int listed = 0;
            for (int32_t entry = 0; entry < input->connection->connections->get_Count(); ++entry)
                listed += input->connection->connections->get_Item(entry) == input ? 1 : 0;
            EXPECT_EQ(1, listed) << "input of " << Text(node->get_name());
            // Catches an input still fed by a node that has been taken out of the canvas.
            EXPECT_GE(canvas->nodes->IndexOf(input->connection->node), 0);
        }
        for (int32_t index = 0; index < node->outputs->get_Count(); ++index)
        {
            DerozGame::OutputPort* const output = node->outputs->get_Item(index);
            // The way back: an output that still lists an input which was dropped or joined
            // elsewhere fails here. Unconnected ports pass, so tests check the expected connection
            // separately.
            for (int32_t entry = 0; entry < output->connections->get_Count(); ++entry)
                EXPECT_EQ(output, output->connections->get_Item(entry)->connection)
                    << "output of " << Text(node->get_name());
        }
    }
}
