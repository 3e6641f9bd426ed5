/*
 * Keeps canvases in the scene, loads them from the scene or a file, and makes working copies with
 * nodes and ports of their own. Scene canvases hang on holder components of one save object, which
 * is found or created on demand. A working copy takes two passes: the first clones nodes, ports
 * and the objects they own into paired lists of sources and copies, and the second replaces the
 * references by looking them up in those lists. Editor states follow last, because their selection
 * goes through the same lists.
 */
#include "Game/NodeGraph/CanvasStorage.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasSceneHolder.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemIO.h"

namespace DerozGame
{
namespace
{
using DerozEngine::ScriptableObject;
using System::ArrayOf;
using System::String;

bool IsNullOrEmpty(String* text)
{
    return text == nullptr || text->GetLength() == 0;
}

// Two null texts count as the same, while a null and a real text do not.
bool SameText(String* first, String* second)
{
    return first == second || (first != nullptr && first->Equals(second));
}

// An engine object can be destroyed while references to it are still non-null, so the engine's own
// conversion is asked instead of comparing with null.
bool Alive(DerozEngine::Object* object)
{
    return DerozEngine::Object::op_Implicit(object);
}

// Asks through GetSaveObject, so even a plain lookup creates the save object when the scene has
// none. The cast relies on the components all being of the requested holder type.
ArrayOf<CanvasSceneHolder*>* SceneHolders()
{
    System::ArrayOf<DerozEngine::Component*>* const components =
        CanvasStorage::GetSaveObject()->GetComponents(ManagedClassGetSystemType(CanvasSceneHolder::s_Class));
    return reinterpret_cast<ArrayOf<CanvasSceneHolder*>*>(components);
}
} // namespace

ScriptableObject* WorkingCopyMap::Map(ScriptableObject* source)
{
    return NodeGraphUtility::GetClone(sources, copies, source, ScriptableObject::s_Class);
}

// Binds Map to this instance as a delegate, so that nodes and ports can exchange their own
// references in CopyScriptableObjects without knowing the two lists.
ScriptableObjectMap* WorkingCopyMap::AsFunction()
{
    const ManagedMethod* method = nullptr;
    for (const ManagedMethod* const candidate : s_Class->methods)
    {
        if (candidate->name == "Map")
            method = candidate;
    }
    return static_cast<ScriptableObjectMap*>(System::Delegate::Create(ScriptableObjectMap::s_Class, this, method));
}

// Tries the cached object, then a search by name, then creates one. The cache is static and can
// outlast the object it points to, hence the test before it is returned.
DerozEngine::GameObject* CanvasStorage::GetSaveObject()
{
    if (Alive(s_SaveObject))
        return s_SaveObject;
    String* const name = String::NewUtf8(kSaveObjectName);
    s_SaveObject = DerozEngine::GameObject::Find(name);
    if (!Alive(s_SaveObject))
        s_SaveObject = DerozEngine::GameObject::New(name);
    // Clears any hide flags on an object just found or created; a cached one is returned above
    // without passing here.
    s_SaveObject->set_hideFlags(static_cast<DerozEngine::HideFlags>(0));
    return s_SaveObject;
}

// Without holders the result is an empty array, not null. The names follow the order of the
// components.
ArrayOf<String*>* CanvasStorage::GetSceneCanvasNames()
{
    ArrayOf<CanvasSceneHolder*>* const holders = SceneHolders();
    const int32_t count = holders != nullptr ? holders->Length() : 0;
    ArrayOf<String*>* const names = ArrayOf<String*>::From(System::Array::New(String::s_Class, count));
    for (int32_t index = 0; index < count; ++index)
        (*names)[index] = (*holders)[index]->canvas->get_name();
    return names;
}

CanvasSceneHolder* CanvasStorage::FindSceneHolder(String* name)
{
    ArrayOf<CanvasSceneHolder*>* const holders = SceneHolders();
    const int32_t count = holders != nullptr ? holders->Length() : 0;
    for (int32_t index = 0; index < count; ++index)
    {
        CanvasSceneHolder* const holder = (*holders)[index];
        if (SameText(holder->canvas->get_name(), name))
            return holder;
    }
    return nullptr;
}

// canvas is passed in and out. One that does not yet live in the scene is replaced by a working
// copy, and the caller must go on with that copy, as later changes to the original do not reach
// the scene.
void CanvasStorage::SaveSceneCanvas(String* name, GraphCanvas*& canvas)
{
    if (IsNullOrEmpty(name))
    {
        LogNodeGraphError("A canvas cannot be kept in the scene without a name");
        return;
    }
    // A canvas already in the scene is kept as the same object, so saving it again finds its
    // holder by reference below.
    if (canvas->livesInScene)
        canvas->Validate();
    else
        canvas = CreateWorkingCopy(canvas, true);
    canvas->livesInScene = true;
    canvas->set_name(name);

    // The holder that keeps it: the one already referencing it, else the
    // one of the name, else a new one.
    CanvasSceneHolder* holder = nullptr;
    // Searching by reference first lets a canvas saved under a new name keep its holder: one
    // stored as A and now saved as B is renamed in place, with no second holder added.
    ArrayOf<CanvasSceneHolder*>* const holders = SceneHolders();
    for (int32_t index = 0; holders != nullptr && index < holders->Length() && holder == nullptr; ++index)
    {
        if ((*holders)[index]->canvas == canvas)
            holder = (*holders)[index];
    }
    // A holder found by name is reused, and the canvas it held before is replaced.
    if (holder == nullptr)
        holder = FindSceneHolder(name);
    if (holder == nullptr)
        holder = static_cast<CanvasSceneHolder*>(
            GetSaveObject()->AddComponent(ManagedClassGetSystemType(CanvasSceneHolder::s_Class)));
    // A new holder must get its canvas before the next lookup, since the name searches read
    // holder->canvas without testing it.
    holder->canvas = canvas;
}

GraphCanvas* CanvasStorage::LoadSceneCanvas(String* name)
{
    if (IsNullOrEmpty(name))
    {
        LogNodeGraphError("A scene canvas cannot be loaded without a name");
        return nullptr;
    }
    CanvasSceneHolder* const holder = FindSceneHolder(name);
    if (holder == nullptr)
        return nullptr;
    // Marks the canvas so that a later SaveSceneCanvas keeps it instead of copying it. The held
    // canvas itself is returned, so edits to it act on the one in the scene.
    holder->canvas->livesInScene = true;
    return holder->canvas;
}

// A missing file and a file that is not a canvas both raise an exception, unlike LoadSceneCanvas,
// which returns null. The load event comes after both checks, so its receivers get a loaded
// canvas.
GraphCanvas* CanvasStorage::LoadCanvas(String* path)
{
    if (!System::IO::File::Exists(path))
    {
        ManagedRaise(
            DerozEngine::DerozException::New(ManagedText("The canvas file '" + Utf8Text(path) + "' does not exist")));
    }
    GraphCanvas* const canvas = NodeGraphUtility::LoadResource<GraphCanvas>(path);
    if (canvas == nullptr)
    {
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("The canvas file '" + Utf8Text(path) + "' could not be loaded as a canvas")));
    }
    GraphEvents::RaiseLoadCanvas(canvas);
    return canvas;
}

void CanvasStorage::SaveCanvasFile()
{
    ThrowNotImplementedException("Canvas files cannot be written at run time");
}

// Derives inputs and outputs afresh from ports, keeping its order: an input A, an output B and an
// input C give inputs A, C and outputs B. Null ports are skipped but keep their place in ports,
// and a port of neither kind stays in ports only.
void CanvasStorage::RebuildPortLists(GraphCanvas* canvas)
{
    for (int32_t n = 0; n < canvas->nodes->get_Count(); ++n)
    {
        Node* const node = canvas->nodes->get_Item(n);
        node->inputs = NewEmptyList<InputPort*>();
        node->outputs = NewEmptyList<OutputPort*>();
        for (int32_t p = 0; p < node->ports->get_Count(); ++p)
        {
            Port* const port = node->ports->get_Item(p);
            if (port == nullptr)
                continue;
            if (ManagedClassIsSubclassOf(port->GetManagedClass(), InputPort::s_Class, false))
                node->inputs->Add(static_cast<InputPort*>(port));
            else if (ManagedClassIsSubclassOf(port->GetManagedClass(), OutputPort::s_Class, false))
                node->outputs->Add(static_cast<OutputPort*>(port));
        }
    }
}

// An object and its clone are added together, so both have the same index in the two lists. A null
// array adds nothing.
void CanvasStorage::AddClones(ScriptableObjectList* sources, ScriptableObjectList* copies,
                              ArrayOf<ScriptableObject*>* objects)
{
    for (int32_t index = 0; objects != nullptr && index < objects->Length(); ++index)
    {
        sources->Add((*objects)[index]);
        copies->Add(NodeGraphUtility::CreateNamed((*objects)[index]));
    }
}

GraphCanvas* CanvasStorage::CreateWorkingCopy(GraphCanvas* canvas, const bool copyEditorStates)
{
    // Validate here and CheckPortMigration below act on the source itself, so making a copy can
    // also change the canvas it is made from.
    canvas->Validate();
    // Only the canvas object is new at this point. Its node list still names the source's nodes
    // until the second pass replaces them.
    GraphCanvas* const copy = NodeGraphUtility::CreateNamed(canvas);
    WorkingCopyMap* const map = ManagedNew<WorkingCopyMap>();
    map->sources = NewEmptyList<ScriptableObject*>();
    map->copies = NewEmptyList<ScriptableObject*>();

    for (int32_t n = 0; n < copy->nodes->get_Count(); ++n)
    {
        Node* const source = copy->nodes->get_Item(n);
        // Has to come before the node is cloned, so that the clone takes over the ports as they
        // are after this call.
        source->CheckPortMigration();
        Node* const nodeCopy = NodeGraphUtility::AddClone(map->sources, map->copies, source);
        AddClones(map->sources, map->copies, source->GetScriptableObjects());
        // The fresh node clone still lists the source's ports. They are cloned here, but the list
        // itself is changed only in the second pass.
        for (int32_t p = 0; nodeCopy != nullptr && p < nodeCopy->ports->get_Count(); ++p)
        {
            Port* const port = nodeCopy->ports->get_Item(p);
            NodeGraphUtility::AddClone(map->sources, map->copies, port);
            AddClones(map->sources, map->copies, port->GetScriptableObjects());
        }
    }

    // References can be exchanged only when all clones exist. An input of node 0 may be connected
    // to an output of node 3, whose clone would still be missing if both passes were one.
    ScriptableObjectMap* const function = map->AsFunction();
    for (int32_t n = 0; n < copy->nodes->get_Count(); ++n)
    {
        Node* const source = copy->nodes->get_Item(n);
        Node* const nodeCopy = NodeGraphUtility::GetClone(map->sources, map->copies, source);
        // A node without a clone leaves null at its index, so the other nodes keep their
        // positions.
        copy->nodes->set_Item(n, nodeCopy);
        if (nodeCopy == nullptr)
            continue;
        nodeCopy->CopyScriptableObjects(function);
        // The copied canvas still names the source's start node, so it is compared with the source
        // and then switched to the clone.
        if (copy->startNode == source)
            copy->startNode = nodeCopy;
        // New lists are needed because the cloned node came with the source's ports; they are
        // filled again below from the port clones.
        nodeCopy->inputs = NewEmptyList<InputPort*>();
        nodeCopy->outputs = NewEmptyList<OutputPort*>();
        for (int32_t p = 0; p < nodeCopy->ports->get_Count(); ++p)
        {
            Port* const portCopy = NodeGraphUtility::GetClone(map->sources, map->copies, nodeCopy->ports->get_Item(p));
            nodeCopy->ports->set_Item(p, portCopy);
            if (portCopy == nullptr)
                continue;
            // Points the port back to its new owner; otherwise it would still lead to the source's
            // node.
            portCopy->node = nodeCopy;
            portCopy->CopyScriptableObjects(function);
            if (ManagedClassIsSubclassOf(portCopy->GetManagedClass(), InputPort::s_Class, false))
                nodeCopy->inputs->Add(static_cast<InputPort*>(portCopy));
            else if (ManagedClassIsSubclassOf(portCopy->GetManagedClass(), OutputPort::s_Class, false))
                nodeCopy->outputs->Add(static_cast<OutputPort*>(portCopy));
        }
    }

    if (copyEditorStates)
    {
        ArrayOf<CanvasEditorState*>* const states = CopyEditorStates(canvas->editorStates, copy);
        // CopyEditorStates returns an empty array for a canvas without states, so the length can
        // be read without a null test.
        for (int32_t index = 0; index < states->Length(); ++index)
        {
            CanvasEditorState* const state = (*states)[index];
            // The copied state still has the source's node selected; the lookup turns it into the
            // matching node of the copy.
            if (state != nullptr)
                state->selectedNode = NodeGraphUtility::GetClone(map->sources, map->copies, state->selectedNode);
        }
    }
    else
    {
        // The copy keeps the source's state objects: their selection goes.
        for (int32_t index = 0; copy->editorStates != nullptr && index < copy->editorStates->Length(); ++index)
        {
            if (CanvasEditorState* const state = (*copy->editorStates)[index])
                state->selectedNode = nullptr;
        }
    }
    return copy;
}

// The result has the length of the source array, with null where the source entry is null or its
// copy failed. For a null array the canvas copy is left as it is. The selection is left to the
// caller, which has the lists to map it.
ArrayOf<CanvasEditorState*>* CanvasStorage::CopyEditorStates(ArrayOf<CanvasEditorState*>* states,
                                                             GraphCanvas* canvasCopy)
{
    if (states == nullptr)
        return ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, 0));
    ArrayOf<CanvasEditorState*>* const copies =
        ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, states->Length()));
    for (int32_t index = 0; index < states->Length(); ++index)
    {
        CanvasEditorState* const state = (*states)[index];
        if (state == nullptr)
            continue;
        CanvasEditorState* const stateCopy = NodeGraphUtility::CreateNamed(state);
        (*copies)[index] = stateCopy;
        if (stateCopy == nullptr)
            LogNodeGraphError("An editor state of canvas " + QuotedName(canvasCopy) + " could not be copied");
        else
            stateCopy->canvas = canvasCopy;
    }
    canvasCopy->editorStates = copies;
    return copies;
}

CanvasEditorState* CanvasStorage::GetEditorState(GraphCanvas* canvas, String* name)
{
    CanvasEditorState* state = nullptr;
    ArrayOf<CanvasEditorState*>* const states = canvas->editorStates;
    if (states != nullptr && states->Length() > 0)
    {
        for (int32_t index = 0; index < states->Length() && state == nullptr; ++index)
        {
            CanvasEditorState* const candidate = (*states)[index];
            if (candidate != nullptr && SameText(candidate->get_name(), name))
                state = candidate;
        }
        // Without a match by name the first state is taken over and renamed below. With states A
        // and B, asking for C returns the former A, now called C.
        if (state == nullptr)
            state = (*states)[0];
    }
    // Reached when there is no array, an empty one, or no match and a null first entry. The canvas
    // then gets a new array holding just this state.
    if (state == nullptr)
    {
        state = DerozEngine::ScriptableObject::CreateInstance<CanvasEditorState>();
        state->canvas = canvas;
        canvas->editorStates = ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, 1));
        (*canvas->editorStates)[0] = state;
    }
    state->set_name(name);
    return state;
}

void CanvasStorage::RegisterMembers()
{
    ManagedClassBuilder(CanvasStorage::s_Class)
        .StaticField("saveObject", &CanvasStorage::s_SaveObject, TypeOf<DerozEngine::GameObject*>(),
                     kPrivateStaticField);
}

// AsFunction looks for the method under the text Map, so the two names have to change together.
void WorkingCopyMap::RegisterMembers()
{
    ManagedClassBuilder members(WorkingCopyMap::s_Class);
    DEROZ_FIELDS(members, WorkingCopyMap, sources, copies);
    members.Method<&WorkingCopyMap::Map>("Map");
}
} // namespace DerozGame
