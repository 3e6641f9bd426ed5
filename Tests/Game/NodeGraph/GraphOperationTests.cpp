/*
 * Exercises graph editing on a real canvas: connecting ports, reading and writing values,
 * creating, deleting and retyping, loop detection, recalculation and picking. GraphOperationTest
 * puts a fresh GraphCanvas into CanvasEditorCore and points the GraphEvents callbacks at EventLog.
 * Tests build small graphs with Calc, change them through the ports and nodes, then compare two
 * static records, the notifications in EventLog and the calculation order in CalcNode.
 * ExpectConsistent checks after a change that both ends of the connections still agree. The
 * records and the editor's static state outlive a test, so SetUp clears the records and TearDown
 * resets the callbacks, canvas and editor state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Game/NodeGraph/PortType.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Support/ManagedExceptionCapture.h"

using namespace DerozGame;
using DerozEngine::Vector2;

namespace
{
System::String* Str(const char* text)
{
    return System::String::NewUtf8(text);
}

// A value class with a public parameterless constructor.
class Payload final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registered as the managed constructor, so the counter tells how many default values the
    // ports have made.
    void Construct() { ++s_Constructed; }
    static inline int s_Constructed = 0;
};

// A node whose calculation can be refused a number of times; records every
// calculation by name.
class CalcNode : public Node
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* GetID() override { return Str("testCalc"); }
    Node* Create(Vector2) override;
    void NodeGUI() override {}
    // The name is recorded before the refusal is checked, so a refused attempt shows up as well.
    // With refusals at 1, a node that is tried twice appears twice: the first try returns false,
    // the second true.
    bool Calculate() override
    {
        s_Calculated.push_back(NodeGraphTest::TextForTests(get_name()));
        if (refusals > 0)
        {
            --refusals;
            return false;
        }
        return true;
    }
    // Read by the loop check when a connection would close a cycle; one node on the loop that
    // returns true is enough to permit it.
    bool AllowRecursion() override { return allowRecursion; }

    int refusals = 0;
    bool allowRecursion = false;
    static inline std::vector<std::string> s_Calculated;
};

// What the graph notifications reported, as "<event> <port name>".
class EventLog final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The callbacks read the name of their argument, so the port or node must be non-null and
    // still named when the notification arrives.
    static void Removed(InputPort* input)
    {
        s_Events.push_back("remove " + NodeGraphTest::TextForTests(input->get_name()));
    }
    static void Added(InputPort* input) { s_Events.push_back("add " + NodeGraphTest::TextForTests(input->get_name())); }
    static void NodeAdded(Node* node) { s_Events.push_back("node " + NodeGraphTest::TextForTests(node->get_name())); }
    static inline std::vector<std::string> s_Events;
};

// Makes the instance through the managed type, as engine scriptable objects are made, and names
// it. Adding it to a canvas is left to the caller.
Node* CalcNode::Create(Vector2)
{
    CalcNode* const node =
        static_cast<CalcNode*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(s_Class)));
    node->set_name(Str("Calc"));
    return node;
}

class GraphOperationTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // Registration happens once per process; a set s_Class shows that it has been done.
        if (CalcNode::s_Class != nullptr)
            return;
        ManagedImage* const image = TestImage();
        // Without the registered constructor the ports could not run Construct when they make a
        // default Payload, and the counts in the value test would stay at 0.
        RegisterManagedClass<Payload>(image, "", "Payload").Method<&Payload::Construct>(".ctor");
        RegisterManagedClass<CalcNode>(image, "", "CalcNode").Parent(Node::s_Class);
        const uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
        RegisterManagedClass<EventLog>(image, "", "EventLog")
            .Method<&EventLog::Removed>("Removed", kStatic)
            .Method<&EventLog::Added>("Added", kStatic)
            .Method<&EventLog::NodeAdded>("NodeAdded", kStatic);
    }

    // The canvas has to be current before CheckInit runs. The records are cleared after it, so
    // whatever initialisation does is not counted, and the callbacks are attached last.
    void SetUp() override
    {
        NodeGraphTest::SetUp();
        canvas = MakeNamed<GraphCanvas>("Canvas");
        CanvasEditorCore::currentCanvas = canvas;
        // A managed exception is caught here and turned into a test failure that carries its
        // message, instead of ending the whole run.
        System::Exception* const failed = RaisedManagedException([] { CanvasEditorCore::CheckInit(false); });
        ASSERT_EQ(failed, nullptr) << ManagedExceptionMessage(failed);
        CalcNode::s_Calculated.clear();
        EventLog::s_Events.clear();
        GraphEvents::OnRemoveConnection = Callback<InputPort*>("Removed");
        GraphEvents::OnAddConnection = Callback<InputPort*>("Added");
        GraphEvents::OnAddNode = Callback<Node*>("NodeAdded");
    }

    // These are statics of the editor, not of the fixture, so a later test would otherwise still
    // report to EventLog or work on this test's canvas.
    void TearDown() override
    {
        GraphEvents::OnRemoveConnection = nullptr;
        GraphEvents::OnAddConnection = nullptr;
        GraphEvents::OnAddNode = nullptr;
        CanvasEditorCore::currentCanvas = nullptr;
        CanvasEditorCore::currentEditorState = nullptr;
    }

    // Builds a delegate for a static method of EventLog, hence the null target. T has to match the
    // parameter of the named method, since the cast is unchecked.
    template <class T>
    static System::Action<T>* Callback(const char* method)
    {
        return static_cast<System::Action<T>*>(
            System::Delegate::Create(System::Action<T>::s_Class, nullptr, TestMethod("EventLog", method)));
    }

    // A calculation node in the canvas, with ports created as node types do.
    CalcNode* Calc(const char* name, int inputs, int outputs, const char* typeId = "Float")
    {
        CalcNode* const node = MakeNamed<CalcNode>(name);
        // Port names are built from the node name and the index, so the first input of A is
        // "A.in0". The expected event lists rely on this pattern.
        for (int index = 0; index < inputs; ++index)
            node->CreateInput(Str((std::string(name) + ".in" + std::to_string(index)).c_str()), Str(typeId));
        for (int index = 0; index < outputs; ++index)
            node->CreateOutput(Str((std::string(name) + ".out" + std::to_string(index)).c_str()), Str(typeId));
        // The node goes straight into the canvas list, not through Node::Create. Its place in the
        // list is the order of the Calc calls, which matters for picking.
        canvas->nodes->Add(node);
        return node;
    }

    static InputPort* In(Node* node, int index) { return node->inputs->get_Item(index); }
    static OutputPort* Out(Node* node, int index) { return node->outputs->get_Item(index); }

    // Both sides of every connection of the canvas agree, and every port
    // sits in ports and in exactly one of inputs or outputs.
    void ExpectConsistent() const
    {
        // Walks the nodes of the canvas in three passes per node: ports against inputs and
        // outputs, inputs against the output they name, and outputs against the inputs they list.
        // A node that is not in the canvas is not looked at.
        for (int32_t n = 0; n < canvas->nodes->get_Count(); ++n)
        {
            Node* const node = canvas->nodes->get_Item(n);
            for (int32_t p = 0; p < node->ports->get_Count(); ++p)
            {
                Port* const port = node->ports->get_Item(p);
                // Counting instead of searching catches both kinds of damage: 0 means the port is
                // in neither list, 2 means it is listed twice.
                int listed = 0;
                for (int32_t i = 0; i < node->inputs->get_Count(); ++i)
                    listed += static_cast<Port*>(node->inputs->get_Item(i)) == port ? 1 : 0;
                for (int32_t o = 0; o < node->outputs->get_Count(); ++o)
                    listed += static_cast<Port*>(node->outputs->get_Item(o)) == port ? 1 : 0;
                EXPECT_EQ(listed, 1) << Text(port->get_name());
                EXPECT_EQ(port->node, node);
            }
            for (int32_t i = 0; i < node->inputs->get_Count(); ++i)
            {
                InputPort* const input = node->inputs->get_Item(i);
                // An unconnected input has no other side to compare.
                if (input->connection == nullptr)
                    continue;
                // The feeding output has to list this input exactly once; a duplicate left by a
                // move would count 2.
                int listed = 0;
                for (int32_t c = 0; c < input->connection->connections->get_Count(); ++c)
                    listed += input->connection->connections->get_Item(c) == input ? 1 : 0;
                EXPECT_EQ(listed, 1) << Text(input->get_name());
            }
            for (int32_t o = 0; o < node->outputs->get_Count(); ++o)
            {
                OutputPort* const output = node->outputs->get_Item(o);
                // The reverse direction: an input that was moved away but is still listed here
                // would name another output.
                for (int32_t c = 0; c < output->connections->get_Count(); ++c)
                    EXPECT_EQ(output->connections->get_Item(c)->connection, output) << Text(output->get_name());
            }
        }
    }

    GraphCanvas* canvas = nullptr;
};

// Follows one output with three inputs through a move and a delete. Order matters throughout,
// since notifications and recalculations are expected in the order of the output's connection
// list.
TEST_F(GraphOperationTest, ConnectionsMoveAndDisconnectWithNotificationsAndRecalculation)
{
    CalcNode* const source = Calc("S", 0, 1);
    CalcNode* const other = Calc("O", 0, 1);
    CalcNode* const a = Calc("A", 1, 0);
    CalcNode* const b = Calc("B", 1, 0);
    CalcNode* const c = Calc("C", 1, 0);
    // After this loop the connection list of S.out0 is A, B, C.
    for (CalcNode* const target : {a, b, c})
        ASSERT_TRUE(In(target, 0)->TryApplyConnection(Out(source, 0)));
    ExpectConsistent();
    EXPECT_EQ(Out(source, 0)->connections->get_Count(), 3);
    EXPECT_EQ(In(a, 0)->GetConnectedNode(), source);

    // Applying to a fed input moves it: one removal, one addition.
    EventLog::s_Events.clear();
    In(a, 0)->ApplyConnection(Out(other, 0));
    ExpectConsistent();
    EXPECT_EQ(Out(source, 0)->connections->IndexOf(In(a, 0)), -1);
    EXPECT_EQ(EventLog::s_Events, (std::vector<std::string>{"remove A.in0", "add A.in0"}));
    // The move took A out of the list and this call appends it again, so the list is now B, C, A.
    // The delete below has to follow that order.
    In(a, 0)->ApplyConnection(Out(source, 0));

    // Deleting the output frees its three inputs, each notified and
    // recalculated from its own node.
    EventLog::s_Events.clear();
    // Connecting recalculates too, so the record is emptied to leave only what the delete causes.
    CalcNode::s_Calculated.clear();
    Out(source, 0)->Delete();
    ExpectConsistent();
    for (CalcNode* const target : {a, b, c})
        EXPECT_EQ(In(target, 0)->connection, nullptr);
    // A was moved back last.
    EXPECT_EQ(EventLog::s_Events, (std::vector<std::string>{"remove B.in0", "remove C.in0", "remove A.in0"}));
    EXPECT_EQ(CalcNode::s_Calculated, (std::vector<std::string>{"B", "C", "A"}));
    // The deleted output has to leave both lists of its node, the typed one and the common one.
    EXPECT_EQ(source->outputs->get_Count(), 0);
    EXPECT_EQ(source->ports->get_Count(), 0);
}

// Goes through the reasons for refusing a connection: own node, null, already connected, a loop,
// and a type that does not fit. After the first two refusals and the loop, the input is checked to
// be still empty.
TEST_F(GraphOperationTest, TheConnectionRulesRefuseWithoutChange)
{
    CalcNode* const a = Calc("A", 1, 1);
    CalcNode* const b = Calc("B", 1, 1);
    EXPECT_FALSE(In(a, 0)->TryApplyConnection(Out(a, 0))) << "own node";
    EXPECT_FALSE(In(a, 0)->TryApplyConnection(nullptr));
    EXPECT_EQ(In(a, 0)->connection, nullptr);
    EXPECT_EQ(Out(a, 0)->connections->get_Count(), 0);

    // A now feeds B. The same pair is refused a second time, which keeps the connection from being
    // listed twice.
    ASSERT_TRUE(In(b, 0)->TryApplyConnection(Out(a, 0)));
    EXPECT_FALSE(In(b, 0)->CanApplyConnection(Out(a, 0))) << "already its connection";
    // B feeds A: a loop, refused with a warning unless a node on it allows
    // recursion.
    EXPECT_FALSE(In(a, 0)->TryApplyConnection(Out(b, 0)));
    // A count of 1 also shows that the earlier refusals gave no loop warning.
    EXPECT_EQ(CountEntriesContaining(Warnings(), "loop"), 1);
    EXPECT_EQ(In(a, 0)->connection, nullptr);
    // Only B allows recursion, A does not, and the connection that was refused above is now
    // accepted.
    b->allowRecursion = true;
    EXPECT_TRUE(In(a, 0)->TryApplyConnection(Out(b, 0)));
    ExpectConsistent();

    // A type the input cannot take.
    CalcNode* const text = Calc("T", 0, 1, "System.String");
    CalcNode* const number = Calc("N", 1, 0);
    // A string output does not fit a Float input. CanApplyConnection merely answers and connects
    // nothing.
    EXPECT_FALSE(In(number, 0)->CanApplyConnection(Out(text, 0)));
}

// Uses a class type first, because a Payload default is an object whose identity and construction
// can be followed, and floats afterwards for boxing.
TEST_F(GraphOperationTest, ValuesAreCheckedAgainstThePortType)
{
    CalcNode* const a = Calc("A", 0, 1, "Payload");
    CalcNode* const b = Calc("B", 1, 0, "Payload");
    OutputPort* const output = Out(a, 0);
    InputPort* const input = In(b, 0);

    // Unconnected input: no value, the type's default, nothing logged.
    EXPECT_TRUE(input->IsValueNull());
    EXPECT_EQ(input->GetValue(), nullptr);
    // The counter is static and is set to 0 so that the next read alone accounts for the 1
    // expected below.
    Payload::s_Constructed = 0;
    Payload* const fallback = input->GetValue<Payload*>();
    EXPECT_NE(fallback, nullptr);
    EXPECT_EQ(Payload::s_Constructed, 1);
    EXPECT_TRUE(Errors().empty());

    ASSERT_TRUE(input->TryApplyConnection(output));
    // A connected input reads from its output. The output makes its own default here, the second
    // Payload constructed, and stores it, so the next read returns the same object.
    Payload* const created = input->GetValue<Payload*>();
    EXPECT_NE(created, fallback);
    EXPECT_EQ(input->GetValue<Payload*>(), created) << "the default is made once and kept";
    EXPECT_EQ(Payload::s_Constructed, 2);
    EXPECT_FALSE(input->IsValueNull());

    // A typed read of any accepting type returns the value; an unrelated
    // one logs and gives null.
    EXPECT_EQ(output->GetValue(ManagedClassGetSystemType(System::Object::s_Class)), created);
    EXPECT_EQ(output->GetValue(ManagedClassGetSystemType(System::String::s_Class)), nullptr);
    EXPECT_EQ(CountEntriesContaining(Errors(), "System.String"), 1);
    // The cast picks the overload that takes a type. A null type is an exception, not a logged
    // error.
    EXPECT_NE(RaisedManagedException([&] { output->GetValue(static_cast<System::Type*>(nullptr)); }), nullptr);

    // A write of another class is logged and not stored; null clears.
    output->SetValue(Str("text"));
    EXPECT_EQ(output->value, created);
    // One error came from the read as String above and one from this write, which makes 2.
    EXPECT_EQ(CountEntriesContaining(Errors(), "System.String"), 2);
    // A write to a connected input lands in the output that feeds it, so the output is the one
    // that becomes null.
    input->SetValue(nullptr);
    EXPECT_TRUE(output->IsValueNull());

    // Value types: an unset float reads 0, writes box.
    CalcNode* const f = Calc("F", 0, 1);
    Out(f, 0)->SetValue<float>(2.5f);
    EXPECT_EQ(Out(f, 0)->GetValue<float>(), 2.5f);
    EXPECT_EQ(OutputPort::GetDefault<float>(), 0.0f);
    // The stored value stays 2.5: an int32 is not converted for a Float port.
    Out(f, 0)->SetValue<int32_t>(3);
    EXPECT_EQ(Out(f, 0)->GetValue<float>(), 2.5f) << "an int is not a float";
}

// An unknown type id is logged once and does not stop the port from being made. The port falls
// back to the Object type and still gets its side, position and texture.
TEST_F(GraphOperationTest, AnUnknownTypeIdGivesTheBuiltInType)
{
    CalcNode* const node = MakeNamed<CalcNode>("U");
    InputPort* const input = node->CreateInput(Str("u"), Str("No.Such.Type"));
    EXPECT_EQ(CountEntriesContaining(Errors(), "No.Such.Type"), 1);
    EXPECT_EQ(input->GetTypeInfo()->type, ManagedClassGetSystemType(System::Object::s_Class));
    EXPECT_EQ(node->inputs->get_Count(), 1);
    EXPECT_EQ(input->side, PortSide::Left);
    EXPECT_EQ(input->sidePosition, 20.0f);
    EXPECT_NE(input->texture, nullptr);
}

// Covers Node::Create with a connecting output, then the deletion of a node that is connected on
// both sides.
TEST_F(GraphOperationTest, NodesAreCreatedConnectedAndDeletedWithTheirPorts)
{
    // A connecting output no input accepts: the node is made, unconnected.
    CalcNode* const text = Calc("T", 0, 1, "System.String");
    Node* const wave = Node::Create(Str("testNode"), Vector2(5.0f, 6.0f), Out(text, 0));
    ASSERT_NE(wave, nullptr);
    EXPECT_GE(canvas->nodes->IndexOf(wave), 0);
    EXPECT_EQ(In(wave, 0)->connection, nullptr);
    // The node notification being last shows that no connection was reported after it.
    EXPECT_EQ(EventLog::s_Events.back(), "node Test");
    EXPECT_NE(RaisedManagedException([] { Node::Create(Str("noSuchNode"), Vector2(0.0f, 0.0f)); }), nullptr);

    // Two outputs feeding three inputs: deleting the node clears them.
    CalcNode* const hub = Calc("H", 1, 2);
    CalcNode* const x = Calc("X", 1, 0);
    CalcNode* const y = Calc("Y", 2, 0);
    CalcNode* const feed = Calc("F", 0, 1);
    ASSERT_TRUE(In(hub, 0)->TryApplyConnection(Out(feed, 0)));
    ASSERT_TRUE(In(x, 0)->TryApplyConnection(Out(hub, 0)));
    ASSERT_TRUE(In(y, 0)->TryApplyConnection(Out(hub, 0)));
    ASSERT_TRUE(In(y, 1)->TryApplyConnection(Out(hub, 1)));
    // The hub is also made the start node, so the delete below runs on a node in that role.
    hub->SetStartNode();
    EXPECT_TRUE(hub->IsStartNode());
    CalcNode::s_Calculated.clear();
    hub->Delete();
    ExpectConsistent();
    EXPECT_EQ(canvas->nodes->IndexOf(hub), -1);
    EXPECT_EQ(In(x, 0)->connection, nullptr);
    EXPECT_EQ(In(y, 0)->connection, nullptr);
    EXPECT_EQ(In(y, 1)->connection, nullptr);
    EXPECT_EQ(Out(feed, 0)->connections->get_Count(), 0);
    // There is one recalculation per freed input, not per node: X has one input on the hub, and Y
    // has two and appears twice.
    EXPECT_EQ(CalcNode::s_Calculated, (std::vector<std::string>{"X", "Y", "Y"}));
    // The pointer is still held here, but the engine's own test for a live object has to say that
    // the node is gone.
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(hub));

    // A node the canvas does not hold is refused.
    CalcNode* const stray = MakeNamed<CalcNode>("Stray");
    EXPECT_NE(RaisedManagedException([&] { stray->Delete(); }), nullptr);
}

// Retyping a port has to keep the connections that still fit and drop the others from both sides.
TEST_F(GraphOperationTest, RetypingAPortKeepsOnlyTheConnectionsItsTypeAccepts)
{
    CalcNode* const source = Calc("S", 0, 1, "System.Object");
    CalcNode* const any = Calc("A", 1, 0, "System.Object");
    CalcNode* const number = Calc("N", 1, 0);
    ASSERT_TRUE(In(any, 0)->TryApplyConnection(Out(source, 0)));
    ASSERT_TRUE(In(number, 0)->TryApplyConnection(Out(source, 0)) == false);
    // Object output feeding an Object and (forced) a Float input.
    In(number, 0)->ApplyConnection(Out(source, 0));

    OutputPort* output = Out(source, 0);
    Node::ReassignOutputType(output, ManagedClassGetSystemType(System::String::s_Class));
    ExpectConsistent();
    // The local has to name the port that the node lists after the call, with the old name kept,
    // so a caller can go on using its variable.
    EXPECT_EQ(output, Out(source, 0));
    EXPECT_EQ(Text(output->get_name()), "S.out0");
    EXPECT_EQ(In(any, 0)->connection, output) << "an Object input takes a string";
    EXPECT_EQ(In(number, 0)->connection, nullptr);
    EXPECT_EQ(source->outputs->get_Count(), 1);

    // Now the input side: its String output does not fit Payload, so the connection goes and the
    // output's list drops to 0.
    InputPort* input = In(any, 0);
    Node::ReassignInputType(input, ManagedClassGetSystemType(Payload::s_Class));
    ExpectConsistent();
    EXPECT_EQ(input->connection, nullptr) << "a Payload input refuses a string output";
    EXPECT_EQ(any->inputs->get_Count(), 1);
    EXPECT_EQ(Out(source, 0)->connections->get_Count(), 0);
}

// A and B feed each other, so a walk without visit marks would not end. The marks live on the
// nodes, and one left behind would disturb the next walk.
TEST_F(GraphOperationTest, WalksEndOnLoopsAndClearTheirMarks)
{
    CalcNode* const a = Calc("A", 1, 1);
    CalcNode* const b = Calc("B", 1, 1);
    b->allowRecursion = true;
    ASSERT_TRUE(In(b, 0)->TryApplyConnection(Out(a, 0)));
    ASSERT_TRUE(In(a, 0)->TryApplyConnection(Out(b, 0)));
    EXPECT_TRUE(a->IsChildOf(b));
    EXPECT_TRUE(b->IsChildOf(a));
    // A node is not its own child, even when a loop leads back to it.
    EXPECT_FALSE(a->IsChildOf(a));
    CalcNode* const lone = Calc("L", 0, 0);
    EXPECT_FALSE(a->IsChildOf(lone));
    EXPECT_TRUE(a->IsInLoop());
    EXPECT_FALSE(lone->IsInLoop());
    for (Node* const node : {static_cast<Node*>(a), static_cast<Node*>(b)})
    {
        EXPECT_EQ(node->recursionStart, nullptr);
        EXPECT_EQ(node->recursionVisits, nullptr);
    }
    EXPECT_TRUE(a->IsRootNode() == false);
    EXPECT_TRUE(lone->IsRootNode());
    // The input of A is connected, but B's output has no value yet. Setting that value is what
    // makes A ready.
    EXPECT_FALSE(a->AllInputsReady());
    Out(b, 0)->SetValue<float>(1.0f);
    EXPECT_TRUE(a->AllInputsReady());
}

// The chain A, B, C shows the work list at work: a refused node is tried again, and a blocking
// output holds back what lies behind it.
TEST_F(GraphOperationTest, CalculationRetriesWaitingNodesAndStopsAtBlockingOutputs)
{
    CalcNode* const a = Calc("A", 0, 1);
    CalcNode* const b = Calc("B", 1, 1);
    CalcNode* const c = Calc("C", 1, 0);
    ASSERT_TRUE(In(b, 0)->TryApplyConnection(Out(a, 0)));
    ASSERT_TRUE(In(c, 0)->TryApplyConnection(Out(b, 0)));

    // A runs, B refuses once and is tried again, and C follows only after B has succeeded, which
    // gives A, B, B, C.
    b->refusals = 1;
    CalcNode::s_Calculated.clear();
    CanvasEditorCore::RecalculateAll(canvas);
    EXPECT_EQ(CalcNode::s_Calculated, (std::vector<std::string>{"A", "B", "B", "C"}));
    EXPECT_TRUE(c->calculated);
    EXPECT_EQ(CanvasEditorCore::workList->get_Count(), 0);

    Out(b, 0)->blocksCalculation = true;
    CalcNode::s_Calculated.clear();
    CanvasEditorCore::RecalculateAll(canvas);
    EXPECT_EQ(CalcNode::s_Calculated, (std::vector<std::string>{"A", "B"}));
    // C was calculated in the first run, so this also shows that a recalculation clears the old
    // flag before it starts.
    EXPECT_FALSE(c->calculated);
}

TEST_F(GraphOperationTest, PickingAndSpaceConversionFollowTheEditorState)
{
    CanvasEditorState* const state = Make<CanvasEditorState>();
    state->canvas = canvas;
    state->canvasRect = DerozEngine::Rect(100.0f, 50.0f, 200.0f, 100.0f);
    state->zoom = 1.0f;
    CanvasEditorCore::currentEditorState = state;
    // The middle of the rect is (100 + 200 / 2, 50 + 100 / 2) = (200, 100), which is the canvas
    // origin without a pan.
    const Vector2 centre = CanvasEditorCore::ScreenToCanvasSpace(Vector2(200.0f, 100.0f));
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    state->zoom = 2.0f;
    state->panOffset = Vector2(10.0f, 0.0f);
    // The point lies 5 to the right of the middle. At zoom 2 that is 10 canvas units, which the
    // pan of 10 cancels.
    const Vector2 right = CanvasEditorCore::ScreenToCanvasSpace(Vector2(205.0f, 100.0f));
    EXPECT_EQ(right.x, 0.0f);
    EXPECT_EQ(right.y, 0.0f);

    CalcNode* const below = Calc("Below", 0, 0);
    CalcNode* const above = Calc("Above", 0, 0);
    below->rect = DerozEngine::Rect(0.0f, 0.0f, 100.0f, 100.0f);
    above->rect = DerozEngine::Rect(50.0f, 50.0f, 100.0f, 100.0f);
    Port* port = nullptr;
    // The rects overlap from 50 to 100, so (60, 60) is in both. The node added later wins. The
    // port stays null because these nodes have none.
    EXPECT_EQ(CanvasEditorCore::NodeAtPosition(Vector2(60.0f, 60.0f), port), above);
    EXPECT_EQ(port, nullptr);
    EXPECT_EQ(CanvasEditorCore::NodeAtPosition(Vector2(10.0f, 10.0f)), below);
    EXPECT_EQ(CanvasEditorCore::NodeAtPosition(Vector2(150.0f, 10.0f)), nullptr) << "upper edges exclusive";

    // A state that is not drawing draws nothing and keeps the current canvas.
    state->drawing = false;
    GraphCanvas* const other = Make<GraphCanvas>();
    CanvasEditorCore::DrawCanvas(other, state);
    CanvasEditorCore::DrawSubCanvas(other, state);
    EXPECT_EQ(CanvasEditorCore::currentCanvas, canvas);
}
} // namespace
