/*
 * Checks how GraphEvents hands graph notifications to its static callbacks and to the
 * GraphEventReceiver objects gathered by SetupReceivers. Receivers and callback append to the same
 * fake engine log, so one list shows who was called and in what order. A test makes its receivers,
 * calls SetupReceivers, raises an event and compares Calls() with the expected lines. The callback
 * is static and receivers are scene objects, so both outlive a test and SetUp clears them first.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

using namespace DerozGame;

namespace
{
// Records what it is told under its name.
class RecordingReceiver : public GraphEventReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    void OnDeleteNode(Node* node) override { Record("OnDeleteNode " + NodeGraphTest::TextForTests(node->get_name())); }
    void OnAddNode(Node* node) override { Record("OnAddNode " + NodeGraphTest::TextForTests(node->get_name())); }
    void OnEditorStartUp() override { Record("OnEditorStartUp"); }

private:
    void Record(const std::string& text)
    {
        GetFakeEngineLog().logs.push_back(NodeGraphTest::TextForTests(get_name()) + " " + text);
    }
};

// The static callbacks' targets.
class EventCallbacks final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void DeleteNode(Node* node)
    {
        GetFakeEngineLog().logs.push_back("callback " + NodeGraphTest::TextForTests(node->get_name()));
    }
};

class GraphEventTest : public NodeGraphTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphTest::SetUpTestSuite();
        // A set s_Class means the classes are already registered, so a second run of the suite
        // setup leaves them alone.
        if (RecordingReceiver::s_Class != nullptr)
            return;
        RegisterManagedClass<RecordingReceiver>(TestImage(), "", "RecordingReceiver")
            .Parent(GraphEventReceiver::s_Class);
        RegisterManagedClass<EventCallbacks>(TestImage(), "", "EventCallbacks")
            .Method<&EventCallbacks::DeleteNode>("DeleteNode", kMethodAttributePublic | kMethodAttributeStatic);
    }

    void SetUp() override
    {
        NodeGraphTest::SetUp();
        GraphEvents::OnDeleteNode = nullptr;
        // Receivers of earlier tests are gone.
        System::ArrayOf<DerozEngine::Object*>* const receivers =
            DerozEngine::Object::FindObjectsOfType(ManagedClassGetSystemType(GraphEventReceiver::s_Class));
        // SetupReceivers finds receivers without being handed them, so one left from an earlier
        // test would raise s_ReceiverCount and write extra lines.
        for (int32_t index = 0; index < receivers->Length(); ++index)
            Destroy((*receivers)[index]);
    }

    void TearDown() override { GraphEvents::OnDeleteNode = nullptr; }

    static RecordingReceiver* MakeReceiver(const char* name)
    {
        RecordingReceiver* const receiver =
            static_cast<RecordingReceiver*>(MakeSceneObject(RecordingReceiver::s_Class));
        // The name starts the receiver's log lines, which is how a test tells several receivers
        // apart.
        receiver->set_name(System::String::NewUtf8(name));
        return receiver;
    }
    static const std::vector<std::string>& Calls() { return GetFakeEngineLog().logs; }
};

TEST_F(GraphEventTest, WithoutReceiversOrCallbacksNotificationsDoNothing)
{
    GraphEvents::SetupReceivers();
    EXPECT_EQ(GraphEvents::s_ReceiverCount, 0);
    TestNode* const node = MakeNode("node", 0, 0);
    GraphEvents::RaiseAddNode(node);
    GraphEvents::RaiseEditorStartUp();
    // With nobody to notify, even a null port has to pass through without a log line.
    GraphEvents::RaiseRemoveConnection(nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GraphEventTest, DestroyedReceiverIsPrunedAndTheOthersAreCalled)
{
    MakeReceiver("first");
    RecordingReceiver* const destroyed = MakeReceiver("second");
    MakeReceiver("third");
    GraphEvents::SetupReceivers();
    ASSERT_EQ(GraphEvents::s_ReceiverCount, 3);
    // Destroyed after the setup, so the dead receiver is still listed when the event is raised.
    // The raise itself has to skip it, call the other two in order and bring both the count and
    // the list from 3 to 2.
    Destroy(destroyed);

    GraphEvents::RaiseEditorStartUp();

    const std::vector<std::string> expected = {"first OnEditorStartUp", "third OnEditorStartUp"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(GraphEvents::s_ReceiverCount, 2);
    EXPECT_EQ(GraphEvents::s_Receivers->get_Count(), 2);
}

TEST_F(GraphEventTest, DeleteRunsTheCallbackThenReceiversThenTheNodesOwnHandler)
{
    MakeReceiver("receiver");
    GraphEvents::SetupReceivers();
    // DeleteNode is static, so the delegate is made with a null target.
    GraphEvents::OnDeleteNode = static_cast<System::Action<Node*>*>(
        System::Delegate::Create(System::Action<Node*>::s_Class, nullptr, TestMethod("EventCallbacks", "DeleteNode")));
    TestNode* const node = MakeNode("doomed", 0, 0);

    GraphEvents::RaiseDeleteNode(node);

    // The callback and the receiver both read the node's name, so the node has to be intact until
    // its own OnDelete line is written last.
    const std::vector<std::string> expected = {"callback doomed", "receiver OnDeleteNode doomed", "OnDelete doomed"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(GraphEventTest, ReceiversMadeAfterSetupWaitForTheNextSetup)
{
    MakeReceiver("early");
    GraphEvents::SetupReceivers();
    MakeReceiver("late");
    TestNode* const node = MakeNode("n", 0, 0);

    GraphEvents::RaiseAddNode(node);
    EXPECT_EQ(Calls(), std::vector<std::string>{"early OnAddNode n"});

    GraphEvents::SetupReceivers();
    GraphEvents::RaiseAddNode(node);
    // One line from the first raise and two from the second make 3, with the early receiver called
    // before the late one.
    EXPECT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls().back(), "late OnAddNode n");
}
} // namespace
