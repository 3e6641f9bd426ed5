/*
 * Covers the link between a native object and its managed wrapper, and the calls built on it:
 * searching by type, fetching a component by name and destroying. The native side keeps its
 * wrapper through a collector handle, and the wrapper leads back through a cached pointer and an
 * instance ID, so the tests check both directions. Identity matters throughout: asking twice must
 * give the same wrapper, and a wrapper must stop resolving when its object is gone or binding was
 * refused.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace
{
using ScriptingWrapperTests = ScriptingGlueTest;

// Keeps the array's order, so a comparison also checks sorting. The elements must not be null, as
// each one's class is read.
std::vector<std::string> WrapperClassNames(ScriptingArray array)
{
    std::vector<std::string> names;
    for (int index = 0; index < ScriptingArrayLength(array); ++index)
        names.push_back(ScriptingClassGetName(ScriptingObjectGetClass(ScriptingArrayGetRef(array, index))));
    return names;
}

TEST_F(ScriptingWrapperTests, AnObjectHasOneWrapperWhichReadsAsNullOnceTheObjectIsGone)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Holder", {33});
    Deroz::Component* const meshFilter = gameObject->QueryComponent(33);
    ScriptingObject const wrapper = GetOrCreateScriptingWrapper(meshFilter);
    ASSERT_NE(wrapper, nullptr);
    // The first request created the wrapper; this one and the lookup by instance ID must find it
    // again, not make another.
    EXPECT_EQ(GetOrCreateScriptingWrapper(meshFilter), wrapper);
    EXPECT_EQ(ScriptingWrapperForInstanceID(meshFilter->GetInstanceID()), wrapper);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(wrapper)), "Component");
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), meshFilter);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), meshFilter->GetInstanceID());
    ScriptingGCCollect();
    // The object's handle must still lead to the same wrapper after a full collection.
    EXPECT_EQ(ScriptingGCHandleGetTarget(meshFilter->GetGCHandle()), wrapper);

    // The component is taken off its game object before it is destroyed, so the game object does
    // not keep a pointer to it.
    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(meshFilter));
    DestroyObjectNow(meshFilter);
    // The wrapper outlives its native object. From here on it reports ID 0 and a null pointer
    // instead of the old address.
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), 0);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
    Deroz::Component* const another = FakeAddComponent(*gameObject, 33);
    // The new component may even occupy the memory of the destroyed one, yet it must get a wrapper
    // of its own.
    EXPECT_NE(GetOrCreateScriptingWrapper(another), wrapper);

    EXPECT_EQ(GetOrCreateScriptingWrapper(nullptr), nullptr);
    EXPECT_EQ(ScriptingWrapperForInstanceID(0), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(nullptr), 0);
}

TEST_F(ScriptingWrapperTests, ScriptComponentsHaveOnlyTheManagedObjectTheirScriptMade)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Holder", {});
    Deroz::Component* const bare = FakeAddComponent(*gameObject, kMonoBehaviourClassID);
    // No generic wrapper is made up for a script component without a script; the answer is null.
    EXPECT_EQ(GetOrCreateScriptingWrapper(bare), nullptr);

    Object* const scripted = AddScriptComponent(*gameObject, *MakeScript("Player"));
    ScriptingObject const instance = GetOrCreateScriptingWrapper(scripted);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), ScriptClass("", "Player"));
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(instance), scripted);
}

TEST_F(ScriptingWrapperTests, BindingKeepsTheFirstWrapperAndRefusesOneTheCollectorCannotHold)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Holder", {33, 50});
    Deroz::Component* const meshFilter = gameObject->QueryComponent(33);
    // Both wrappers start out unbound, so the order of the two bind calls alone decides which one
    // is kept.
    ScriptingObject const first = CreateScriptingWrapperForClassID(33);
    ScriptingObject const second = CreateScriptingWrapperForClassID(33);
    EXPECT_EQ(BindScriptingWrapper(first, meshFilter), first);
    // The return value is the wrapper that is bound afterwards, not the one passed in. The loser
    // stays unbound and reports ID 0.
    EXPECT_EQ(BindScriptingWrapper(second, meshFilter), first);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(second), 0);

    // No handle: the wrapper must not stay bound where the collector can free it.
    ObjectScriptingHooks hooks = GetObjectScriptingHooks();
    // Only this hook is replaced; the rest of the copied set stays as installed. A handle of 0
    // reports that none could be made.
    hooks.createGCHandle = [](void*) -> uint32_t { return 0; };
    SetObjectScriptingHooks(hooks);
    Deroz::Component* const body = gameObject->QueryComponent(50);
    ScriptingObject const refused = CreateScriptingWrapperForClassID(50);
    EXPECT_EQ(BindScriptingWrapper(refused, body), nullptr);
    // A refused binding is undone on both sides: the object has no cached wrapper, and the wrapper
    // has neither ID nor pointer.
    EXPECT_EQ(body->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(refused), 0);
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(refused), nullptr);
    // The hooks are shared by the whole process. Left in place, the failing one would refuse each
    // wrapper bound after this test.
    InstallObjectScriptingHooks();
}

TEST_F(ScriptingWrapperTests, TheThreadedFormLooksAtLiveObjectsOnlyWhenTheReadIsThreaded)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Holder", {33});
    const int32_t instanceID = gameObject->QueryComponent(33)->GetInstanceID();
    ScriptingObject const wrapper =
        ScriptingWrapperForInstanceIDThreaded(instanceID, kTransferOptionThreadedObjectRead);
    ASSERT_NE(wrapper, nullptr);
    // Without the flag the same ID must lead to the wrapper that the threaded request already
    // made.
    EXPECT_EQ(ScriptingWrapperForInstanceIDThreaded(instanceID, kTransferOptionsNone), wrapper);
    EXPECT_EQ(ScriptingWrapperForInstanceIDThreaded(0, kTransferOptionThreadedObjectRead), nullptr);
    // The test relies on no live object having this ID; an unknown ID gives null, just like 0.
    EXPECT_EQ(ScriptingWrapperForInstanceIDThreaded(123456, kTransferOptionThreadedObjectRead), nullptr);
}

TEST_F(ScriptingWrapperTests, FindObjectsOfTypeFiltersByModeAndByScriptClass)
{
    MonoScript* const player = MakeScript("Player");
    MonoScript* const malformed = MakeScript("Malformed");
    Deroz::GameObject* const active = MakeGameObject("Active", {});
    Deroz::GameObject* const inactive = MakeGameObject("Inactive", {}, false);
    AddScriptComponent(*active, *player);
    AddScriptComponent(*active, *malformed);
    AddScriptComponent(*inactive, *player);

    ScriptingSystemType const playerType = ScriptingClassGetSystemType(ScriptClass("", "Player"));
    // Two objects carry a Player script, but one of them is inactive. The scene mode counts 1, the
    // mode including assets counts 2.
    EXPECT_EQ(ScriptingArrayLength(FindAllObjectsOfType(playerType, kFindObjectsInScene)), 1);
    EXPECT_EQ(ScriptingArrayLength(FindAllObjectsOfType(playerType, kFindObjectsIncludingAssets)), 2);

    // Assets (persistent objects) only with the including-assets mode.
    Deroz::Component* const asset = FakeAddComponent(*active, 33);
    // Being persistent is what makes the component count as an asset, even though it sits on an
    // active game object.
    asset->SetIsPersistent(true);
    ScriptingSystemType const componentType =
        ScriptingClassGetSystemType(ScriptingFindClass("", "DerozEngine", "Component"));
    // In instance-identifier order: the newest objects (lowest run-time identifiers) first.
    EXPECT_EQ(WrapperClassNames(FindAllObjectsOfType(componentType, kFindObjectsInScene)),
              (std::vector<std::string>{"Malformed", "Player", "Transform"}));
    // Active contributes its transform, two scripts and the persistent component, Inactive its
    // transform and one script: 4 + 2 = 6.
    EXPECT_EQ(ScriptingArrayLength(FindAllObjectsOfType(componentType, kFindObjectsIncludingAssets)), 6);
    asset->SetIsPersistent(false);

    // Capturing starts here, so that the counts below cover the two invalid requests and nothing
    // earlier.
    LogCapture log;
    // An invalid type gives null, not an empty array, and logs one message: one wording for a null
    // type, another for a class outside the Object hierarchy.
    EXPECT_EQ(FindAllObjectsOfType(nullptr, kFindObjectsInScene), nullptr);
    EXPECT_EQ(FindAllObjectsOfType(ScriptingClassGetSystemType(ScriptClass("", "Plain")), kFindObjectsInScene),
              nullptr);
    EXPECT_EQ(CountContaining(log, "FindAllObjectsOfType: Invalid Type"), 1);
    EXPECT_EQ(CountContaining(log, "FindAllObjectsOfType: The type has to be derived from DerozEngine.Object. Type is "
                                   "Plain."),
              1);
}

TEST_F(ScriptingWrapperTests, GetComponentByNameTakesEngineClassesThenScripts)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Holder", {33});
    MakeScript("Player");
    // CoroutineStart is added before Player, so finding Player by name means passing over another
    // script component first.
    Object* const behaviour = AddScriptComponent(*gameObject, *MakeScript("CoroutineStart"));
    Object* const player = AddScriptComponent(*gameObject, *m_MonoManager->FindMonoScriptByName("Player"));

    // The engine component is compared by native pointer, while the scripts below are compared by
    // the managed instance they already have.
    EXPECT_EQ(GetCachedPtrFromScriptingWrapper(ScriptingGetComponentByName(*gameObject, "Transform")),
              gameObject->QueryTransform());
    EXPECT_EQ(ScriptingGetComponentByName(*gameObject, "Player"), player->GetCachedScriptingObject());
    EXPECT_EQ(ScriptingGetComponentByName(*gameObject, "CoroutineStart"), behaviour->GetCachedScriptingObject());
    EXPECT_EQ(ScriptingGetComponentByName(*gameObject, "Nothing"), nullptr);
    EXPECT_EQ(ScriptingGetComponentByName(*gameObject, ""), nullptr);
}

TEST_F(ScriptingWrapperTests, DestroyWithoutDelayDisablesBehavioursAtOnceAndTheObjectsLater)
{
    Deroz::GameObject* const parent = MakeGameObject("Parent", {20});
    Deroz::GameObject* const child = MakeGameObject("Child", {20});
    Deroz::GameObject* const grandChild = MakeGameObject("GrandChild", {20});
    // Builds a chain of three levels, which is needed to see how far the immediate disabling
    // reaches.
    TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    TransformOf(*grandChild).SetParent(&TransformOf(*child), kSetParentWorldPositionStays);
    // Taken before the destroy request, so that the later lookup does not depend on the pointer
    // still being valid.
    const int32_t parentID = parent->GetInstanceID();

    ScriptingDestroyObject(parentID, 0.0f);
    // Disabling covers the object and its direct child at once, but not the grandchild, whose
    // camera stays enabled.
    EXPECT_FALSE(ComponentOf<CameraBehaviour>(*parent).GetEnabled());
    EXPECT_FALSE(ComponentOf<CameraBehaviour>(*child).GetEnabled());
    EXPECT_TRUE(ComponentOf<CameraBehaviour>(*grandChild).GetEnabled());
    // The object can still be found by its ID; its destruction waits as the single queued delayed
    // call.
    EXPECT_EQ(Object::IDToPointer(parentID), parent);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 1u);

    // ID 0 names no object, so nothing is queued and the count stays at 1.
    ScriptingDestroyObject(0, 0.0f);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 1u);
}
} // namespace
