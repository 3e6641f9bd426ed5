#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
template <class A, class R>
class Func;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System
namespace DerozEngine
{
class GameObject;
class ScriptableObject;
} // namespace DerozEngine

namespace DerozGame
{
class CanvasEditorState;
class CanvasSceneHolder;
class GraphCanvas;

// Canvases kept in the running scene, loaded from asset files, and turned
// into working copies that share nothing with their source. Main thread only.
class CanvasStorage final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using ScriptableObjectList = System::Collections::Generic::List<DerozEngine::ScriptableObject*>;

    // The name of the scene's save object.
    static constexpr const char* kSaveObjectName = "NodeGraphCanvasStorage";

    // Found once by name, else created; its hide flags cleared.
    static DerozEngine::GameObject* GetSaveObject();
    // The names of the canvases the save object's holders keep, in component
    // order.
    static System::ArrayOf<System::String*>* GetSceneCanvasNames();
    // The first holder whose canvas has the name, else null.
    static CanvasSceneHolder* FindSceneHolder(System::String* name);
    // Keeps the canvas in the scene under the name: a canvas not yet in the
    // scene is replaced by a working copy first. The save object's holder of
    // the canvas (or of the name) is reused, else one is added. An empty name
    // is logged and ignored.
    static void SaveSceneCanvas(System::String* name, GraphCanvas*& canvas);
    // The scene's canvas of the name itself, not a copy; null when none (an
    // empty name is logged).
    static GraphCanvas* LoadSceneCanvas(System::String* name);
    // The canvas asset at the path; a missing or unloadable file raises
    // DerozException.
    static GraphCanvas* LoadCanvas(System::String* path);
    // Canvas files cannot be written at run time: always raises.
    [[noreturn]] static void SaveCanvasFile();
    // Refills every node's inputs and outputs from its ports, in order.
    static void RebuildPortLists(GraphCanvas* canvas);
    static GraphCanvas* CreateWorkingCopy(GraphCanvas* canvas, bool copyEditorStates);
    // Copies of the states, stored in the copied canvas; a null array gives
    // a new empty one, not stored.
    static System::ArrayOf<CanvasEditorState*>* CopyEditorStates(System::ArrayOf<CanvasEditorState*>* states,
                                                                 GraphCanvas* canvasCopy);
    // The canvas's state for the view name: the one of that name, else the
    // first (renamed), else a new one.
    static CanvasEditorState* GetEditorState(GraphCanvas* canvas, System::String* name);
    // Appends the objects and their copies to the paired lists.
    static void AddClones(ScriptableObjectList* sources, ScriptableObjectList* copies,
                          System::ArrayOf<DerozEngine::ScriptableObject*>* objects);

    static inline DerozEngine::GameObject* s_SaveObject = nullptr;
};

// The copy lookup a working copy hands to nodes and ports: an object's copy
// through the paired lists.
class WorkingCopyMap final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    DerozEngine::ScriptableObject* Map(DerozEngine::ScriptableObject* source);
    // A Func delegate over Map.
    System::Func<DerozEngine::ScriptableObject*, DerozEngine::ScriptableObject*>* AsFunction();

    CanvasStorage::ScriptableObjectList* sources;
    CanvasStorage::ScriptableObjectList* copies;
};
} // namespace DerozGame
