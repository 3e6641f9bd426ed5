/*
 * Exercises the lookups that scripts and the player make over live objects: display names, the
 * main camera, tags, hierarchy paths, component searches and a broadcast to all game objects. Each
 * test builds its own small scene through the base fixture and compares the answers with it. The
 * broadcast test works through file-wide state: a message handler registered by the fixture notes
 * who heard the message and destroys the other half of a chosen pair. SetUp clears that state, and
 * TearDown removes any installed tag lookup.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PlayerObjectFixture.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace
{

// Names of the receivers, in the order in which they heard the message.
std::vector<std::string> gQueryMessages;
// The pair of game objects of which the first to hear destroys the other.
int32_t gPair[2] = {0, 0};

// Notes the receiver's name, then looks for its game object in gPair. On a match at index i the
// other one is at 1 - i, and it is destroyed while the broadcast is still running.
void RecordLevelLoaded(Object* receiver, int32_t, const MessageArgument&)
{
    gQueryMessages.push_back(receiver->GetName());
    const int32_t self = static_cast<Deroz::Component*>(receiver)->GetGameObject().GetInstanceID();
    for (int i = 0; i < 2; ++i)
    {
        if (gPair[i] != self)
            continue;
        Object* other = Object::IDToPointer(gPair[1 - i]);
        // The pair is cleared before the destruction, so it is used once: a later receiver finds
        // no match and destroys nothing.
        gPair[0] = gPair[1] = 0;
        DestroyObjectWithChecks(other, false);
        return;
    }
}

// A small tag table in place of the tag manager. It returns -1 for an unknown name, which
// ScriptingStringToTag passes on together with an error text.
int32_t BuiltinTagLookup(const char* name)
{
    if (std::strcmp(name, "Untagged") == 0)
        return 0;
    if (std::strcmp(name, "MainCamera") == 0)
        return 5;
    return -1;
}

class ObjectQueriesTest : public PlayerObjectTest
{
protected:
    void SetUp() override
    {
        gQueryMessages.clear();
        gPair[0] = gPair[1] = 0;
        PlayerObjectTest::SetUp();
    }
    void TearDown() override
    {
        // A null lookup hands the question back to the tag manager, so a test's own table does not
        // outlive the test.
        SetTagNameLookup(nullptr);
        PlayerObjectTest::TearDown();
    }
    // The handler is tied to one component class, so a game object without that component records
    // nothing.
    void RegisterHandlers() override
    {
        Deroz::GameObject::RegisterMessageHandler(MeshFilter::kClassID, kOnLevelWasLoaded, &RecordLevelLoaded, 0);
    }
    // Adds the tag manager's class to the base set, because one test creates a TagManager by its
    // class ID.
    void RegisterTestClasses() override
    {
        PlayerObjectTest::RegisterTestClasses();
        RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }
};

TEST_F(ObjectQueriesTest, ObjectToStringNamesTheScriptOrEngineClass)
{
    Deroz::GameObject* hero = MakeGameObject("Hero", {20});
    FakeScriptClass& mover = MakeScript("Mover", "Game");
    FakeScriptClass& plain = MakeScript("Plain");
    Deroz::Component* moverBehaviour = AddComponentWithChecks(*hero, 114, mover.AsManaged(), nullptr);
    Deroz::Component* plainBehaviour = AddComponentWithChecks(*hero, 114, plain.AsManaged(), nullptr);
    // A behaviour without a script class can still be added. Its text below ends in empty
    // parentheses.
    Deroz::Component* bare = AddComponentWithChecks(*hero, 114, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);

    // A script with a namespace is shown as "Game.Mover", one without as "Plain" with no leading
    // dot, and engine classes carry the prefix "DerozEngine.". Components are shown under their
    // game object's name, and a null object gives "null" instead of failing.
    const std::pair<const Object*, const char*> cases[] = {
        {nullptr, "null"},
        {hero, "Hero (DerozEngine.GameObject)"},
        {hero->QueryComponentExactClass(20), "Hero (DerozEngine.Camera)"},
        {moverBehaviour, "Hero (Game.Mover)"},
        {plainBehaviour, "Hero (Plain)"},
        {bare, "Hero ()"},
    };
    for (const auto& [object, text] : cases)
        EXPECT_EQ(ObjectToString(object), text);
}

TEST_F(ObjectQueriesTest, MainCameraIsTheFirstEnabledTaggedCamera)
{
    Deroz::GameObject* enabled = MakeGameObject("Enabled", {20});
    Deroz::GameObject* inactive = MakeGameObject("Inactive", {20}, false);
    Deroz::GameObject* disabled = MakeGameObject("Disabled", {20});
    // Nothing tagged yet: an empty list finds nothing.
    EXPECT_EQ(FindMainCamera(), nullptr);
    dynamic_array<Deroz::GameObject*> none(MemoryLabel::TempAlloc);
    FindGameObjectsWithTag(kMainCameraTag, none);
    EXPECT_TRUE(none.empty());
    for (Deroz::GameObject* gameObject : {enabled, inactive, disabled})
        gameObject->SetTag(kMainCameraTag);
    // Disables the camera on the object tagged last, so the search has to go past its first
    // candidate.
    ComponentOf<CameraBehaviour>(*disabled).SetEnabled(false);

    // The tagged list meets the most recently linked first: the disabled camera is skipped.
    EXPECT_EQ(FindMainCamera(), enabled->QueryComponentExactClass(20));
    dynamic_array<Deroz::GameObject*> tagged(MemoryLabel::TempAlloc);
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    // Three objects have the tag, but the inactive one is not listed. The object with the disabled
    // camera is, because a search by tag does not look at components.
    EXPECT_EQ(tagged.size(), 2u);

    ComponentOf<CameraBehaviour>(*enabled).SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
    // An enabled camera is not enough when its game object is inactive.
    ComponentOf<CameraBehaviour>(*inactive).SetEnabled(true);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(ObjectQueriesTest, ScriptTagNames)
{
    SetTagNameLookup(&BuiltinTagLookup);
    EngineString error;
    EXPECT_EQ(ScriptingStringToTag("Untagged", &error), 0);
    EXPECT_EQ(ScriptingStringToTag("MainCamera", &error), 5);
    // An unknown name and a null name both give -1, so only the error text tells the two apart.
    EXPECT_EQ(ScriptingStringToTag("Boss", &error), -1);
    EXPECT_EQ(error, "Tag: Boss is not defined.");
    EXPECT_EQ(ScriptingStringToTag(nullptr, &error), -1);
    EXPECT_EQ(error, "Tag: tag name is null.");
}

// Walks through the sources of an answer in turn: no tag manager, a tag manager, an installed
// lookup, and the tag manager again after the lookup is removed.
TEST_F(ObjectQueriesTest, ScriptTagNamesComeFromTheTagManagerUnlessALookupIsInstalled)
{
    EngineString error;
    EXPECT_EQ(ScriptingStringToTag("Player", &error), -1) << "no tag manager";
    auto* const tags = static_cast<TagManager*>(
        Object::CreateByClassID(TagManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    // The test adds no tags of its own, so the numbers expected below come from the state that
    // Reset leaves.
    tags->Reset();
    SetManagerInContext(kTagManager, tags);
    EXPECT_EQ(ScriptingStringToTag("Player", &error), 6);
    EXPECT_EQ(ScriptingStringToTag("Untagged", &error), 0);
    EXPECT_EQ(ScriptingStringToTag("Boss", &error), -1);
    EXPECT_EQ(error, "Tag: Boss is not defined.");
    SetTagNameLookup(&BuiltinTagLookup);
    // The tag manager is still in the context here, so the installed lookup takes precedence over
    // it.
    EXPECT_EQ(ScriptingStringToTag("MainCamera", &error), 5) << "an installed lookup answers";
    SetTagNameLookup(nullptr);
    EXPECT_EQ(ScriptingStringToTag("Player", &error), 6) << "null puts the tag manager's back";
    // Empties the slot so that the context does not carry this test's manager into the next one.
    SetManagerInContext(kTagManager, nullptr);
}

TEST_F(ObjectQueriesTest, GameObjectDestroyedDuringBroadcastGetsNothing)
{
    Deroz::GameObject* first = MakeGameObject("First", {33});
    Deroz::GameObject* second = MakeGameObject("Second", {33});
    // Two objects that must stay silent: this one is inactive, and the next has no component with
    // a handler. If either heard the message, the count below would be higher than one.
    MakeGameObject("Asleep", {33}, false);
    MakeGameObject("Deaf", {});
    // The ID is kept because First may be the one destroyed, after which its pointer could not be
    // asked.
    const int32_t firstID = first->GetInstanceID();
    gPair[0] = firstID;
    gPair[1] = second->GetInstanceID();

    SendMessageToEveryone(kOnLevelWasLoaded, MessageArgument{});
    // Whichever of the pair heard first destroyed the other, which heard nothing.
    ASSERT_EQ(gQueryMessages.size(), 1u);
    const bool firstHeard = gQueryMessages[0] == "First";
    EXPECT_TRUE(firstHeard || gQueryMessages[0] == "Second");
    // Ties the two results together: First still exists exactly when First was the one that heard.
    EXPECT_EQ(Object::IDToPointer(firstID) != nullptr, firstHeard);
}

// Uses the chain Root, Middle, Leaf to check searches upwards and downwards, then script searches
// on Root. The order matters, since Middle is switched off along the way and stays off.
TEST_F(ObjectQueriesTest, HierarchyPathsAndComponentSearches)
{
    Deroz::GameObject* root = MakeGameObject("Root", {20});
    Deroz::GameObject* middle = MakeGameObject("Middle", {33});
    Deroz::GameObject* leaf = MakeGameObject("Leaf", {33, 50});
    TransformOf(*middle).SetParent(&TransformOf(*root), 0);
    TransformOf(*leaf).SetParent(&TransformOf(*middle), 0);
    // An object without a transform has no path, so both path functions return an empty string for
    // it, without the "Scene hierarchy path" wording.
    Object* texture = Create<Object>(28);

    EXPECT_EQ(GetTransformPath(root), "Root");
    EXPECT_EQ(GetTransformPath(leaf->QueryComponentExactClass(50)), "Root/Middle/Leaf");
    EXPECT_EQ(GetSceneHierarchyPathText(leaf), "Scene hierarchy path \"Root/Middle/Leaf\"");
    EXPECT_EQ(GetTransformPath(texture), "");
    EXPECT_EQ(GetSceneHierarchyPathText(texture), "");

    EXPECT_EQ(FindComponentInParents(*leaf, 20), root->QueryComponentExactClass(20));
    // The search begins at the object itself: Leaf's own component wins over the one on Middle.
    EXPECT_EQ(FindComponentInParents(*leaf, 33), leaf->QueryComponentExactClass(33));
    // The search only goes up, so the component on Leaf, below Root, is not found.
    EXPECT_EQ(FindComponentInParents(*root, 50), nullptr);

    dynamic_array<Deroz::Component*> found(MemoryLabel::TempAlloc);
    GetComponentsInChildren(*root, false, 33, found);
    ASSERT_EQ(found.size(), 2u);
    // The parent's component comes ahead of the one on its child Leaf.
    EXPECT_EQ(found[0], middle->QueryComponentExactClass(33));
    // Switching Middle off hides Leaf as well, so the count drops from two to zero. With the
    // inactive ones included it is two again.
    middle->SetActive(false);
    found.clear();
    GetComponentsInChildren(*root, false, 33, found);
    EXPECT_TRUE(found.empty());
    GetComponentsInChildren(*root, true, 33, found);
    EXPECT_EQ(found.size(), 2u);

    FakeScriptClass& mover = MakeScript("Mover");
    FakeScriptClass& fastMover = MakeScript("FastMover");
    // Only FastMover is added to Root below. The parent link is what lets a search for the script
    // it derives from find it.
    fastMover.parent = &mover;
    Deroz::Component* fast = AddComponentWithChecks(*root, 114, fastMover.AsManaged(), nullptr);
    EXPECT_EQ(FindComponentByClassOrScript(*root, 114, FakeScripting::scripts[0]), fast);
    // Class 114 without a script to look for finds nothing, although Root has a component of that
    // class.
    EXPECT_EQ(FindComponentByClassOrScript(*root, 114, nullptr), nullptr);
    // For another class a null script is no obstacle. The answer is the component of class 20, so
    // the class need not match exactly.
    EXPECT_EQ(FindComponentByClassOrScript(*root, 8, nullptr), root->QueryComponentExactClass(20));
    EXPECT_EQ(AsMonoBehaviour(fast), fast);
    // A game object is not a behaviour, so the conversion gives null.
    EXPECT_EQ(AsMonoBehaviour(root), nullptr);
}

} // namespace
