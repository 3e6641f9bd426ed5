/*
 * Makes a small sample graph, three wave nodes chained through their ports, and the scene that
 * opens it: a camera and an object carrying the canvas editor script. MakeAssets must succeed
 * first, since the other steps use the scripts and instance identifiers it collects. AddAssetsTo
 * writes those objects to one file, MapAssetsInto tells another writer where they went, and
 * AddObjectsTo builds the scene objects that refer to them. The two lists' order is what ties the
 * written identifiers to the mapped ones.
 */
#include "Tools/DataBuilder/CanvasEditorScene.h"

#include <cstdio>
#include <utility>

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/RuntimeCanvasEditor.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kGameAssembly = "DerozGame.dll";
constexpr const char* kPortType = "Float";
constexpr float kNodeWidth = 80.0f;
constexpr float kNodeHeight = 50.0f;

using DerozGame::InputPort;
using DerozGame::OutputPort;
using DerozGame::PortSide;

System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

// Adds the port to the node's common port list and to the assets to be written. The caller still
// has to put it in the node's inputs or outputs, which depends on the port's type.
template <class T>
T* MakePort(DerozGame::Node* node, const char* name, const PortSide side, std::vector<int32_t>& assets)
{
    T* const port = DerozEngine::ScriptableObject::CreateInstance<T>();
    port->typeId = Text(kPortType);
    port->node = node;
    port->side = side;
    port->sidePosition = DerozGame::Port::kDefaultSidePosition;
    port->set_name(Text(name));
    node->ports->Add(port);
    assets.push_back(port->GetInstanceID());
    return port;
}
} // namespace

CanvasEditorScene::~CanvasEditorScene()
{
    // Assets are held by instance identifier, so one that is already gone is looked up as null and
    // skipped. The scripts are not in this list; they were created through m_Scripts.
    for (const int32_t instanceID : m_Assets)
    {
        if (Object* const object = Object::IDToPointer(instanceID))
            DestroyObjectNow(object);
    }
}

// Returns null, with the failure printed, when the class does not resolve in the game assembly.
// Only resolved scripts join m_ScriptList, whose order decides their local identifiers.
MonoScript* CanvasEditorScene::MakeScript(const char* const nameSpace, const char* const className)
{
    MonoScript* const script = m_Scripts.Create<MonoScript>(MonoScript::kClassID);
    script->Init("", className, nameSpace, kGameAssembly, false);
    script->ResolveClass();
    if (script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The canvas editor scene's script '%s' is not in '%s'\n", className, kGameAssembly);
        return nullptr;
    }
    m_ScriptList.push_back(script);
    return script;
}

bool CanvasEditorScene::MakeAssets()
{
    // The scripts first: the objects made afterwards find theirs and store it.
    // The editor makes views, ports and one of each node type at run time:
    // their classes need scripts in memory too.
    for (const auto& [nameSpace, className] :
         {std::pair{"", "GraphCanvas"}, std::pair{"Gameplay", "WaveNode"}, std::pair{"", "InputPort"},
          std::pair{"", "OutputPort"}, std::pair{"", "CanvasEditorState"}, std::pair{"", "ObjectFieldsNode"}})
    {
        if (MakeScript(nameSpace, className) == nullptr)
            return false;
    }
    // Also joins m_ScriptList as its seventh entry, and is kept apart because AddObjectsTo
    // attaches it to the editor object.
    m_Editor = MakeScript("", "RuntimeCanvasEditor");
    if (m_Editor == nullptr)
        return false;

    DerozGame::GraphCanvas* const canvas = DerozEngine::ScriptableObject::CreateInstance<DerozGame::GraphCanvas>();
    canvas->set_name(Text("Three Waves"));
    // The canvas must stay the first asset: AddObjectsTo finds it with m_Assets.front().
    m_Assets.push_back(canvas->GetInstanceID());
    // Staggered left to right around the canvas' middle.
    const struct
    {
        const char* name;
        float x;
        float y;
    } nodes[] = {{"Start", -130.0f, -110.0f}, {"Middle", -40.0f, 20.0f}, {"End", 50.0f, -80.0f}};
    // Null for the first node, so Start's input stays unconnected; End's output does too.
    OutputPort* previous = nullptr;
    for (const auto& placed : nodes)
    {
        game::gameplay::WaveNode* const node =
            DerozEngine::ScriptableObject::CreateInstance<game::gameplay::WaveNode>();
        node->set_name(Text(placed.name));
        // With a width of 80 the nodes span x from -130 to -50, -40 to 40 and 50 to 130, leaving
        // gaps of 10.
        node->rect = DerozEngine::Rect(placed.x, placed.y, kNodeWidth, kNodeHeight);
        m_Assets.push_back(node->GetInstanceID());
        InputPort* const input = MakePort<InputPort>(node, "Previous", PortSide::Left, m_Assets);
        node->inputs->Add(input);
        OutputPort* const output = MakePort<OutputPort>(node, "Next", PortSide::Right, m_Assets);
        node->outputs->Add(output);
        if (previous != nullptr)
        {
            // A link is stored at both ends: the input holds its one source, the output a list of
            // targets.
            input->connection = previous;
            previous->connections->Add(input);
        }
        previous = output;
        canvas->nodes->Add(node);
    }
    canvas->set_StartNode(canvas->nodes->get_Item(0));
    return true;
}

// Numbers the scripts, then the assets, without gaps, and lists them in the preload data in the
// same order. From 1, the seven scripts take 1 to 7, the canvas 8, Start 9 and its ports 10 and
// 11, up to 17 for End's output. The assets must still be alive.
void CanvasEditorScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                                    const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (MonoScript* const script : m_ScriptList)
    {
        preload.m_Assets.push_back(PPtr<Object>(script));
        writer.AddObject(*script, localIdentifier++);
    }
    for (const int32_t instanceID : m_Assets)
    {
        Object* const asset = Object::IDToPointer(instanceID);
        preload.m_Assets.push_back(PPtr<Object>(asset));
        writer.AddObject(*asset, localIdentifier++);
    }
}

// Repeats the numbering of AddAssetsTo, so it needs the same first identifier and unchanged lists;
// a change to one loop order must be made in both, or references would land on the wrong objects.
void CanvasEditorScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                                      const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (const MonoScript* const script : m_ScriptList)
        writer.MapInstanceID(script->GetInstanceID(), sharedAssetsFile, localIdentifier++);
    for (const int32_t instanceID : m_Assets)
        writer.MapInstanceID(instanceID, sharedAssetsFile, localIdentifier++);
}

// The identifier is passed by reference through the helpers, so the caller can carry on numbering
// after these objects.
void CanvasEditorScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer,
                                     int64_t& localIdentifier) const
{
    Deroz::GameObject* const cameraObject =
        MakeGameObjectAt(objects, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f), writer, localIdentifier);
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera->SetOrthographic(true);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);

    Deroz::GameObject* const editorObject = MakeGameObject(objects, "Canvas Editor", writer, localIdentifier);
    MonoBehaviour* const behaviour = AddScriptComponent(objects, *editorObject, *m_Editor, writer, localIdentifier);
    auto* const editor = static_cast<DerozGame::RuntimeCanvasEditor*>(behaviour->GetInstance());
    // Without a managed instance there are no fields to fill, and the component keeps no canvas
    // from here.
    if (editor != nullptr)
    {
        editor->canvas =
            static_cast<DerozGame::GraphCanvas*>(Object::IDToPointer(m_Assets.front())->GetCachedScriptingObject());
        editor->fullScreen = true;
    }
}
