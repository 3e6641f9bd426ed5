/*
 * Runs a node canvas editor as an immediate-mode GUI and, separately, recalculates a canvas and
 * logs its results. Start builds the workspace; after that OnGUI takes the canvas and the editor
 * state from it, draws the canvas and then the side panel, whose controls write back into that
 * state. Both popup menus work through delegates, so a choice arrives in a callback that hands it
 * to the workspace. The calculator does not use the workspace: it works on the canvas assigned to
 * it and picks the nodes to log by their connections.
 */
#include "Game/NodeGraph/RuntimeCanvasEditor.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasStorage.h"
#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/FrameRateCounter.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/PortType.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
using DerozEngine::GUI;
using DerozEngine::GUIContent;
using DerozEngine::GUILayout;
using DerozEngine::Rect;

namespace
{
// Searches only the methods listed on this class and returns the first with the name, so overloads
// cannot be told apart. The result is null when nothing matches.
const ManagedMethod* MethodNamed(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

GUIContent* Content(const char* text, const char* tooltip)
{
    GUIContent* const content = ManagedNew<GUIContent>();
    content->Construct(ManagedText(text), ManagedText(tooltip));
    return content;
}

// Below the control just drawn, 2 pixels in from each side.
Rect AnchorBelowLastRect()
{
    // GetLastRect answers for the control laid out immediately before, so the call must directly
    // follow that control. A button at (10, 40), 180 wide and 20 high, gives (12, 62) with width
    // 176; the height stays 0 because only position and width are used to open a menu.
    const Rect last = DerozEngine::GUILayoutUtility::GetLastRect();
    return Rect(last.get_x() + 2.0f, last.get_yMax() + 2.0f, last.get_width() - 4.0f, 0.0f);
}

bool IsRepaintEvent()
{
    return DerozEngine::Event::get_current()->get_type() == DerozEngine::EventType::Repaint;
}

// A null value becomes the placeholder text, so a port that was never calculated can still be
// logged.
std::string ValueText(System::Object* value)
{
    return value != nullptr ? Utf8Text(value->ToString()) : CanvasCalculator::kNoValueText;
}
} // namespace

void RuntimeCanvasEditor::Construct()
{
    DerozEngine::MonoBehaviour::Construct();
    // The canvas area is given in the window group's coordinates: 900 x 400 at (50, 50) inside
    // 1000 x 500 leaves a border of 50 on each side.
    windowRect = Rect(0.0f, 0.0f, 1000.0f, 500.0f);
    canvasAreaRect = Rect(50.0f, 50.0f, 900.0f, 400.0f);
    saveName = ManagedText("");
}

Rect RuntimeCanvasEditor::ScreenRect()
{
    return Rect(0.0f, 0.0f, static_cast<float>(DerozEngine::Screen::get_width()),
                static_cast<float>(DerozEngine::Screen::get_height()));
}

void RuntimeCanvasEditor::Start()
{
    CanvasEditorCore::CheckInit(false);
    FrameRateCounter::EnsureInstance();
    // OnGUI draws nothing while workspace is null, so this assignment is what turns the editor on.
    workspace = ManagedNew<CanvasWorkspace>();
    workspace->Construct();
    // A canvas assigned to the behaviour is handed over once, here; a later change of the field
    // does not reach the workspace.
    if (DerozEngine::Object::op_Implicit(canvas))
        workspace->SetCanvas(canvas);
}

void RuntimeCanvasEditor::Update()
{
    CanvasEditorCore::RepaintClients();
    FrameRateCounter::Update();
}

// Each pass makes sure of a canvas and of the editor core before drawing, since DrawEditor uses
// both without checking. A failed initialisation shows only the error label.
void RuntimeCanvasEditor::OnGUI()
{
    if (workspace == nullptr)
        return;
    workspace->AssureCanvas();
    CanvasEditorCore::CheckInit(true);
    if (CanvasEditorCore::initiationError)
    {
        GUILayout::Label(ManagedText(kInitErrorText));
        return;
    }
    try
    {
        DrawEditor();
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        // Managed exceptions arrive wrapped in one C++ type, so the class has to be tested at run
        // time. DerozException and its subclasses lead to recovery; anything else is rethrown
        // unchanged.
        System::Exception* const exception = wrapper.GetException();
        if (!ManagedClassIsSubclassOf(exception->GetManagedClass(), DerozEngine::DerozException::s_Class, true))
            throw;
        // The canvas is replaced before the core is set up again, so the next pass does not draw
        // the one that was open when the error came. The error is logged afterwards, with its
        // exception.
        workspace->NewCanvas(nullptr);
        CanvasEditorCore::ReInit(true);
        DerozEngine::Debug::LogError(ManagedText(kRecoveryText));
        DerozEngine::Debug::LogException(exception);
    }
}

// Draws the canvas on the left and the side panel in the strip cut from its right. In the default
// window the canvas area of 900 loses 200, so the canvas covers x 50 to 750 and the panel 750 to
// 950. Begin and End calls must stay paired in reverse order.
void RuntimeCanvasEditor::DrawEditor()
{
    const Rect root = fullScreen ? ScreenRect() : windowRect;
    GUI::BeginGroup(root, GUI::get_skin()->get_box());
    EditorGuiResources::BeginNodeGUI();

    // fullScreen is read twice before SidePanel can toggle it, so both rects agree within a pass
    // and a toggle shows from the next one.
    canvasRect = fullScreen ? ScreenRect() : canvasAreaRect;
    canvasRect.set_width(canvasRect.get_width() - kSidePanelWidth);
    CanvasEditorState* const state = workspace->editorState;
    state->canvasRect = canvasRect;
    CanvasEditorCore::DrawCanvas(workspace->canvas, state);

    // A reference to the rect held by the state, read after DrawCanvas, so the panel follows the
    // width, top and height the state holds at that point.
    const Rect& area = state->canvasRect;
    GUILayout::BeginArea(Rect(canvasRect.get_x() + area.get_width(), area.get_y(), kSidePanelWidth, area.get_height()),
                         GUI::get_skin()->get_box());
    SidePanel();
    GUILayout::EndArea();

    EditorGuiResources::EndNodeGUI();
    GUI::EndGroup();
}

void RuntimeCanvasEditor::SidePanel()
{
    fullScreen = GUILayout::Toggle(fullScreen, ManagedText("Full screen"));
    GUILayout::Label(ManagedText("FPS: " + std::to_string(FrameRateCounter::framesPerSecond)));

    GUILayout::Label(GUIContent::New(ManagedText("Canvas \"" + Utf8Text(workspace->canvas->get_name()) + "\"")),
                     EditorGuiResources::nodeLabelBold);
    if (GUILayout::Button(Content("New canvas", "Starts a new canvas of the chosen type")))
    {
        CanvasContextMenu* menu = CanvasContextMenu::New();
        // The delegate is bound by method name, so the string must equal the name under which
        // RegisterMembers registers the callback. The same holds for the load menu below.
        System::Action<System::Type*>* const chosen =
            static_cast<System::Action<System::Type*>*>(System::Delegate::Create(
                System::Action<System::Type*>::s_Class, this, MethodNamed(s_Class, "OnCanvasTypeChosen")));
        CanvasTypeRegistry::FillCanvasTypeMenu(menu, chosen);
        menu->Open(newMenuAnchor.get_position(), newMenuAnchor.get_width());
    }
    // Layout rects are only real during repaint. The anchor is therefore stored then and used by
    // the click, which comes in a different event.
    if (IsRepaintEvent())
        newMenuAnchor = AnchorBelowLastRect();

    GUILayout::Space(6.0f);
    GUILayout::BeginHorizontal();
    // The field is drawn before the Save button, so a click saves under the text as it stands in
    // this pass.
    saveName = GUILayout::TextField(saveName, DerozEngine::GUILayoutOption::Array({GUILayout::ExpandWidth(true)}));
    if (GUILayout::Button(Content("Save", "Keeps the canvas in the scene under this name"),
                          DerozEngine::GUILayoutOption::Array({GUILayout::ExpandWidth(false)})))
        workspace->SaveSceneCanvas(saveName);
    GUILayout::EndHorizontal();

    if (GUILayout::Button(Content("Load", "Opens a canvas kept in the scene")))
    {
        CanvasContextMenu* const menu = CanvasContextMenu::New();
        MenuDataAction* const load = static_cast<MenuDataAction*>(
            System::Delegate::Create(MenuDataAction::s_Class, this, MethodNamed(s_Class, "OnLoadChosen")));
        System::ArrayOf<System::String*>* const names = CanvasStorage::GetSceneCanvasNames();
        // Each name serves both as the entry's label and as its data, which OnLoadChosen gets
        // back. An empty list opens a menu without entries from this loop.
        for (int32_t index = 0; index < names->Length(); ++index)
            menu->AddEntry(GUIContent::New((*names)[index]), false, load, (*names)[index]);
        menu->Open(loadMenuAnchor.get_position(), loadMenuAnchor.get_width());
    }
    if (IsRepaintEvent())
        loadMenuAnchor = AnchorBelowLastRect();

    GUILayout::Space(6.0f);
    if (GUILayout::Button(Content("Recalculate", "Calculates every node of the canvas again")))
        CanvasEditorCore::RecalculateAll(workspace->canvas);
    if (GUILayout::Button(ManagedText("Re-initialise")))
        CanvasEditorCore::ReInit(true);

    // The slider works on whole numbers, so a fractional knob size loses its fraction on the first
    // pass even if nobody moves the slider: 15.5 becomes 15.
    EditorGuiResources::knobSize = static_cast<float>(RuntimeEditorGui::IntegerSlider(
        Content("Knob size", "The size of the port knobs"), static_cast<int32_t>(EditorGuiResources::knobSize),
        static_cast<int32_t>(kMinKnobSize), static_cast<int32_t>(kMaxKnobSize), nullptr));
    CanvasEditorState* const state = workspace->editorState;
    state->zoom =
        RuntimeEditorGui::SliderField(Content("Zoom", "The canvas zoom"), state->zoom, kMinZoom, kMaxZoom, nullptr);
}

void RuntimeCanvasEditor::OnLoadChosen(System::Object* data)
{
    // Menu data is untyped, so its class is checked before the cast. Null passes the check and
    // reaches the workspace as a null name.
    if (data != nullptr && data->GetManagedClass() != System::String::s_Class)
        ThrowInvalidCastException(data->GetManagedClass(), System::String::s_Class);
    workspace->LoadSceneCanvas(static_cast<System::String*>(data));
}

void RuntimeCanvasEditor::OnCanvasTypeChosen(System::Type* canvasType)
{
    workspace->NewCanvas(canvasType);
}

// --- CanvasCalculator

void CanvasCalculator::RequireCanvas()
{
    // ManagedRaise leaves by exception, so callers can use canvas without a test of their own
    // after this returns.
    if (DerozEngine::Object::op_Implicit(canvas))
        return;
    ManagedRaise(DerozEngine::DerozException::New(
        ManagedText("The canvas calculator on " + QuotedName(get_gameObject()) + " has no canvas assigned")));
}

// The order matters: the log reads the values stored on the ports, which the recalculation fills.
void CanvasCalculator::Recalculate()
{
    RequireCanvas();
    CanvasEditorCore::RecalculateAll(canvas);
    LogOutputValues();
}

// Writes one log line per sink, such as "Output of Sum: Float = 3;". It checks the canvas itself
// because it can also be called without Recalculate, and then logs whatever values the ports hold.
void CanvasCalculator::LogOutputValues()
{
    RequireCanvas();
    NodeList* const sinks = FindSinkNodes();
    for (int32_t nodeIndex = 0; nodeIndex < sinks->get_Count(); ++nodeIndex)
    {
        Node* const node = sinks->get_Item(nodeIndex);
        std::string text = "Output of " + Utf8Text(node->get_name()) + ":";
        if (node->outputs->get_Count() > 0)
        {
            for (int32_t index = 0; index < node->outputs->get_Count(); ++index)
            {
                OutputPort* const output = node->outputs->get_Item(index);
                text += " " + Utf8Text(output->typeId) + " = " + ValueText(output->value) + ";";
            }
        }
        else
        {
            // A sink without outputs has no value of its own, so the line shows what reaches its
            // inputs: the value of the connected output, or the placeholder for an open input.
            for (int32_t index = 0; index < node->inputs->get_Count(); ++index)
            {
                InputPort* const input = node->inputs->get_Item(index);
                System::Object* const value = input->connection != nullptr ? input->connection->value : nullptr;
                text += " " + Utf8Text(input->typeId) + " = " + ValueText(value) + ";";
            }
        }
        DerozEngine::Debug::Log(ManagedText(text));
    }
}

// Builds a new list on each call, in the canvas's node order; it is empty when no node qualifies.
CanvasCalculator::NodeList* CanvasCalculator::FindSourceNodes()
{
    RequireCanvas();
    NodeList* const found = NewEmptyList<Node*>();
    for (int32_t index = 0; index < canvas->nodes->get_Count(); ++index)
    {
        if (IsSourceNode(canvas->nodes->get_Item(index)))
            found->Add(canvas->nodes->get_Item(index));
    }
    return found;
}

CanvasCalculator::NodeList* CanvasCalculator::FindSinkNodes()
{
    RequireCanvas();
    NodeList* const found = NewEmptyList<Node*>();
    for (int32_t index = 0; index < canvas->nodes->get_Count(); ++index)
    {
        if (IsSinkNode(canvas->nodes->get_Item(index)))
            found->Add(canvas->nodes->get_Item(index));
    }
    return found;
}

// One connected input is enough to rule a node out. A node without ports passes because the loop
// finds nothing, and a wholly unconnected node counts as both source and sink.
bool CanvasCalculator::IsSourceNode(Node* node)
{
    if (node->inputs->get_Count() == 0 && node->outputs->get_Count() > 0)
        return true;
    for (int32_t index = 0; index < node->inputs->get_Count(); ++index)
    {
        if (node->inputs->get_Item(index)->connection != nullptr)
            return false;
    }
    return true;
}

bool CanvasCalculator::IsSinkNode(Node* node)
{
    if (node->outputs->get_Count() == 0 && node->inputs->get_Count() > 0)
        return true;
    // An output may feed several inputs, so its connection list is tested for entries, where an
    // input holds a single connection that is tested for null.
    for (int32_t index = 0; index < node->outputs->get_Count(); ++index)
    {
        if (node->outputs->get_Item(index)->connections->get_Count() > 0)
            return false;
    }
    return true;
}

void RuntimeCanvasEditor::RegisterMembers()
{
    using E = RuntimeCanvasEditor;
    ManagedClassBuilder members(RuntimeCanvasEditor::s_Class);
    members.Field(DEROZ_FIELD(E, canvas));
    // The workspace is public but marked as not serialized; Start creates a new one.
    members.Field(DEROZ_FIELD(E, workspace), kFieldAttributePublic | kFieldAttributeNotSerialized);
    DEROZ_FIELDS(members, E, fullScreen, canvasRect, windowRect, canvasAreaRect, saveName, loadMenuAnchor,
                 newMenuAnchor);
    members.Method<&E::Construct>(".ctor");
    members.Method<&E::ScreenRect>("ScreenRect", kStaticMethod);
    // OnLoadChosen and OnCanvasTypeChosen must stay in this list, because the side panel finds
    // them by name among the class's methods.
    DEROZ_METHODS(members, E, Start, Update, OnGUI, OnLoadChosen, OnCanvasTypeChosen);
}

void CanvasCalculator::RegisterMembers()
{
    using C = CanvasCalculator;
    ManagedClassBuilder members(CanvasCalculator::s_Class);
    members.Field(DEROZ_FIELD(C, canvas));
    DEROZ_METHODS(members, C, RequireCanvas, Recalculate, LogOutputValues, FindSourceNodes, FindSinkNodes);
    // The two node tests take the node as an argument and use no instance, hence the static flag.
    DEROZ_METHODS_FLAGGED(members, C, kStaticMethod, IsSourceNode, IsSinkNode);
}
} // namespace DerozGame
