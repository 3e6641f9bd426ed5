/*
 * Keeps the edited canvas, the view state that shows it and its path in step while canvases are
 * created, loaded and saved to the scene. Each method that assigns the canvas also renews
 * editorState, because a state belongs to one canvas. Successful loads finish in TakeLoadedCanvas,
 * while an absent scene canvas or file falls back to NewCanvas. CanvasStorage does the lookup and
 * copying, and CanvasEditorCore the recalculating and repainting.
 */
#include "Game/NodeGraph/CanvasWorkspace.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasStorage.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemIO.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
namespace
{
System::String* MainViewName()
{
    return System::String::NewUtf8(CanvasWorkspace::kMainViewName);
}

// Storing this one-element array as a canvas's editorStates drops every other view the canvas had.
System::ArrayOf<CanvasEditorState*>* OnlyState(CanvasEditorState* state)
{
    System::ArrayOf<CanvasEditorState*>* const states =
        System::ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, 1));
    (*states)[0] = state;
    return states;
}
} // namespace

void CanvasWorkspace::Construct()
{
    currentPath = System::String::NewUtf8("");
}

void CanvasWorkspace::Construct(GraphCanvas* newCanvas)
{
    Construct();
    SetCanvas(newCanvas);
}

void CanvasWorkspace::SetCanvas(GraphCanvas* newCanvas)
{
    canvas = newCanvas;
    editorState = CanvasStorage::GetEditorState(canvas, MainViewName());
    CanvasEditorCore::RepaintNodes();
}

void CanvasWorkspace::AssureCanvas()
{
    // NewCanvas also creates a state, so the second check matters only for a canvas that was
    // already there without one.
    if (canvas == nullptr)
        NewCanvas(nullptr);
    if (editorState == nullptr)
        NewEditorState();
}

void CanvasWorkspace::NewCanvas(System::Type* canvasType)
{
    System::Type* const canvasBase = ManagedClassGetSystemType(GraphCanvas::s_Class);
    // IsSubclassOf is false for GraphCanvas itself, which therefore takes the else branch and
    // still gets a plain GraphCanvas.
    if (canvasType != nullptr && canvasType->IsSubclassOf(canvasBase))
        canvas = static_cast<GraphCanvas*>(DerozEngine::ScriptableObject::CreateInstance(canvasType));
    else
        canvas = DerozEngine::ScriptableObject::CreateInstance<GraphCanvas>();
    // A canvas whose GetCanvasName gives "Example" is named "New Example".
    canvas->set_name(ManagedText(std::string(kNewCanvasPrefix) + Utf8Text(canvas->GetCanvasName())));
    // Has to follow the canvas assignment, since the new state is linked to the current canvas and
    // written into its editorStates.
    NewEditorState();
    currentPath = System::String::NewUtf8("");
}

void CanvasWorkspace::NewEditorState()
{
    editorState = DerozEngine::ScriptableObject::CreateInstance<CanvasEditorState>();
    editorState->canvas = canvas;
    editorState->set_name(MainViewName());
    canvas->editorStates = OnlyState(editorState);
}

void CanvasWorkspace::SaveSceneCanvas(System::String* name)
{
    // Reduced to the main view before saving, so that a working copy made by the save starts from
    // this single state.
    canvas->editorStates = OnlyState(editorState);
    CanvasStorage::SaveSceneCanvas(name, canvas);
    // The save takes canvas by reference and may have replaced it with a working copy; the old
    // editorState would then still belong to the source canvas, so it is fetched again.
    editorState = CanvasStorage::GetEditorState(canvas, MainViewName());
    CanvasEditorCore::RepaintNodes();
}

void CanvasWorkspace::TakeLoadedCanvas(System::String* path)
{
    // Expects canvas to be assigned and not null. Values are recalculated before the repaint so
    // that the nodes are drawn with current results.
    editorState = CanvasStorage::GetEditorState(canvas, MainViewName());
    currentPath = path;
    CanvasEditorCore::RecalculateAll(canvas);
    CanvasEditorCore::RepaintNodes();
}

void CanvasWorkspace::LoadSceneCanvas(System::String* name)
{
    canvas = CanvasStorage::LoadSceneCanvas(name);
    if (canvas == nullptr)
    {
        NewCanvas(nullptr);
        return;
    }
    // For a scene canvas, currentPath holds its scene name, not a file path.
    TakeLoadedCanvas(name);
}

void CanvasWorkspace::LoadCanvas(System::String* path)
{
    // Checked first because the storage call raises for a missing file. If an existing file fails
    // to load, it raises before the assignment, so the previous canvas, state and path stay.
    if (!System::IO::File::Exists(path))
    {
        NewCanvas(nullptr);
        return;
    }
    canvas = CanvasStorage::LoadCanvas(path);
    TakeLoadedCanvas(path);
}

void CanvasWorkspace::SaveCanvas()
{
    CanvasStorage::SaveCanvasFile();
}

void CanvasWorkspace::SaveCanvas(System::String* path)
{
    // Logged before the call that raises, so the message records the attempt and not a written
    // file.
    DerozEngine::Debug::Log(ManagedText("Saving canvas to '" + Utf8Text(path) + "'"));
    SaveCanvas();
}

System::String* CanvasWorkspace::GetCachePath()
{
    // No separator is added, so the folder must end with one: "Cache/" gives
    // "Cache/LastSession.asset". A null folder gives the bare file name.
    const std::string folder = cacheFolder != nullptr ? Utf8Text(cacheFolder) : std::string();
    return ManagedText(folder + kCacheFileName);
}

void CanvasWorkspace::RegisterMembers()
{
    ManagedClassBuilder members(CanvasWorkspace::s_Class);
    DEROZ_FIELDS(members, CanvasWorkspace, canvas, editorState, cacheFolder, unusedFlag, currentPath);
    // Both overloads are registered as ".ctor"; the casts pick which Construct each entry refers
    // to.
    members.Method<static_cast<void (CanvasWorkspace::*)()>(&CanvasWorkspace::Construct)>(".ctor");
    members.Method<static_cast<void (CanvasWorkspace::*)(GraphCanvas*)>(&CanvasWorkspace::Construct)>(".ctor");
}
} // namespace DerozGame
