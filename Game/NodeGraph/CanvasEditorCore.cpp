/*
 * Drives the node graph editor: set-up, drawing, hit tests and calculation, with its state held in
 * static fields. CheckInit runs the set-up steps on demand, and an error flag stops further
 * attempts until ReInit. DrawCanvas leads to DrawSubCanvas, which makes its canvas and state
 * current, handles input, draws inside a zoomed region and puts the former pair back. The short
 * overloads of NodeAtPosition and ScreenToCanvasSpace rely on that current state. Calculation
 * fills a work list with starting nodes and then follows output connections until a pass makes no
 * progress.
 */
#include "Game/NodeGraph/CanvasEditorCore.h"

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/InputHandlerRegistry.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/PortType.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
using DerozEngine::EventType;
using DerozEngine::Vector2;

namespace
{
System::String* ResourcePath()
{
    // Filled on first use; a path already stored in the public static field is kept.
    if (CanvasEditorCore::resourcePath == nullptr)
        CanvasEditorCore::resourcePath = System::String::NewUtf8(CanvasEditorCore::kResourcePath);
    return CanvasEditorCore::resourcePath;
}
} // namespace

void CanvasEditorCore::CheckInit(const bool withGui)
{
    // After a failed GUI set-up this returns at once on each call, so the failing step is not
    // repeated every time a canvas is drawn.
    if (initiationError)
        return;
    if (!initiated)
        Setup();
    if (withGui && !initiatedGUI)
        InitGUI();
}

// The flags are cleared before Setup; with the error flag still set, later CheckInit calls would
// do nothing.
void CanvasEditorCore::ReInit(const bool withGui)
{
    initiatedGUI = false;
    initiated = false;
    initiationError = false;
    Setup();
    if (withGui)
        InitGUI();
}

// The resource folder is set before the registries are filled, and the event receivers are set up
// before the start-up event is raised so that they can hear it. The initiated flag is set last, so
// code called from these steps still finds it false.
void CanvasEditorCore::Setup()
{
    NodeGraphUtility::SetResourceFolder(ManagedText(Utf8Text(ResourcePath()) + kResourceFolder));
    PortTypeRegistry::FetchPortTypes();
    NodeTypeRegistry::FetchNodeTypes();
    CanvasTypeRegistry::FetchCanvasTypes();
    GraphEvents::SetupReceivers();
    GraphEvents::RaiseEditorStartUp();
    InputHandlerRegistry::SetupInput();
    initiated = true;
}

void CanvasEditorCore::InitGUI()
{
    if (!initiated)
        Setup();
    initiatedGUI = false;
    ScaledGuiRegions::EnsureBound();
    // A failure here also blocks StartCalculation, which tests the same error flag, even though
    // the part without GUI is set up.
    if (EditorGuiResources::Init())
        initiatedGUI = true;
    else
        initiationError = true;
}

void CanvasEditorCore::RepaintClients()
{
    if (ClientRepaints != nullptr)
        ClientRepaints->Invoke();
}

void CanvasEditorCore::RepaintNodes()
{
    if (NodeRepaints != nullptr)
        NodeRepaints->Invoke();
}

void CanvasEditorCore::DrawCanvas(GraphCanvas* canvas, CanvasEditorState* state)
{
    // Tested before CheckInit, so a state that is not drawing does not start the set-up.
    // DrawSubCanvas repeats the test because it can be called directly.
    if (!state->drawing)
        return;
    CheckInit(true);
    DrawSubCanvas(canvas, state);
}

void CanvasEditorCore::DrawSubCanvas(GraphCanvas* canvas, CanvasEditorState* state)
{
    if (!state->drawing)
        return;
    // The former canvas and state are kept so that a canvas drawn inside another one hands the
    // current values back to the outer drawing.
    GraphCanvas* const previousCanvas = currentCanvas;
    CanvasEditorState* const previousState = currentEditorState;
    currentCanvas = canvas;
    currentEditorState = state;

    DerozEngine::Event* const event = DerozEngine::Event::get_current();
    if (event->get_type() == EventType::Repaint)
        DrawBackground(state);
    // Early input runs while the ignore list left by earlier events is still in place. A fresh
    // list then replaces it, except during Layout.
    InputHandlerRegistry::HandleInputEvents(state);
    if (event->get_type() != EventType::Layout)
        state->ignoreInputRects = NewEmptyList<DerozEngine::Rect>();

    // The zoom region gets a copy, so canvasRect stays as it is. The pivot is half the size, and
    // the returned adjustment is added where positions are worked out by hand below. EndZoom has
    // to close the region.
    DerozEngine::Rect zoomRect = state->canvasRect;
    const Vector2 pivot = state->canvasRect.get_size() * 0.5f;
    state->zoomPanAdjust = ScaledGuiRegions::BeginZoom(zoomRect, pivot, state->zoom);

    if (state->drawNavigationLine)
    {
        const Vector2 from = state->selectedNode != nullptr ? state->selectedNode->rect.get_center() : state->panOffset;
        RuntimeEditorGui::DrawStraightLine(from + state->zoomPanAdjust, event->get_mousePosition(),
                                           DerozEngine::Color::get_green(), nullptr, kNavigationLineWidth);
        // The line ends at the mouse, so nodes are asked to repaint for it to follow.
        RepaintNodes();
    }
    if (state->connectingOutput != nullptr)
    {
        OutputPort* const output = state->connectingOutput;
        const Vector2 start = output->GetGuiRect().get_center();
        const Vector2 startDirection = output->GetDirection();
        const Vector2 end = event->get_mousePosition();
        // The loose end has no port to give a direction, so one is worked out from the two points
        // and the start direction.
        const Vector2 endDirection = EditorGuiResources::GetSecondConnectionVector(start, end, startDirection);
        EditorGuiResources::DrawConnection(start, startDirection, end, endDirection, output->GetTypeInfo()->color);
        RepaintNodes();
    }

    System::Collections::Generic::List<Node*>* const nodes = canvas->nodes;
    // Moves the selected node to the end, where it is drawn last and found first by
    // NodeAtPosition: A, B, C with A selected becomes B, C, A. This happens only in Layout because
    // immediate-mode controls must keep the same order in the events that follow. The IndexOf test
    // keeps a selected node of another canvas from being added to this one.
    if (event->get_type() == EventType::Layout && state->selectedNode != nullptr &&
        nodes->IndexOf(state->selectedNode) >= 0)
    {
        nodes->Remove(state->selectedNode);
        nodes->Add(state->selectedNode);
    }
    // Connections first, so that nodes cover the curves.
    for (int32_t index = 0; index < nodes->get_Count(); ++index)
        nodes->get_Item(index)->DrawConnections();
    for (int32_t index = 0; index < nodes->get_Count(); ++index)
    {
        Node* const node = nodes->get_Item(index);
        // Nodes are drawn for each event, since their controls also need layout and input; the
        // knobs are needed only for painting.
        node->DrawNode();
        if (event->get_type() == EventType::Repaint)
            node->DrawKnobs();
    }

    // Closed before the late handlers run, so they work in the GUI space outside the zoom.
    ScaledGuiRegions::EndZoom();
    InputHandlerRegistry::HandleLateInputEvents(state);

    currentCanvas = previousCanvas;
    currentEditorState = previousState;
}

// Tiles the background so that it moves with the canvas. With an 800 by 600 area, a 100 by 100
// tile, zoom 2 and no pan, the coordinates start at (-8, -6) and span 16 by 12, which puts the
// canvas origin at the centre. Texture y runs upwards and GUI y downwards, so the y start is
// measured from the area's lower edge.
void CanvasEditorCore::DrawBackground(CanvasEditorState* state)
{
    DerozEngine::Texture2D* const tile = EditorGuiResources::background;
    if (tile == nullptr)
        return;
    const DerozEngine::Rect& area = state->canvasRect;
    const float width = static_cast<float>(tile->get_width());
    const float height = static_cast<float>(tile->get_height());
    const float zoom = state->zoom;
    const Vector2 offset = area.get_size() * 0.5f + state->panOffset * (1.0f / zoom);
    const DerozEngine::Rect texCoords(-offset.x * zoom / width, (offset.y - area.get_height()) * zoom / height,
                                      area.get_width() * zoom / width, area.get_height() * zoom / height);
    DerozEngine::GUI::DrawTextureWithTexCoords(area, tile, texCoords);
}

Node* CanvasEditorCore::NodeAtPosition(const DerozEngine::Vector2 canvasPosition)
{
    Port* port = nullptr;
    return NodeAtPosition(currentEditorState, port, canvasPosition);
}

Node* CanvasEditorCore::NodeAtPosition(const DerozEngine::Vector2 canvasPosition, Port*& port)
{
    return NodeAtPosition(currentEditorState, port, canvasPosition);
}

// Searches from the end of the list, so the node drawn on top wins where nodes overlap. The port
// is reset first and stays null when the body is hit, when nothing is hit or when input is to be
// ignored here.
Node* CanvasEditorCore::NodeAtPosition(CanvasEditorState* state, Port*& port, const DerozEngine::Vector2 canvasPosition)
{
    port = nullptr;
    if (InputHandlerRegistry::ShouldIgnoreInput(state))
        return nullptr;
    System::Collections::Generic::List<Node*>* const nodes = state->canvas->nodes;
    for (int32_t index = nodes->get_Count() - 1; index >= 0; --index)
    {
        Node* const node = nodes->get_Item(index);
        if (node->rect.Contains(canvasPosition))
            return node;
        // Reached only when the point is outside the body, so it finds ports that stick out of the
        // node.
        for (int32_t portIndex = 0; portIndex < node->ports->get_Count(); ++portIndex)
        {
            Port* const candidate = node->ports->get_Item(portIndex);
            if (candidate->GetCanvasRect().Contains(canvasPosition))
            {
                port = candidate;
                return node;
            }
        }
    }
    return nullptr;
}

DerozEngine::Vector2 CanvasEditorCore::ScreenToCanvasSpace(const DerozEngine::Vector2 guiPosition)
{
    return ScreenToCanvasSpace(currentEditorState, guiPosition);
}

// Measures from the centre of the canvas area, scales by the zoom and takes off the pan. In an 800
// by 600 area at (0, 0) with zoom 2 and pan (50, 0), the point (425, 300) is 25 right of the
// centre and gives 25 * 2 - 50 = 0, the canvas origin.
DerozEngine::Vector2 CanvasEditorCore::ScreenToCanvasSpace(CanvasEditorState* state,
                                                           const DerozEngine::Vector2 guiPosition)
{
    const DerozEngine::Rect& area = state->canvasRect;
    const DerozEngine::Vector2 fromCentre(guiPosition.x - area.get_x() - area.get_width() / 2.0f,
                                          guiPosition.y - area.get_y() - area.get_height() / 2.0f);
    return DerozEngine::Vector2(fromCentre.x * state->zoom - state->panOffset.x,
                                fromCentre.y * state->zoom - state->panOffset.y);
}

// Only root nodes start the work; others are reached through the output connections of nodes
// already calculated.
void CanvasEditorCore::RecalculateAll(GraphCanvas* canvas)
{
    workList = NewEmptyList<Node*>();
    for (int32_t index = 0; index < canvas->nodes->get_Count(); ++index)
    {
        Node* const node = canvas->nodes->get_Item(index);
        if (!node->IsRootNode())
            continue;
        node->ClearCalculation();
        workList->Add(node);
    }
    StartCalculation();
}

void CanvasEditorCore::RecalculateFrom(Node* node)
{
    // Without this, a node calculated earlier would be turned away at the first test of
    // ContinueCalculation.
    node->ClearCalculation();
    workList = NewEmptyList<Node*>();
    workList->Add(node);
    StartCalculation();
}

// Repeats passes over the list until one calculates nothing. If roots A and B both feed C, A runs
// first and C is added to wait for B; the next pass runs B, which then reaches C; a last pass
// finds the list empty and ends the loop.
void CanvasEditorCore::StartCalculation()
{
    CheckInit(false);
    if (initiationError || workList == nullptr || workList->get_Count() == 0)
        return;
    calculationCount = 0;
    bool progressed = true;
    while (progressed)
    {
        progressed = false;
        // The list shrinks while a pass runs: a pass can skip entries, the
        // next one sees them.
        for (int32_t index = 0; index < workList->get_Count(); ++index)
        {
            if (ContinueCalculation(workList->get_Item(index)))
                progressed = true;
        }
    }
}

// True only when this call calculated the node. A node not yet ready goes on the work list and
// gives false, and a later pass tries it again.
bool CanvasEditorCore::ContinueCalculation(Node* node)
{
    if (node->calculated)
        return false;
    // A node in a loop may run before its sources, since it would otherwise wait for its own
    // result. A false from Calculate also sends the node to the waiting branch.
    if ((node->SourcesCalculated() || node->IsInLoop()) && node->Calculate())
    {
        // Marked before the outputs are followed, so a loop that leads back here stops at the
        // first test.
        node->calculated = true;
        ++calculationCount;
        workList->Remove(node);
        // The node itself can stop the spread to its outputs, and so does the limit. The count
        // covers a whole StartCalculation, not one pass.
        if (node->ContinueCalculation() && calculationCount < kCalculationLimit)
        {
            for (int32_t outputIndex = 0; outputIndex < node->outputs->get_Count(); ++outputIndex)
            {
                OutputPort* const output = node->outputs->get_Item(outputIndex);
                if (output->blocksCalculation)
                    continue;
                for (int32_t index = 0; index < output->connections->get_Count(); ++index)
                    ContinueCalculation(output->connections->get_Item(index)->node);
            }
        }
        if (calculationCount >= kCalculationLimit)
            LogNodeGraphError("Graph calculation stopped after 1000 nodes: the graph may loop without end");
        return true;
    }
    // Keeps a waiting node on the list once, however many sources lead to it.
    if (workList->IndexOf(node) < 0)
        workList->Add(node);
    return false;
}

// Binds static fields by address to their managed names, so name, address and type must stay
// matched in each entry. No methods are registered here.
void CanvasEditorCore::RegisterMembers()
{
    using Core = CanvasEditorCore;
    ManagedClassBuilder(CanvasEditorCore::s_Class)
        .StaticField("resourcePath", &Core::resourcePath, TypeOf<System::String*>(), kPublicStaticField)
        .StaticField("currentCanvas", &Core::currentCanvas, TypeOf<GraphCanvas*>(), kPublicStaticField)
        .StaticField("currentEditorState", &Core::currentEditorState, TypeOf<CanvasEditorState*>(), kPublicStaticField)
        .StaticField("ClientRepaints", &Core::ClientRepaints, TypeOf<System::Action<>*>(), kPublicStaticField)
        .StaticField("NodeRepaints", &Core::NodeRepaints, TypeOf<System::Action<>*>(), kPublicStaticField)
        .StaticField("initiated", &Core::initiated, TypeOf<bool>(), kPublicStaticField)
        .StaticField("initiatedGUI", &Core::initiatedGUI, TypeOf<bool>(), kPublicStaticField)
        .StaticField("initiationError", &Core::initiationError, TypeOf<bool>(), kPublicStaticField)
        .StaticField("workList", &Core::workList, TypeOf<System::Collections::Generic::List<Node*>*>(),
                     kPublicStaticField)
        .StaticField("calculationCount", &Core::calculationCount, TypeOf<int32_t>(), kPublicStaticField);
}
} // namespace DerozGame
