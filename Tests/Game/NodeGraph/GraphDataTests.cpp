/*
 * Checks the data side of node graphs: the defaults of new objects, the repairs Validate makes to
 * a canvas, the refilling of a node's port list, and the hook by which nodes hand over objects
 * they own. The repair tests break a canvas on purpose, with destroyed objects, null entries or
 * missing lists, call Validate once, and then look at both what is left and which warnings were
 * logged.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

using namespace DerozGame;
using System::ArrayOf;

namespace
{
using CopyFunction = System::Func<DerozEngine::ScriptableObject*, DerozEngine::ScriptableObject*>;

// The copy function canvas cloning hands to nodes: counts its calls.
class CopyFunctions final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Hands the original back unchanged, so the counter is the only trace that a call took place.
    static DerozEngine::ScriptableObject* Replace(DerozEngine::ScriptableObject* original)
    {
        ++s_Calls;
        return original;
    }
    // Shared by the whole process, so a test has to set it to 0 before counting.
    static inline int s_Calls = 0;
};

class GraphDataTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // Registers the class only once per process, however often the suite's set-up runs.
        if (CopyFunctions::s_Class == nullptr)
            RegisterManagedClass<CopyFunctions>(TestImage(), "", "CopyFunctions")
                .Method<&CopyFunctions::Replace>("Replace", kMethodAttributePublic | kMethodAttributeStatic);
    }

    // Builds a managed array in the order of the list. Null entries are allowed, and the repair
    // test uses one.
    static ArrayOf<CanvasEditorState*>* States(std::initializer_list<CanvasEditorState*> states)
    {
        ArrayOf<CanvasEditorState*>* const array =
            ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, states.size()));
        int32_t index = 0;
        for (CanvasEditorState* const state : states)
            (*array)[index++] = state;
        return array;
    }
};

TEST_F(GraphDataTest, ObjectsMadeInCodeCarryTheirDefaults)
{
    GraphCanvas* const canvas = Make<GraphCanvas>();
    EXPECT_EQ(canvas->get_DefaultWaveDelay(), 5.0f);
    EXPECT_EQ(canvas->nodes->get_Count(), 0);
    // A new canvas has an empty state array and not a null one, so code may ask for its length at
    // once.
    EXPECT_EQ(canvas->editorStates->Length(), 0);
    EXPECT_EQ(canvas->get_StartNode(), nullptr);
    EXPECT_FALSE(canvas->livesInScene);

    TestNode* const node = Make<TestNode>();
    EXPECT_TRUE(node->calculated);
    EXPECT_EQ(node->ports->get_Count(), 0);
    EXPECT_EQ(node->inputs->get_Count(), 0);
    EXPECT_EQ(node->outputs->get_Count(), 0);
    // Unlike the port lists, this one is not allocated with the node and starts as null.
    EXPECT_EQ(node->recursionVisits, nullptr);

    OutputPort* const output = Make<OutputPort>();
    ASSERT_NE(output->connections, nullptr);
    EXPECT_EQ(output->connections->get_Count(), 0);
    EXPECT_EQ(output->side, PortSide::NotSet);

    CanvasEditorState* const state = Make<CanvasEditorState>();
    EXPECT_TRUE(state->drawing);
    EXPECT_EQ(state->zoom, 1.0f);
    EXPECT_EQ(state->ignoreInputRects->get_Count(), 0);
}

TEST_F(GraphDataTest, ValidateRemovesDestroyedNodesAndPortsWithWarningsNamingTheCanvas)
{
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("Stage 3");
    TestNode* const first = MakeNode("first", 1, 1);
    TestNode* const gone = MakeNode("gone", 0, 0);
    TestNode* const second = MakeNode("second", 1, 0);
    canvas->nodes->Add(first);
    canvas->nodes->Add(gone);
    canvas->nodes->Add(nullptr);
    canvas->nodes->Add(second);
    // The list still holds a non-null pointer to this node, so Validate has to recognise destroyed
    // objects as well as the plain null added above.
    Destroy(gone);
    Destroy(first->inputs->get_Item(0));

    canvas->Validate();

    ASSERT_EQ(canvas->nodes->get_Count(), 2);
    EXPECT_EQ(canvas->nodes->get_Item(0), first);
    EXPECT_EQ(canvas->nodes->get_Item(1), second);
    // One warning each for the destroyed node, the null entry and the destroyed port: 3 in all.
    EXPECT_EQ(CountEntriesContaining(Warnings(), "'Stage 3'"), 3);
    EXPECT_EQ(CountEntriesContaining(Warnings(), "'first'"), 1) << "the port warning names its node";
    // The node had one input and one output; with the input destroyed, only the output may remain
    // in ports.
    ASSERT_EQ(first->ports->get_Count(), 1);
    EXPECT_EQ(first->ports->get_Item(0), first->outputs->get_Item(0));
}

TEST_F(GraphDataTest, ValidateClearsConnectionsToDestroyedNodes)
{
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("canvas");
    TestNode* const source = MakeNode("source", 0, 1);
    TestNode* const target = MakeNode("target", 1, 1);
    TestNode* const sink = MakeNode("sink", 1, 0);
    TestNode* const live = MakeNode("live", 1, 0);
    // Source and sink are deliberately not added, so Validate can meet them only through target's
    // connections.
    canvas->nodes->Add(target);
    canvas->nodes->Add(live);
    // source feeds target's input; target's output feeds sink and live.
    target->inputs->get_Item(0)->connection = source->outputs->get_Item(0);
    // The links are written by hand, field by field, so the test does not depend on
    // TryApplyConnection.
    OutputPort* const output = target->outputs->get_Item(0);
    output->connections->Add(sink->inputs->get_Item(0));
    output->connections->Add(live->inputs->get_Item(0));
    sink->inputs->get_Item(0)->connection = output;
    live->inputs->get_Item(0)->connection = output;
    // Destroys the nodes and not their ports by name, so the repair has to judge a connection by
    // the node behind the port.
    Destroy(source);
    Destroy(sink);

    canvas->Validate();

    EXPECT_EQ(target->inputs->get_Item(0)->connection, nullptr);
    // Only the entry for sink goes. The link to live must survive in both directions, as the next
    // checks show.
    ASSERT_EQ(output->connections->get_Count(), 1);
    EXPECT_EQ(output->connections->get_Item(0), live->inputs->get_Item(0));
    EXPECT_EQ(live->inputs->get_Item(0)->connection, output);
    EXPECT_TRUE(Warnings().empty()) << "connections are repaired silently";
}

TEST_F(GraphDataTest, ValidateRepairsEditorStates)
{
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("views");
    GraphCanvas* const other = MakeNamed<GraphCanvas>("other");
    TestNode* const mine = MakeNode("mine", 0, 0);
    TestNode* const foreign = MakeNode("foreign", 0, 0);
    canvas->nodes->Add(mine);
    other->nodes->Add(foreign);
    CanvasEditorState* const selectsMine = Make<CanvasEditorState>();
    CanvasEditorState* const selectsForeign = Make<CanvasEditorState>();
    CanvasEditorState* const destroyed = Make<CanvasEditorState>();
    selectsMine->selectedNode = mine;
    selectsForeign->selectedNode = foreign;
    // Valid and broken entries alternate, so the result shows that the survivors move up and keep
    // their order.
    canvas->editorStates = States({selectsForeign, nullptr, destroyed, selectsMine});
    Destroy(destroyed);

    canvas->Validate();

    ASSERT_EQ(canvas->editorStates->Length(), 2);
    EXPECT_EQ((*canvas->editorStates)[0], selectsForeign);
    EXPECT_EQ((*canvas->editorStates)[1], selectsMine);
    // The node itself is alive but belongs to another canvas, so the state is kept and only its
    // selection is cleared.
    EXPECT_EQ(selectsForeign->selectedNode, nullptr);
    EXPECT_EQ(selectsMine->selectedNode, mine);
}

TEST_F(GraphDataTest, ValidateRefillsMissingListsWithWarnings)
{
    GraphCanvas* const canvas = MakeNamed<GraphCanvas>("bare");
    canvas->nodes = nullptr;
    canvas->editorStates = nullptr;

    canvas->Validate();

    ASSERT_NE(canvas->nodes, nullptr);
    EXPECT_EQ(canvas->nodes->get_Count(), 0);
    ASSERT_NE(canvas->editorStates, nullptr);
    EXPECT_EQ(canvas->editorStates->Length(), 0);
    // One warning for each of the two missing lists.
    EXPECT_EQ(CountEntriesContaining(Warnings(), "'bare'"), 2);
}

TEST_F(GraphDataTest, PortMigrationRefillsPortsInputsFirst)
{
    TestNode* const node = MakeNode("saved", 2, 1);
    // Empties only the combined list; inputs and outputs stay filled and are what the migration
    // rebuilds it from.
    node->ports->Clear();

    node->CheckPortMigration();

    ASSERT_EQ(node->ports->get_Count(), 3);
    EXPECT_EQ(node->ports->get_Item(0), node->inputs->get_Item(0));
    EXPECT_EQ(node->ports->get_Item(1), node->inputs->get_Item(1));
    EXPECT_EQ(node->ports->get_Item(2), node->outputs->get_Item(0));

    // A filled list is left as it is.
    node->ports->RemoveAt(2);
    node->CheckPortMigration();
    // The node still has 2 inputs and 1 output, but only an empty list triggers the refill. A list
    // that is merely too short stays at 2 entries.
    EXPECT_EQ(node->ports->get_Count(), 2);
}
} // namespace

namespace
{
TEST_F(GraphDataTest, NodesOwnNoFurtherObjectsByDefault)
{
    TestNode* const node = MakeNode("plain", 1, 1);
    EXPECT_EQ(node->GetScriptableObjects()->Length(), 0);

    // The target is null because Replace is static. The method is looked up by the name it was
    // registered under in the suite's set-up.
    CopyFunction* const copy = static_cast<CopyFunction*>(
        System::Delegate::Create(CopyFunction::s_Class, nullptr, TestMethod("CopyFunctions", "Replace")));
    ASSERT_NE(copy, nullptr);
    CopyFunctions::s_Calls = 0;
    node->CopyScriptableObjects(copy);
    EXPECT_EQ(CopyFunctions::s_Calls, 0) << "the base owns nothing to replace";
    // Calls the delegate directly to prove that it works and counts; otherwise the 0 above could
    // just as well come from a broken delegate.
    EXPECT_EQ(copy->Invoke(node), node);
    EXPECT_EQ(CopyFunctions::s_Calls, 1);
}
} // namespace
