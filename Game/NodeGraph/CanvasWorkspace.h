#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
class Type;
} // namespace System

namespace DerozGame
{
class CanvasEditorState;
class GraphCanvas;

// The canvas the run-time editor works on and the editor state it is shown
// through, with the operations that replace them. Never destroys a canvas
// it drops.
class CanvasWorkspace final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The main view's name, the same for every workspace.
    static constexpr const char* kMainViewName = "MainEditorState";
    static constexpr const char* kNewCanvasPrefix = "New ";
    static constexpr const char* kCacheFileName = "LastSession.asset";

    void Construct();
    void Construct(GraphCanvas* canvas);

    void SetCanvas(GraphCanvas* newCanvas);
    // A default canvas with one state when there is none.
    void AssureCanvas();
    // A canvas of the type when it derives from GraphCanvas, else a plain one.
    void NewCanvas(System::Type* canvasType);
    void NewEditorState();
    // Keeps the canvas (a working copy of it when it was not a scene
    // canvas) in the scene with only the main view.
    void SaveSceneCanvas(System::String* name);
    // A name without a saved canvas gives a new default canvas.
    void LoadSceneCanvas(System::String* name);
    // A missing file gives a new default canvas; an unloadable one raises.
    void LoadCanvas(System::String* path);
    // Canvas files cannot be written at run time: both forms raise
    // NotImplementedException and leave the canvas's views as they were.
    [[noreturn]] void SaveCanvas();
    [[noreturn]] void SaveCanvas(System::String* path);
    System::String* GetCachePath();

    GraphCanvas* canvas;
    CanvasEditorState* editorState;
    System::String* cacheFolder;
    bool unusedFlag; // kept for the layout; nothing reads it
    System::String* currentPath;

private:
    // Views the main state after a load, recalculates, repaints.
    void TakeLoadedCanvas(System::String* path);
};
} // namespace DerozGame
