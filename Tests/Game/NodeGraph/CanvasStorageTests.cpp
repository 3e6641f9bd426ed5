/*
 * Exercises how canvases are copied, filed in a scene, loaded from disk and shown through a
 * workspace, and how a frame rate counter publishes. Fakes registered as the engine's internal
 * calls create, find and extend game objects in one global record, so scene storage runs without a
 * real scene. The fixture empties that record, and the save object cached beside it, before each
 * test. Most canvas tests start from a small wired graph and compare object identity, because a
 * copy that still points into its source would look right by value. The counter's test is separate
 * and runs on a clock it sets by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasSceneHolder.h"
#include "Game/NodeGraph/CanvasStorage.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/FrameRateCounter.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemIO.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"

using namespace DerozGame;
using DerozEngine::Vector2;

namespace
{
System::String* Managed(const char* text)
{
    return System::String::NewUtf8(text);
}

// The scene stand-in: game objects by name with their components.
struct FakeScene
{
    std::vector<DerozEngine::GameObject*> gameObjects;
    std::vector<std::pair<DerozEngine::GameObject*, DerozEngine::Component*>> components;
    int created = 0;
};
FakeScene s_Scene;
// Only the address is used, handed to BindTestWrapper for each fake game object; the value is not
// read here.
int s_SceneStandIn = 0;
// Not reset between tests, so the IDs given to fake game objects stay distinct for the whole run.
int32_t s_NextSceneID = 500000;

// Stands in for the engine's object creation. It counts creations as well as listing the object,
// so a test can tell a lookup that reused an object from one that made another.
void FakeCreateGameObject(DerozEngine::GameObject* self, System::String* name)
{
    BindTestWrapper(self, s_NextSceneID++, &s_SceneStandIn);
    self->set_name(name);
    s_Scene.gameObjects.push_back(self);
    ++s_Scene.created;
}

// Searches in creation order, so of two objects with equal names the older one wins. Null means
// that no object has the name.
DerozEngine::GameObject* FakeFind(System::String* name)
{
    for (DerozEngine::GameObject* const gameObject : s_Scene.gameObjects)
    {
        if (gameObject->get_name()->Equals(name))
            return gameObject;
    }
    return nullptr;
}

// Matches on the owner and on the runtime's subclass test instead of exact class equality. The
// flags and the last argument are ignored. A search without hits still returns an array, of length
// 0.
System::Array* FakeGetComponents(DerozEngine::GameObject* self, System::Type* type, bool, bool, bool, bool,
                                 System::Object*)
{
    std::vector<DerozEngine::Component*> found;
    for (const auto& [owner, component] : s_Scene.components)
    {
        if (owner == self && ManagedClassIsSubclassOf(component->GetManagedClass(), type->GetClass(), true))
            found.push_back(component);
    }
    // The elements are typed as the base Component whatever type was asked for, so the caller gets
    // a Component array and not an array of the requested class.
    System::Array* const array = System::Array::New(DerozEngine::Component::s_Class, found.size());
    for (size_t index = 0; index < found.size(); ++index)
        reinterpret_cast<DerozEngine::Component**>(array->GetData())[index] = found[index];
    return array;
}

// Makes an object of the requested class and records it with its owner, which is what lets
// FakeGetComponents return it later. The cast is unchecked, so the type has to be a component
// class.
DerozEngine::Component* FakeAddComponent(DerozEngine::GameObject* self, System::Type* type)
{
    auto* const component =
        static_cast<DerozEngine::Component*>(NodeGraphTest::MakeSceneObjectForTests(type->GetClass()));
    s_Scene.components.emplace_back(self, component);
    return component;
}

// A node with one input and one output, as node types make them.
class PairNode : public Node
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* GetID() override { return Managed("testPair"); }
    Node* Create(Vector2) override;
    void NodeGUI() override {}
};

// Gives each test an empty fake scene and an initialised editor core, plus helpers to build a
// wired canvas and to compare which objects two canvases reach.
class CanvasStorageTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base's version and gtest calls only this one, so the
        // base's set-up has to be called by hand.
        NodeGraphTest::SetUpTestSuite();
        // A non-null class means that an earlier run of this set-up did the registration, as
        // happens when gtest repeats the tests in one process.
        if (PairNode::s_Class != nullptr)
            return;
        RegisterManagedClass<PairNode>(TestImage(), "", "PairNode").Parent(Node::s_Class);
        RegisterInternalCall("DerozEngine.GameObject::Internal_CreateGameObject", &FakeCreateGameObject);
        RegisterInternalCall("DerozEngine.GameObject::Find", &FakeFind);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentsInternal", &FakeGetComponents);
        RegisterInternalCall("DerozEngine.GameObject::Internal_AddComponentWithType", &FakeAddComponent);
    }

    void SetUp() override
    {
        NodeGraphTest::SetUp();
        s_Scene = FakeScene{};
        // Has to be cleared together with the scene: a save object kept from the previous test
        // would be a game object that the new, empty scene does not list.
        CanvasStorage::s_SaveObject = nullptr;
        // A null result means that nothing was raised. A fatal failure here makes gtest skip the
        // test body, so no test runs on a core that failed to initialise.
        ASSERT_EQ(RaisedManagedException([] { CanvasEditorCore::CheckInit(false); }), nullptr);
    }

    void TearDown() override
    {
        // These are statics, and TwoNodeCanvas sets the first, so without this the next test would
        // begin with this test's canvas as the current one.
        CanvasEditorCore::currentCanvas = nullptr;
        CanvasEditorCore::currentEditorState = nullptr;
    }

    // A -> B: A's output feeds B's input; B is the start node; one state
    // selecting A.
    GraphCanvas* TwoNodeCanvas()
    {
        GraphCanvas* const canvas = MakeNamed<GraphCanvas>("Stage");
        CanvasEditorCore::currentCanvas = canvas;
        PairNode* const a = MakeNamed<PairNode>("A");
        PairNode* const b = MakeNamed<PairNode>("B");
        // A is added before B, and the tests rely on it: node 0 is the feeding node and node 1 the
        // fed one.
        for (PairNode* const node : {a, b})
        {
            node->CreateInput(Managed("in"), Managed("Float"));
            node->CreateOutput(Managed("out"), Managed("Float"));
            canvas->nodes->Add(node);
        }
        // One call records the link on both sides, as the input's connection and in the output's
        // list. EXPECT is used because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_TRUE(b->inputs->get_Item(0)->TryApplyConnection(a->outputs->get_Item(0)));
        canvas->startNode = b;
        // The canvas has no state yet, so this call creates one and stores it in the canvas.
        CanvasEditorState* const state = CanvasStorage::GetEditorState(canvas, Managed("View"));
        state->selectedNode = a;
        return canvas;
    }

    // Every engine object the canvas reaches through its nodes, ports,
    // connections, start node and states.
    static std::set<System::Object*> Reachable(GraphCanvas* canvas)
    {
        // A set, because the same object is reached by several routes, such as a port through both
        // ports and inputs. For TwoNodeCanvas the result is 2 nodes, 4 ports and 1 state, 7
        // objects.
        std::set<System::Object*> seen;
        // Inserted on its own and not left to the node list, so a start node that still belongs to
        // another canvas shows up too.
        seen.insert(canvas->startNode);
        for (int32_t n = 0; n < canvas->nodes->get_Count(); ++n)
        {
            Node* const node = canvas->nodes->get_Item(n);
            seen.insert(node);
            for (int32_t p = 0; p < node->ports->get_Count(); ++p)
            {
                Port* const port = node->ports->get_Item(p);
                seen.insert(port);
                seen.insert(port->node);
            }
            for (int32_t i = 0; i < node->inputs->get_Count(); ++i)
            {
                seen.insert(node->inputs->get_Item(i));
                seen.insert(node->inputs->get_Item(i)->connection);
            }
            for (int32_t o = 0; o < node->outputs->get_Count(); ++o)
            {
                OutputPort* const output = node->outputs->get_Item(o);
                seen.insert(output);
                for (int32_t c = 0; c < output->connections->get_Count(); ++c)
                    seen.insert(output->connections->get_Item(c));
            }
        }
        // A null state array counts as empty, but the entries themselves are dereferenced and must
        // not be null.
        for (int32_t s = 0; canvas->editorStates != nullptr && s < canvas->editorStates->Length(); ++s)
        {
            seen.insert((*canvas->editorStates)[s]);
            seen.insert((*canvas->editorStates)[s]->selectedNode);
        }
        // Unconnected inputs, such as A's, and an absent start node or selection put null in the
        // set. Left in, it would make two unrelated canvases appear to share an object.
        seen.erase(nullptr);
        return seen;
    }

    // Compares by address. An empty set is disjoint from any other, so a caller that needs proof
    // of a full copy must check the sizes as well.
    static bool Disjoint(const std::set<System::Object*>& first, const std::set<System::Object*>& second)
    {
        for (System::Object* const object : first)
        {
            if (second.count(object) != 0)
                return false;
        }
        return true;
    }
};

// The node comes from the shared test helper and is not a PairNode; the position is ignored.
Node* PairNode::Create(Vector2)
{
    return NodeGraphTest::MakeNodeForTests("Pair", 1, 1);
}

TEST_F(CanvasStorageTest, AWorkingCopyRewiresEverythingToItsOwnObjects)
{
    GraphCanvas* const canvas = TwoNodeCanvas();
    // The second argument selects whether the editor states are copied along with the nodes.
    GraphCanvas* const copy = CanvasStorage::CreateWorkingCopy(canvas, true);
    ASSERT_EQ(copy->nodes->get_Count(), 2);
    Node* const a = copy->nodes->get_Item(0);
    Node* const b = copy->nodes->get_Item(1);
    EXPECT_EQ(b->inputs->get_Item(0)->connection, a->outputs->get_Item(0)) << "B' fed by A'";
    ASSERT_EQ(a->outputs->get_Item(0)->connections->get_Count(), 1);
    EXPECT_EQ(a->outputs->get_Item(0)->connections->get_Item(0), b->inputs->get_Item(0));
    EXPECT_EQ(copy->startNode, b);
    EXPECT_EQ((*copy->editorStates)[0]->selectedNode, a);
    EXPECT_EQ((*copy->editorStates)[0]->canvas, copy);
    // Each port is listed twice, once in ports and once by direction, so 1 input + 1 output must
    // equal 2 ports. A copy that filled only one of the lists would fail here.
    EXPECT_EQ(a->inputs->get_Count() + a->outputs->get_Count(), a->ports->get_Count());

    const std::set<System::Object*> source = Reachable(canvas);
    const std::set<System::Object*> copied = Reachable(copy);
    // Equal sizes catch an object that was dropped or copied twice, which the disjointness check
    // alone would let through.
    EXPECT_EQ(source.size(), copied.size());
    EXPECT_TRUE(Disjoint(source, copied)) << "the copy refers to no source object";
    // A second copy of the same source would expose copies that are cached or reused between
    // calls.
    GraphCanvas* const second = CanvasStorage::CreateWorkingCopy(canvas, true);
    EXPECT_TRUE(Disjoint(copied, Reachable(second))) << "two copies share nothing";
    EXPECT_EQ(canvas->nodes->get_Item(0)->outputs->get_Item(0)->connections->get_Item(0),
              canvas->nodes->get_Item(1)->inputs->get_Item(0))
        << "the source keeps its wiring";

    // Without states the copy keeps the source's states and clears their
    // selection (the source's too).
    GraphCanvas* const bare = CanvasStorage::CreateWorkingCopy(canvas, false);
    EXPECT_EQ((*bare->editorStates)[0], (*canvas->editorStates)[0]);
    EXPECT_EQ((*canvas->editorStates)[0]->selectedNode, nullptr);

    // No start node stays none.
    canvas->startNode = nullptr;
    EXPECT_EQ(CanvasStorage::CreateWorkingCopy(canvas, true)->startNode, nullptr);
}

TEST_F(CanvasStorageTest, EditorStatesAreFoundRenamedOrCreatedOnce)
{
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("Stage");
    CanvasEditorState* const created = CanvasStorage::GetEditorState(canvas, Managed("Main"));
    ASSERT_EQ(canvas->editorStates->Length(), 1);
    EXPECT_EQ((*canvas->editorStates)[0], created);
    EXPECT_EQ(created->canvas, canvas);
    EXPECT_EQ(CanvasStorage::GetEditorState(canvas, Managed("Main")), created);
    // No state is called "Other", but the canvas has one already, so that one is renamed instead
    // of a second being added. The pointer stays the same and the name "Main" is gone afterwards.
    EXPECT_EQ(CanvasStorage::GetEditorState(canvas, Managed("Other")), created) << "the first, renamed";
    EXPECT_EQ(Text(created->get_name()), "Other");
    EXPECT_EQ(canvas->editorStates->Length(), 1);

    // A null source gives an empty array, not null, and the canvas keeps the states it had.
    EXPECT_EQ(CanvasStorage::CopyEditorStates(nullptr, canvas)->Length(), 0);
    EXPECT_EQ((*canvas->editorStates)[0], created) << "a null array is not stored";
}

TEST_F(CanvasStorageTest, SceneCanvasesAreKeptFoundAndRenamedInPlace)
{
    // One save object however often asked; one authored in the scene is used.
    DerozEngine::GameObject* const saveObject = CanvasStorage::GetSaveObject();
    EXPECT_EQ(CanvasStorage::GetSaveObject(), saveObject);
    EXPECT_EQ(s_Scene.created, 1);
    // Dropping the cached pointer leaves the object in the scene, as if it had been authored
    // there. The next request must find it by name, so the creation count stays at 1.
    CanvasStorage::s_SaveObject = nullptr;
    EXPECT_EQ(CanvasStorage::GetSaveObject(), saveObject);
    EXPECT_EQ(s_Scene.created, 1);

    GraphCanvas* const asset = TwoNodeCanvas();
    // SaveSceneCanvas takes this variable by reference and may point it at another canvas, so the
    // original is kept separately in asset.
    GraphCanvas* canvas = asset;
    CanvasStorage::SaveSceneCanvas(Managed("Level1"), canvas);
    ASSERT_NE(canvas, asset) << "a canvas not in the scene is copied first";
    EXPECT_TRUE(canvas->livesInScene);
    EXPECT_FALSE(asset->livesInScene);
    EXPECT_EQ(CanvasStorage::LoadSceneCanvas(Managed("Level1")), canvas);
    ASSERT_EQ(CanvasStorage::GetSceneCanvasNames()->Length(), 1);

    GraphCanvas* const kept = canvas;
    // The canvas lives in the scene by now, so saving under a new name replaces the entry: there
    // is still one name, and "Level1" finds nothing.
    CanvasStorage::SaveSceneCanvas(Managed("Level2"), canvas);
    EXPECT_EQ(canvas, kept) << "a scene canvas is renamed in place";
    EXPECT_EQ(Text((*CanvasStorage::GetSceneCanvasNames())[0]), "Level2");
    EXPECT_EQ(CanvasStorage::GetSceneCanvasNames()->Length(), 1);
    EXPECT_EQ(CanvasStorage::LoadSceneCanvas(Managed("Level1")), nullptr);

    CanvasStorage::SaveSceneCanvas(Managed(""), canvas);
    EXPECT_EQ(CanvasStorage::LoadSceneCanvas(nullptr), nullptr);
    // Counts the errors of the whole test. Bad names are reported in the log and not by an
    // exception, which is why these calls are not wrapped in RaisedManagedException.
    EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(CanvasStorageTest, CanvasFilesLoadWhenTheyExistAndNeverSave)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "deroz-canvas-files" / "Resources";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Stage7.asset").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is looked for. Its text is not the canvas: the load returns the object
    // registered as the resource "Stage7".
    std::ofstream(path) << "canvas";
    GraphCanvas* const stored = MakeNamed<GraphCanvas>("Stage7");
    RegisterResource("Stage7", stored);

    EXPECT_EQ(CanvasStorage::LoadCanvas(Managed(path.c_str())), stored);
    EXPECT_NE(RaisedManagedException([&] { CanvasStorage::LoadCanvas(Managed((path + ".missing").c_str())); }),
              nullptr);
    const std::string other = (folder / "Other.asset").string();
    std::ofstream(other) << "not a canvas";
    // The file exists, but no resource was registered under its name, so existence alone does not
    // make a load succeed.
    EXPECT_NE(RaisedManagedException([&] { CanvasStorage::LoadCanvas(Managed(other.c_str())); }), nullptr);
    EXPECT_FALSE(System::IO::File::Exists(Managed(folder.string().c_str()))) << "a folder is not a file";
    EXPECT_FALSE(System::IO::File::Exists(nullptr));

    // The workspace: a missing file gives a new canvas, a loaded one is
    // viewed through the main state and calculated.
    CanvasWorkspace* const workspace = ManagedNew<CanvasWorkspace>();
    workspace->Construct();
    // CanvasStorage raised for this same path above, while the workspace handles the missing file
    // itself, so no exception is expected here.
    workspace->LoadCanvas(Managed((path + ".missing").c_str()));
    EXPECT_NE(workspace->canvas, nullptr);
    EXPECT_EQ(Text(workspace->currentPath), "");
    workspace->LoadCanvas(Managed(path.c_str()));
    EXPECT_EQ(workspace->canvas, stored);
    EXPECT_EQ(Text(workspace->currentPath), path);
    EXPECT_EQ(Text(workspace->editorState->get_name()), CanvasWorkspace::kMainViewName);

    // Saving to a file raises and leaves the views as they were.
    CanvasStorage::GetEditorState(stored, Managed("Second"));
    (*stored->editorStates)[0] = workspace->editorState;
    EXPECT_NE(RaisedManagedException([&] { workspace->SaveCanvas(); }), nullptr);
    // Asking for "Second" renamed the only view instead of adding one, so the length was 1 before
    // the failed save and has to be 1 after it.
    EXPECT_EQ(stored->editorStates->Length(), 1);
    // Removes the outer folder, not just Resources inside it. The test uses only EXPECT checks, so
    // a failed one still reaches this clean-up.
    std::filesystem::remove_all(folder.parent_path());
}

TEST_F(CanvasStorageTest, TheWorkspaceMakesViewsAndKeepsCanvasesInTheScene)
{
    CanvasWorkspace* const workspace = ManagedNew<CanvasWorkspace>();
    workspace->Construct();
    workspace->AssureCanvas();
    ASSERT_NE(workspace->canvas, nullptr);
    ASSERT_EQ(workspace->canvas->editorStates->Length(), 1);
    EXPECT_EQ((*workspace->canvas->editorStates)[0], workspace->editorState);
    EXPECT_EQ(workspace->editorState->canvas, workspace->canvas);
    EXPECT_EQ(workspace->canvas->GetManagedClass(), GraphCanvas::s_Class);
    GraphCanvas* const first = workspace->canvas;
    workspace->AssureCanvas();
    EXPECT_EQ(workspace->canvas, first) << "made once";

    workspace->NewCanvas(ManagedClassGetSystemType(CanvasEditorState::s_Class));
    EXPECT_EQ(workspace->canvas->GetManagedClass(), GraphCanvas::s_Class) << "not a canvas type: a plain canvas";

    // A scene canvas with views of other names: its first view is renamed.
    GraphCanvas* canvas = TwoNodeCanvas();
    CanvasStorage::SaveSceneCanvas(Managed("Level3"), canvas);
    // Read after the save, because the save has pointed canvas at the scene's copy, and it is that
    // canvas's view the workspace has to show. Its name is "View", so the load below finds no main
    // view and renames this one.
    CanvasEditorState* const view = (*canvas->editorStates)[0];
    workspace->LoadSceneCanvas(Managed("Level3"));
    EXPECT_EQ(workspace->canvas, canvas);
    EXPECT_EQ(workspace->editorState, view);
    EXPECT_EQ(Text(view->get_name()), CanvasWorkspace::kMainViewName);
    EXPECT_EQ(Text(workspace->currentPath), "Level3");

    workspace->LoadSceneCanvas(Managed("NoSuchLevel"));
    EXPECT_NE(workspace->canvas, canvas) << "a new default canvas";

    // A canvas not yet in the scene is saved as a working copy.
    GraphCanvas* const fresh = workspace->canvas;
    workspace->SaveSceneCanvas(Managed("Level4"));
    EXPECT_NE(workspace->canvas, fresh);
    EXPECT_TRUE(workspace->canvas->livesInScene);
    // The workspace swapped its canvas for the copy, and its editor state must move along, or it
    // would still refer to the canvas from before the save.
    EXPECT_EQ(workspace->editorState->canvas, workspace->canvas);
    EXPECT_EQ(Text(workspace->GetCachePath()), CanvasWorkspace::kCacheFileName);
}

// The time in seconds that FakeRealtime reports; it moves only when the test assigns it.
float s_Now = 0.0f;
float FakeRealtime()
{
    return s_Now;
}

TEST(FrameRateCounterTest, PublishesTenTimesASecondAndCatchesUpAfterAPause)
{
    // Set before the first Update, because that call takes its deadline from the clock: 1.0 + 0.1
    // = 1.1. The counter's state is static, so the test also needs that no earlier code in the
    // process has updated it.
    FrameRateCounter::SetClock(&FakeRealtime);
    s_Now = 1.0f;
    EXPECT_EQ(FrameRateCounter::framesPerSecond, 0);
    FrameRateCounter::Update(); // the instance: deadline 1.1
    for (int frame = 0; frame < 5; ++frame)
        FrameRateCounter::Update();
    EXPECT_EQ(FrameRateCounter::framesPerSecond, 0) << "before the first publication";
    s_Now = 1.15f;
    FrameRateCounter::Update();
    // The frames are 1 + 5 + 1 = 7, the first call included. The deadline then advances by 0.1 to
    // 1.2 and not to 0.1 after the current time, which the catch-up below depends on.
    EXPECT_EQ(FrameRateCounter::framesPerSecond, 70) << "7 frames / 0.1 s";

    // A pause of a second: every call publishes until the deadline catches up.
    s_Now = 2.25f;
    int publications = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        // A marker to tell a publishing call from a silent one. Each catch-up call publishes the
        // same value, 1 frame / 0.1 s = 10, so without the reset the twelfth call would be counted
        // too.
        FrameRateCounter::framesPerSecond = -1;
        FrameRateCounter::Update();
        publications += FrameRateCounter::framesPerSecond == 10 ? 1 : 0;
    }
    // The time 2.25 lies midway between two deadlines, so small float errors from adding 0.1
    // repeatedly do not change the count.
    EXPECT_EQ(publications, 11) << "deadlines 1.2 .. 2.2 pass, 2.3 does not";
    FrameRateCounter::SetClock(nullptr);
}
} // namespace
