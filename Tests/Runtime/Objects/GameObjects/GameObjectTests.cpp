/*
 * Checks how a living game object activates, messages, queries and repairs its components. The
 * test components write what happens to them into SceneJournal, and RecordMessage writes each
 * handled message into gMessages, so a test clears the record it needs, acts once, and compares
 * the text in order. Activation depends on a game object's own switch, its parents and its
 * persistence, and components are told when the combined answer changes. The last tests cover a
 * component that its owner does not list, and the queue that checks and sets up loaded components
 * group by group.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{

using Deroz::Component;
using Deroz::GameObject;

// Global because handlers are registered as plain function pointers and have no fixture to write
// to. It outlives a test, so SetUp empties it.
std::vector<std::string> gMessages;

// Records "<receiver game object>/<class> <message name> <argument object's class or 0>".
void RecordMessage(Object* receiver, const int32_t messageID, const MessageArgument& argument)
{
    const Object* argumentObject = static_cast<const Object*>(argument.value.pointerValue);
    // The argument is used as an object only if its type says it holds a component; otherwise, or
    // when it is null, a dash is written.
    gMessages.push_back(
        std::string(receiver->GetName()) + "/" + receiver->GetClassName() + " " +
        Deroz::GameObject::GetMessageHandler().GetMessageName(messageID) + " " +
        (argument.type == Component::kClassID && argumentObject != nullptr ? argumentObject->GetClassName() : "-"));
}

class GameObjectTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        gMessages.clear();
        SceneObjectTest::SetUp();
    }

    void RegisterHandlers() override
    {
        // The classes differ on purpose: MeshFilter takes both messages, the rigid body just
        // OnDidRemoveComponent. The tests on removal and on WillHandleMessage rely on this.
        GameObject::RegisterMessageHandler(MeshFilter::kClassID, kOnLayersChanged, &RecordMessage, 0);
        GameObject::RegisterMessageHandler(MeshFilter::kClassID, kOnDidRemoveComponent, &RecordMessage,
                                           Component::kClassID);
        GameObject::RegisterMessageHandler(TestRigidbody2D::kClassID, kOnDidRemoveComponent, &RecordMessage,
                                           Component::kClassID);
    }
};

TEST_F(GameObjectTests, ActivationSetsUpChildrenFirstInGroupOrderAndDeactivatesChildrenFirst)
{
    // All three are built switched off, so that no component is set up before the hierarchy
    // stands.
    GameObject* parent =
        MakeGameObject("Parent", {MeshFilter::kClassID, ScriptBehaviour::kClassID, TestRigidbody2D::kClassID}, false);
    GameObject* child = MakeGameObject("Child", {MeshFilter::kClassID, ScriptBehaviour::kClassID}, false);
    GameObject* sleeper = MakeGameObject("Sleeper", {MeshFilter::kClassID}, false);
    TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    TransformOf(*sleeper).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    // Switched on under an inactive parent: nothing happens to its components yet.
    child->SetActive(true);
    // The own switch is on, but the inactive parent still holds the child back.
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    SceneJournal::entries.clear();

    parent->Activate();
    // Rigid bodies (group 5), then components (7), then script behaviours (9);
    // within a group the children's components come first.
    EXPECT_EQ(SceneJournal::entries, (std::vector<std::string>{
                                         "Parent/Rigidbody2D setup 8",
                                         "Child/MeshFilter setup 8",
                                         "Parent/MeshFilter setup 8",
                                         "Child/MonoBehaviour setup 8",
                                         "Parent/MonoBehaviour setup 8",
                                     }));
    // Activating the parent reached the child because its own switch was already on; the sleeper's
    // is off, so its mesh is missing from the journal.
    EXPECT_TRUE(child->IsActiveInHierarchy());
    EXPECT_FALSE(sleeper->IsActiveInHierarchy());

    SceneJournal::entries.clear();
    // Updates run in the order in which the behaviours were set up, child before parent.
    GetBehaviourManager().Update();
    EXPECT_EQ(SceneJournal::entries,
              (std::vector<std::string>{"Child/MonoBehaviour update 0", "Parent/MonoBehaviour update 0"}));

    SceneJournal::entries.clear();
    parent->SetActive(false);
    // Deactivation ignores the groups: the child is finished first, then each game object goes
    // through its components in list order. The rigid body, first to be set up, therefore goes
    // last.
    EXPECT_EQ(SceneJournal::entries, (std::vector<std::string>{
                                         "Child/MeshFilter deactivate 0",
                                         "Child/MonoBehaviour deactivate 0",
                                         "Parent/MeshFilter deactivate 0",
                                         "Parent/MonoBehaviour deactivate 0",
                                         "Parent/Rigidbody2D deactivate 0",
                                     }));
    // Switching the parent off leaves the child's own switch on, so a later activation of the
    // parent would bring it back.
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());

    SceneJournal::entries.clear();
    // Deactivated behaviours must be out of the manager's list, or this update would still reach
    // them.
    GetBehaviourManager().Update();
    EXPECT_TRUE(SceneJournal::entries.empty());
}

TEST_F(GameObjectTests, ReentrantActivationChangeIsLoggedAndChangesNothing)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID});
    // The component tries to switch its game object back on while SetActive(false) is still
    // running.
    ComponentOf<MeshFilter>(*hero).onDeactivate = [](Component& component)
    { component.GetGameObject().SetActive(true); };

    LogCapture capture;
    hero->SetActive(false);
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{"GameObject is already being activated or deactivated."}));
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelError);
    // The nested call is refused and the outer one runs to its end. The mark that reports a
    // running change must be cleared too, or later changes would be refused as well.
    EXPECT_FALSE(hero->IsActive());
    EXPECT_FALSE(hero->IsActiveInHierarchy());
    EXPECT_FALSE(hero->IsActivating());
}

TEST_F(GameObjectTests, ActiveInHierarchyFollowsOwnSwitchPersistenceAndParents)
{
    GameObject* bare = Create<GameObject>(GameObject::kClassID);
    bare->Activate();
    EXPECT_TRUE(bare->IsActiveInHierarchy()) << "without a Transform the own switch decides";

    GameObject* asset = MakeGameObject("Asset", {}, false);
    // The own switch can still be turned on, as IsActive shows; persistence alone keeps the object
    // out of the active hierarchy.
    asset->SetIsPersistent(true);
    asset->Activate();
    EXPECT_TRUE(asset->IsActive());
    EXPECT_FALSE(asset->IsActiveInHierarchy()) << "a persistent game object is never active in the hierarchy";

    GameObject* parent = MakeGameObject("Parent", {});
    GameObject* child = MakeGameObject("Child", {}, false);
    TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    child->Activate();
    EXPECT_TRUE(child->IsActiveInHierarchy());

    // A parent change re-applies a computed activation.
    Transform& orphanage = TransformOf(*MakeGameObject("Orphanage", {}, false));
    // The child's own switch stays on; the new parent, which is switched off, changes the answer.
    TransformOf(*child).SetParent(&orphanage, kSetParentWorldPositionStays);
    EXPECT_FALSE(child->IsActiveInHierarchy());
}

// Parent changes of a game object with and without children: its components
// hear only of a change of the answer, whatever the way it is found.
TEST_F(GameObjectTests, ParentChangesActivateAndDeactivateOnlyWhenTheAnswerChanges)
{
    Transform& awake = TransformOf(*MakeGameObject("Awake", {}));
    Transform& other = TransformOf(*MakeGameObject("Other", {}));
    Transform& asleep = TransformOf(*MakeGameObject("Asleep", {}, false));
    for (const bool withChild : {false, true})
    {
        SCOPED_TRACE(withChild);
        GameObject* const mover = MakeGameObject("Mover", {MeshFilter::kClassID});
        // Made in both passes. Without the link it stays a root of its own, and so active whatever
        // the mover does.
        GameObject* const child = MakeGameObject("Kid", {MeshFilter::kClassID});
        if (withChild)
            TransformOf(*child).SetParent(&TransformOf(*mover), kSetParentWorldPositionStays);
        Transform& moved = TransformOf(*mover);
        // The mover starts as an active root. The first three moves, the one to no parent
        // included, keep it active and must stay silent; the fourth switches it off and the fifth
        // on again. Five moves thus give one deactivation and one setup.
        const std::pair<Transform*, bool> steps[] = {
            {&awake, true}, {&other, true}, {nullptr, true}, {&asleep, false}, {&awake, true}};
        SceneJournal::entries.clear();
        for (const auto& [parent, active] : steps)
        {
            moved.SetParent(parent, kSetParentWorldPositionStays);
            EXPECT_EQ(mover->IsActiveInHierarchy(), active);
            // With a child the kid follows the mover; without one the expression is true for each
            // step.
            EXPECT_EQ(child->IsActiveInHierarchy(), active || !withChild);
        }
        std::vector<std::string> expected;
        // In both directions the child's component hears before the parent's.
        if (withChild)
            expected = {"Kid/MeshFilter deactivate 0", "Mover/MeshFilter deactivate 0", "Kid/MeshFilter setup 8",
                        "Mover/MeshFilter setup 8"};
        else
            expected = {"Mover/MeshFilter deactivate 0", "Mover/MeshFilter setup 8"};
        EXPECT_EQ(SceneJournal::Matching("MeshFilter"), expected);
    }
}

TEST_F(GameObjectTests, LayerOutOfRangeIsRefusedAndTagsMoveTheActiveListMembership)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID});
    hero->SetLayer(5);
    gMessages.clear();

    LogCapture capture;
    // 32 is the first value past the range. The refusal must leave layer 5 in place and send no
    // message, while 31, the last valid layer, is taken and announced.
    hero->SetLayer(32);
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]"}));
    EXPECT_EQ(hero->GetLayer(), 5u);
    EXPECT_TRUE(gMessages.empty());
    hero->SetLayer(31);
    EXPECT_EQ(hero->GetLayer(), 31u);
    EXPECT_EQ(gMessages, (std::vector<std::string>{"Hero/MeshFilter OnLayersChanged -"}));

    GameObject* other = MakeGameObject("Other", {});
    GameObjectActiveLists& lists = *GetGameObjectActiveLists();
    // New members go in at the front of the list.
    EXPECT_EQ(lists.untagged.first()->GetOwner(), other) << "the most recently linked comes first";
    EXPECT_TRUE(lists.tagged.empty());
    // The tag moves the hero from the untagged list to the tagged one, which leaves the other game
    // object alone in the first.
    hero->SetTag(5);
    EXPECT_EQ(lists.tagged.first()->GetOwner(), hero);
    EXPECT_EQ(lists.untagged.size(), 1u);
    // Switching off takes the hero out of the lists altogether, not back into the untagged one;
    // the tag itself plays no part in this.
    hero->SetActive(false);
    EXPECT_TRUE(lists.tagged.empty());
    EXPECT_FALSE(hero->GetActiveListNode().IsInList());
}

TEST_F(GameObjectTests, RemovedComponentStaysAliveAndOnlyListedComponentsHearOfIt)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID, TestRigidbody2D::kClassID});
    MeshFilter& filter = ComponentOf<MeshFilter>(*hero);

    // The list holds a Transform, the mesh and the rigid body, and shrinks from three to two.
    hero->RemoveComponentAtIndex(hero->GetComponentIndex(&filter));
    // MeshFilter also has a handler for this message but does not record it: the component is
    // already off the list when the message goes out.
    EXPECT_EQ(gMessages, (std::vector<std::string>{"Hero/Rigidbody2D OnDidRemoveComponent MeshFilter"}));
    // Removal detaches and does not destroy, so the object can still be found by its ID.
    EXPECT_EQ(Object::IDToPointer(filter.GetInstanceID()), &filter);
    EXPECT_EQ(filter.GetGameObjectPtr(), nullptr);
    EXPECT_STREQ(filter.GetName(), "MeshFilter") << "a detached component answers its class name";
    EXPECT_EQ(hero->GetComponentCount(), 2);

    LogCapture capture;
    // Two components are left, so index 7 is out of range: one line is logged and the list stays
    // as it is.
    hero->RemoveComponentAtIndex(7);
    EXPECT_EQ(hero->GetComponentCount(), 2);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(GameObjectTests, SupportedMessagesAreTheComponentsMaskAnnouncedOnChange)
{
    GameObject* hero = MakeGameObject("Hero", {MeshFilter::kClassID});
    // The test component reports this mask when asked; the game object does not know of it until
    // UpdateSupportedMessages runs.
    ComponentOf<MeshFilter>(*hero).supportedMessages = 8;
    SceneJournal::entries.clear();

    hero->UpdateSupportedMessages();
    EXPECT_EQ(hero->GetSupportedMessages(), 8u);
    EXPECT_EQ(SceneJournal::Matching("supported"), (std::vector<std::string>{"Hero/MeshFilter supported 8"}));
    hero->UpdateSupportedMessages();
    EXPECT_EQ(SceneJournal::Matching("supported").size(), 1u) << "no change, no announcement";

    hero->WillDestroyGameObject();
    EXPECT_EQ(SceneJournal::Matching("willDestroy"), (std::vector<std::string>{"Hero/MeshFilter willDestroy 0"}));
    // The component would still answer 8, but once destruction has been announced the result is 0.
    hero->UpdateSupportedMessages();
    EXPECT_EQ(hero->GetSupportedMessages(), 0u) << "a game object being destroyed supports nothing";
}

TEST_F(GameObjectTests, WhetherAComponentTakesAMessageFollowsTheComponentListAndTheSupportBits)
{
    // Without a transform, whose own question would come between the ones asked here.
    GameObject* hero = Create<GameObject>(GameObject::kClassID);
    // The steps are done by hand here, since MakeGameObject would add a Transform.
    hero->Reset();
    hero->SetName("Hero");
    hero->PostLoadSetup(4);
    hero->Activate();
    FakeAddComponent(*hero, TestRigidbody2D::kClassID);
    MessageHandler& handler = GameObject::GetMessageHandler();
    // The rigid body takes OnDidRemoveComponent but not this message.
    EXPECT_FALSE(hero->WillHandleMessage(kOnLayersChanged));
    EXPECT_FALSE(hero->WillHandleMessage(kOnLayersChanged)) << "asked again";
    // The answer must change with the component list, so a remembered "no" may not survive an
    // added component, nor a remembered "yes" its removal.
    Component* const filter = FakeAddComponent(*hero, MeshFilter::kClassID);
    EXPECT_TRUE(hero->WillHandleMessage(kOnLayersChanged)) << "a component that takes it was added";
    hero->RemoveComponentAtIndex(hero->GetComponentIndex(filter));
    EXPECT_FALSE(hero->WillHandleMessage(kOnLayersChanged)) << "that component was removed";

    // Two classes take the message; the game object's one is silenced, then heard again.
    EXPECT_TRUE(hero->WillHandleMessage(kOnDidRemoveComponent));
    // The switch works per class. MeshFilter can still take the message, but the hero has no such
    // component any more, so silencing the rigid body's class is enough to turn the answer to
    // false.
    handler.SetMessageEnabled(TestRigidbody2D::kClassID, kOnDidRemoveComponent.messageID, false);
    EXPECT_FALSE(hero->WillHandleMessage(kOnDidRemoveComponent));
    handler.SetMessageEnabled(TestRigidbody2D::kClassID, kOnDidRemoveComponent.messageID, true);
    EXPECT_TRUE(hero->WillHandleMessage(kOnDidRemoveComponent));
}

TEST_F(GameObjectTests, QueriesAnswerTheFirstMatchInListOrder)
{
    GameObject* hero = MakeGameObject("Hero", {ScriptBehaviour::kClassID, CameraBehaviour::kClassID,
                                               ScriptBehaviour::kClassID, MeshFilter::kClassID});
    // The indices are 0 Transform, 1 script, 2 camera, 3 script, 4 mesh. Both behaviour classes
    // derive from Behaviour, so the script at 1 is the first match and the count is 3.
    EXPECT_EQ(hero->QueryComponent(Behaviour::kClassID), &hero->GetComponentAtIndex(1));
    EXPECT_EQ(hero->QueryComponentExactClass(CameraBehaviour::kClassID), &hero->GetComponentAtIndex(2));
    EXPECT_EQ(hero->QueryTransform(), &hero->GetComponentAtIndex(0));
    EXPECT_EQ(hero->CountDerivedComponents(Behaviour::kClassID), 3);
    EXPECT_EQ(hero->CountDerivedComponents(TestRigidbody2D::kClassID), 0);
    EXPECT_EQ(hero->QueryComponent(TestRigidbody2D::kClassID), nullptr);
    EXPECT_EQ(hero->FindComponentOfAnyClass(Behaviour::kClassID), nullptr) << "no component rules installed";

    // Static, because the hook hands out a pointer that is read after the hook has returned.
    static const int32_t kRuleClasses[] = {MeshFilter::kClassID, CameraBehaviour::kClassID};
    // The current hooks are copied and one is changed, so that the others stay installed.
    SceneObjectHooks hooks = GetSceneObjectHooks();
    hooks.componentRuleClasses = [](int32_t, size_t& count) -> const int32_t*
    {
        count = 2;
        return kRuleClasses;
    };
    SetSceneObjectHooks(hooks);
    // MeshFilter comes first among the rule's classes, but the camera at index 2 stands before the
    // mesh at 4: the order of the component list decides.
    EXPECT_EQ(hero->FindComponentOfAnyClass(Behaviour::kClassID), &hero->GetComponentAtIndex(2));
}

TEST_F(GameObjectTests, LoadedComponentNotListedByItsGameObjectIsAddedBack)
{
    GameObject* hero = MakeGameObject("Hero", {});
    MeshFilter* filter = Create<MeshFilter>(MeshFilter::kClassID);
    LogCapture capture;
    // The new component names no game object, so there is no list it could be missing from.
    filter->CheckConsistency();
    EXPECT_TRUE(capture.Entries().empty()) << "a detached component is left alone";

    // Its m_GameObject names the hero (an in-memory pointer: the instance ID, then 0).
    std::vector<uint8_t> bytes(12, 0);
    const int32_t heroID = hero->GetInstanceID();
    std::memcpy(bytes.data(), &heroID, sizeof(heroID));
    // Now the link goes one way: the filter names the hero, but the hero's list does not hold the
    // filter.
    ReadBinary<BinaryReadTransfer>(bytes, *filter);
    ASSERT_EQ(filter->GetGameObjectPtr(), hero);

    filter->CheckConsistency();
    EXPECT_EQ(
        LoggedLines(capture),
        (std::vector<std::string>{"CheckConsistency: GameObject does not reference component MeshFilter. Fixing."}));
    // The filter is appended after the Transform and, as the hero is active, set up at once.
    EXPECT_EQ(hero->GetComponentIndex(filter), 1);
    EXPECT_EQ(SceneJournal::Matching("Hero/MeshFilter setup"), (std::vector<std::string>{"Hero/MeshFilter setup 8"}));
}

TEST_F(GameObjectTests, AwakeQueueChecksThenSetsUpGroupByGroupAndSkipsTheDestroyed)
{
    // Gives each component a game object of its own, so that the owner's name tells the journal
    // entries apart. The raw append is used because the queue is to do the checking and the setup.
    const auto attached = [](const char* name, const int32_t classID) -> Component&
    {
        GameObject* owner = Create<GameObject>(GameObject::kClassID);
        owner->SetName(name);
        Component* component = Create(classID);
        owner->AppendComponentRaw(component);
        return *component;
    };
    ScriptBehaviour& scriptA = static_cast<ScriptBehaviour&>(attached("ScriptA", ScriptBehaviour::kClassID));
    ScriptBehaviour& scriptB = static_cast<ScriptBehaviour&>(attached("ScriptB", ScriptBehaviour::kClassID));
    // The other script keeps 0, so this one has to run first although it is queued later.
    scriptB.key = -5;
    SceneObjectHooks hooks = GetSceneObjectHooks();
    hooks.scriptExecutionOrder = [](const Object& behaviour)
    { return static_cast<const ScriptBehaviour&>(behaviour).key; };
    SetSceneObjectHooks(hooks);

    AwakeFromLoadQueue queue;
    queue.Add(scriptA);
    queue.Add(attached("Mesh", MeshFilter::kClassID));
    Component& doomed = attached("Doomed", MeshFilter::kClassID);
    queue.Add(doomed);
    queue.Add(scriptB);
    queue.Add(attached("Body", TestRigidbody2D::kClassID));
    // Destroyed after it was queued: the queue must find out at run time that the object is gone
    // and must not touch it.
    DestroyObjectNow(&doomed);
    SceneJournal::entries.clear();

    // The 3 is passed on to each setup, where the journal shows it.
    queue.Run(3, true);
    // The order of adding was script A, mesh, script B, body. The groups put the body (5) before
    // the mesh (7) and the scripts (9). Inside a group all checks come before the first setup, as
    // the two scripts show, and the scripts go by their key, -5 before 0.
    EXPECT_EQ(SceneJournal::entries, (std::vector<std::string>{
                                         "Body/Rigidbody2D check 0",
                                         "Body/Rigidbody2D setup 3",
                                         "Mesh/MeshFilter check 0",
                                         "Mesh/MeshFilter setup 3",
                                         "ScriptB/MonoBehaviour check -5",
                                         "ScriptA/MonoBehaviour check 0",
                                         "ScriptB/MonoBehaviour setup 3",
                                         "ScriptA/MonoBehaviour setup 3",
                                     }));
    EXPECT_EQ(AwakeFromLoadQueue::GetGroup(DelayedCallManager::kClassID), 0);
    EXPECT_EQ(AwakeFromLoadQueue::GetGroup(GameObject::kClassID), 7);
    // Transforms come one group before the rigid bodies, so they are ready when a body is set up.
    EXPECT_EQ(AwakeFromLoadQueue::GetGroup(UI::RectTransform::kClassID), 4);
}

} // namespace
