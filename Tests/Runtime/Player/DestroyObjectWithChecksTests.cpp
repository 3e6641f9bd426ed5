/*
 * Tests the checks that guard immediate destruction: transforms and asset bundles are refused, a
 * component stays while another one depends on it, and calls made during a callback are
 * restricted. DestroyObjectWithChecks reports a refusal in the log, so the tests start a
 * LogCapture, make the call, then compare the lines and the components left on the game object.
 * What became of an object is read through its instance ID, and SceneJournal supplies the
 * notifications that components received.
 */
#include <gtest/gtest.h>

#include "PlayerObjectFixture.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{

class DestroyWithChecksTest : public PlayerObjectTest
{
};

// Can be asked about an object that no longer exists, since it follows no old pointer. The ID has
// to be read while the object is still alive.
bool IsAliveID(const int32_t instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

std::vector<std::string> FirstLines(const LogCapture& capture)
{
    return LoggedLines(capture);
}

TEST_F(DestroyWithChecksTest, TransformIsKeptAndGameObjectGoesWhole)
{
    Deroz::GameObject* root = MakeGameObject("Root", {33});
    Deroz::GameObject* child = MakeGameObject("Child", {50});
    Deroz::GameObject* grandChild = MakeBare("GrandChild");
    TransformOf(*child).SetParent(&TransformOf(*root), 0);
    TransformOf(*grandChild).SetParent(&TransformOf(*child), 0);
    // Covers game objects, Transforms and a component across three levels, so the loop further
    // down shows that destroying Root takes the whole hierarchy with it.
    const std::vector<int32_t> ids = {root->GetInstanceID(),
                                      child->GetInstanceID(),
                                      grandChild->GetInstanceID(),
                                      TransformOf(*root).GetInstanceID(),
                                      TransformOf(*child).GetInstanceID(),
                                      root->GetComponentAtIndex(1).GetInstanceID()};

    LogCapture capture;
    DestroyObjectWithChecks(&TransformOf(*child), false);
    EXPECT_EQ(FirstLines(capture),
              (std::vector<std::string>{"Can't destroy Transform component of 'Child'. If you want to destroy the game "
                                        "object, please call 'Destroy' on the game object instead. Destroying the "
                                        "transform component is not allowed."}));
    // The refusal changes nothing on Child: the Transform and the 50 beside it are both still
    // there.
    EXPECT_EQ(ComponentClasses(*child), (std::vector<int32_t>{4, 50}));

    capture.Clear();
    DestroyObjectWithChecks(root, false);
    EXPECT_TRUE(capture.Entries().empty());
    for (const int32_t instanceID : ids)
        EXPECT_FALSE(IsAliveID(instanceID)) << instanceID;
    // Every component heard of its destruction once.
    EXPECT_EQ(SceneJournal::Matching("willDestroy").size(), 2u);
}

TEST_F(DestroyWithChecksTest, RequiredComponentIsKeptUntilItsDependentGoes)
{
    Deroz::GameObject* gameObject = MakeBare("Cam");
    Deroz::Component* flare = AddComponentWithChecks(*gameObject, 124, nullptr, nullptr);
    ASSERT_NE(flare, nullptr);
    Deroz::Component* camera = gameObject->QueryComponentExactClass(20);

    // Starts with text in it to show that a refusal replaces the content instead of appending to
    // it.
    EngineString error("stale");
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ(error, "Can't remove Camera because FlareLayer depends on it");

    LogCapture capture;
    DestroyObjectWithChecks(camera, false);
    EXPECT_EQ(FirstLines(capture), (std::vector<std::string>{"Can't remove Camera because FlareLayer depends on it"}));
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4, 20, 124}));

    // Engine code that owns the component may skip the test.
    Deroz::GameObject* owned = MakeBare("Owned");
    ASSERT_NE(AddComponentWithChecks(*owned, 124, nullptr, nullptr), nullptr);
    // Passing true leaves out the dependency test, so the Camera goes although the FlareLayer that
    // needs it remains.
    DestroyObjectWithChecks(owned->QueryComponentExactClass(20), true);
    EXPECT_EQ(ComponentClasses(*owned), (std::vector<int32_t>{4, 124}));

    const int32_t cameraID = camera->GetInstanceID();
    // The dependent has to go first. Once FlareLayer is destroyed nothing needs the Camera, so the
    // same query succeeds and also empties the error text left by the earlier refusal.
    DestroyObjectWithChecks(flare, false);
    EXPECT_TRUE(CanRemoveComponent(*camera, &error));
    EXPECT_EQ(error, "");
    DestroyObjectWithChecks(camera, false);
    EXPECT_FALSE(IsAliveID(cameraID));
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4}));
    // A removed component was deactivated with the removing reason, then told.
    EXPECT_EQ(SceneJournal::Matching("Cam/FlareLayer deactivate").back(), "Cam/FlareLayer deactivate 1");
}

TEST_F(DestroyWithChecksTest, SecondOfAKindMayGoDespiteDependents)
{
    // Two cameras (made without the rules) and a FlareLayer needing one of them.
    Deroz::GameObject* gameObject = MakeGameObject("Cams", {20, 20, 124});
    Deroz::Component* first = &gameObject->GetComponentAtIndex(1);
    EngineString error;
    // FlareLayer needs one Camera and there are two, so either may go: {4, 20, 20, 124} becomes
    // {4, 20, 124}.
    EXPECT_TRUE(CanRemoveComponent(*first, &error));
    DestroyObjectWithChecks(first, false);
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4, 20, 124}));
    // After the removal the second Camera has moved up to index 1. It is now the last one
    // FlareLayer can rely on, so it is held back. The pointer in first must not be used any more.
    EXPECT_FALSE(CanRemoveComponent(gameObject->GetComponentAtIndex(1), &error));
    EXPECT_EQ(error, "Can't remove Camera because FlareLayer depends on it");
}

TEST_F(DestroyWithChecksTest, BehaviourDestroyingItselfInOnDestroyIsRefusedOnce)
{
    FakeScriptClass& bomb = MakeScript("Bomb");
    Deroz::GameObject* gameObject = MakeBare("Holder");
    FakeScriptBehaviour* behaviour =
        static_cast<FakeScriptBehaviour*>(AddComponentWithChecks(*gameObject, 114, bomb.AsManaged(), nullptr));
    ASSERT_NE(behaviour, nullptr);
    // Re-enters the destruction from inside the behaviour's own destroy callback. The nested call
    // has to be refused, because the outer one is still working on the same object.
    behaviour->onDestroy = [](FakeScriptBehaviour& self) { DestroyObjectWithChecks(&self, false); };
    const int32_t instanceID = behaviour->GetInstanceID();

    LogCapture capture;
    DestroyObjectWithChecks(behaviour, false);
    EXPECT_EQ(FirstLines(capture), (std::vector<std::string>{"Destroying object multiple times. Don't use "
                                                             "DestroyImmediate on the same object in OnDisable or "
                                                             "OnDestroy."}));
    // Only the nested call was turned away; the outer one ran to its end and removed the
    // behaviour.
    EXPECT_FALSE(IsAliveID(instanceID));
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4}));
}

TEST_F(DestroyWithChecksTest, ForbiddenFlagRefusesComponentsAndGameObjectsOnly)
{
    Deroz::GameObject* gameObject = MakeGameObject("Trigger", {33});
    Deroz::Component* filter = gameObject->QueryComponentExactClass(33);
    // A plain object that is neither a component nor a game object, which is the kind the flag
    // lets through.
    Object* texture = Create<Object>(28);
    const int32_t textureID = texture->GetInstanceID();

    LogCapture capture;
    SetImmediateDestroyForbidden(true);
    DestroyObjectWithChecks(filter, false);
    DestroyObjectWithChecks(gameObject, false);
    DestroyObjectWithChecks(texture, false);
    // The flag is not tied to the objects of this test, so it has to be cleared again or it would
    // also refuse destruction in code that runs later.
    SetImmediateDestroyForbidden(false);

    EXPECT_EQ(FirstLines(capture),
              (std::vector<std::string>{
                  "Destroying components immediately is not permitted during physics trigger/contact, animation "
                  "event callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                  "event callbacks or OnValidate. You must use Destroy instead."}));
    EXPECT_EQ(ComponentClasses(*gameObject), (std::vector<int32_t>{4, 33}));
    EXPECT_TRUE(gameObject->IsActive());
    // The refusal comes before any side effect: no component was told of a destruction, and the
    // game object was not deactivated.
    EXPECT_TRUE(SceneJournal::Matching("willDestroy").empty());
    EXPECT_FALSE(IsAliveID(textureID));
}

TEST_F(DestroyWithChecksTest, RectTransformAndAssetBundleAreNeverDestroyedHere)
{
    Deroz::GameObject* canvas = MakeBare("Canvas");
    ASSERT_NE(AddComponentWithChecks(*canvas, 223, nullptr, nullptr), nullptr);
    Deroz::Component* rect = canvas->QueryTransform();
    ASSERT_EQ(rect->GetClassID(), 224);
    Object* bundle = Create<Object>(142);

    LogCapture capture;
    // True skips the dependency test but not the refusal for transforms, so the RectTransform
    // stays even for a caller that asks for the skip.
    DestroyObjectWithChecks(rect, true);
    DestroyObjectWithChecks(bundle, false);
    const std::vector<std::string> lines = FirstLines(capture);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Can't destroy RectTransform component of 'Canvas'. If you want to destroy the game object, "
                        "please call 'Destroy' on the game object instead. Destroying the RectTransform component is "
                        "not allowed.");
    // This message spans two lines, so the whole entry text is examined. With position 0, rfind
    // can match nowhere but at the start, which makes a result of 0 mean that the text begins with
    // this message.
    EXPECT_EQ(capture.Entries()[1].text.rfind("Destroying AssetBundle directly is not permitted.\nUse "
                                              "AssetBundle.UnloadBundle to destroy an AssetBundle.",
                                              0),
              0u);
    EXPECT_EQ(canvas->QueryTransform(), rect);
    EXPECT_TRUE(IsAliveID(bundle->GetInstanceID()));
}

TEST_F(DestroyWithChecksTest, ChildBeingDeactivatedIsKeptAndDetached)
{
    Deroz::GameObject* parent = MakeGameObject("Parent", {33});
    Deroz::GameObject* child = MakeGameObject("Child", {33});
    Deroz::GameObject* sibling = MakeBare("Sibling");
    TransformOf(*child).SetParent(&TransformOf(*parent), 0);
    TransformOf(*sibling).SetParent(&TransformOf(*parent), 0);
    const int32_t parentID = parent->GetInstanceID();
    const int32_t siblingID = sibling->GetInstanceID();
    // While the child is being deactivated, its component destroys the parent.
    ComponentOf<MeshFilter>(*child).onDeactivate = [parentID](Deroz::Component&)
    { DestroyObjectWithChecks(Object::IDToPointer(parentID), false); };

    LogCapture capture;
    // Control runs from SetActive on Child into its MeshFilter's callback, and from there into the
    // destruction of Parent. Child has to survive that, because its own deactivation is still in
    // progress when the callback returns. It is therefore detached from Parent, while Sibling is
    // destroyed along with it.
    child->SetActive(false);

    EXPECT_FALSE(IsAliveID(parentID));
    EXPECT_FALSE(IsAliveID(siblingID));
    ASSERT_TRUE(IsAliveID(child->GetInstanceID()));
    EXPECT_EQ(TransformOf(*child).GetParent(), nullptr);
    EXPECT_FALSE(child->IsDestroying());
    EXPECT_EQ(ComponentClasses(*child), (std::vector<int32_t>{4, 33}));
    const std::vector<std::string> lines = FirstLines(capture);
    // Looks for the line among all those captured, so other messages logged on the way do not fail
    // the test.
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Cannot destroy GameObject while it is being activated or deactivated."),
        lines.end());
}

// The reverse of the case above: here the parent is changing state and the callback tries to
// destroy its child. The child has no callback of its own, yet the parent's unfinished
// deactivation is enough to refuse the call.
TEST_F(DestroyWithChecksTest, GameObjectWhoseParentIsBeingDeactivatedIsRefused)
{
    Deroz::GameObject* parent = MakeGameObject("Parent", {33});
    Deroz::GameObject* child = MakeBare("Child");
    TransformOf(*child).SetParent(&TransformOf(*parent), 0);
    ComponentOf<MeshFilter>(*parent).onDeactivate = [child](Deroz::Component&)
    { DestroyObjectWithChecks(child, false); };

    LogCapture capture;
    parent->SetActive(false);
    EXPECT_EQ(FirstLines(capture),
              (std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."}));
    EXPECT_TRUE(IsAliveID(child->GetInstanceID()));
}

} // namespace
