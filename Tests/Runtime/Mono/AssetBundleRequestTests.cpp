/*
 * Checks what the script-facing getters of an asset bundle request return before and after the
 * native operation is done. A small managed class carries the operation in its pointer field, and
 * each getter takes that object as its self argument. The first test gives the same loaded objects
 * to one request per requested class, then compares the returned wrappers by identity and order.
 * The second passes an object without an operation, and then no object at all, and expects the
 * same managed exception from both. Both tests register the bindings before they make a call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/AssetBundleBindings.h"
#include "Runtime/Mono/AssetBundleRequest.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace BundleRequestTests
{
// The managed side of a request as the bindings see it: the engine
// operation in its first field.
class Request : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void* m_Ptr;
};

void RegisterBundleRequestTestImage()
{
    // The flag lives as long as the process, so the image is created once however many tests in
    // this binary ask for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("BundleRequestTests", "BundleRequestTests.dll");
    RegisterManagedClass<Request>(image, "BundleRequestTests", "Request").Field(DEROZ_FIELD(Request, m_Ptr));
}
} // namespace BundleRequestTests

namespace
{
using BundleRequestTests::Request;

class AssetBundleRequestTests : public ScriptingGlueTest
{
protected:
    void RegisterExtraTestImages() override { BundleRequestTests::RegisterBundleRequestTestImage(); }

    static ScriptingClass EngineClass(const char* name)
    {
        return ScriptingFindClass("DerozEngine.dll", "DerozEngine", name);
    }
};

using GetAsset = ScriptingObject (*)(ScriptingPtrArg);
using GetAllAssets = ScriptingArray (*)(ScriptingPtrArg);

// Reads the array element by element so that two results can be compared as vectors: same length,
// same order, same wrapper pointers. A zero-length array gives an empty vector.
std::vector<ScriptingObject> ArrayElements(ScriptingArray array)
{
    std::vector<ScriptingObject> elements;
    for (int index = 0; index < ScriptingArrayLength(array); ++index)
        elements.push_back(ScriptingArrayGetRef(array, index));
    return elements;
}

// Objects of several classes, one id of nothing, in load order: each call
// keeps the order and only what is of the requested class or derives from it.
TEST_F(AssetBundleRequestTests, ScriptCallsAnswerTheRequestedClassInLoadOrder)
{
    RegisterAssetBundleBindings();
    const auto getAsset = reinterpret_cast<GetAsset>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.AssetBundleRequest::get_asset")));
    const auto getAllAssets = reinterpret_cast<GetAllAssets>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.AssetBundleRequest::get_allAssets")));
    // The name lookup has to lead to these very functions. The assertions also end the test here
    // if a name did not resolve, before either pointer is called.
    ASSERT_EQ(getAsset, &AssetBundleRequest_get_asset);
    ASSERT_EQ(getAllAssets, &AssetBundleRequest_get_allAssets);

    Deroz::GameObject* const first = MakeGameObject("First", {});
    Deroz::GameObject* const second = MakeGameObject("Second", {});
    Deroz::Component* const transform = first->GetComponentPtrAtIndex(0);
    Object* const player = AddScriptComponent(*second, *MakeScript("Player"));
    // The transform comes ahead of its own game object and the script component ahead of its
    // owner, so a result sorted by creation or by class would not match. The null entry becomes an
    // id that belongs to no object.
    const std::vector<Object*> loaded = {transform, first, nullptr, player, second};

    struct Case
    {
        const char* requested;
        std::vector<Object*> expected;
    };
    // For "Component" the pass over the loaded list keeps the transform at index 0 and the player
    // script at index 3, and drops both game objects. The unknown id at index 2 appears in no
    // expected list, not even the one for "Object".
    const std::vector<Case> cases = {
        {"Object", {transform, first, player, second}},
        {"GameObject", {first, second}},
        {"Component", {transform, player}},
        {"MonoBehaviour", {player}},
        {"Rigidbody2D", {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.requested);
        ScriptingClass const requested = EngineClass(test.requested);
        ASSERT_NE(requested, nullptr);
        // Each case gets its own request, because the requested class is fixed at creation. The
        // Release at the end of the loop body gives back the reference that Create returned.
        AssetBundleRequest* const request = AsyncOperation::Create<AssetBundleRequest>(MemoryLabel::File, requested);
        for (Object* const object : loaded)
            request->AddLoadedObject(object != nullptr ? object->GetInstanceID() : 987654);
        Request* const managed = ManagedNew<Request>();
        // A void pointer keeps no type, so the conversion to the base class happens before the
        // store. Code that reads the field must cast back to that same base.
        managed->m_Ptr = static_cast<AsyncOperation*>(request);
        const ScriptingPtrArg self{managed};

        // Not done yet: nothing, whatever was loaded so far.
        EXPECT_EQ(getAsset(self), nullptr);
        EXPECT_EQ(ScriptingArrayLength(getAllAssets(self)), 0);
        // A length of zero alone would not prove that an array came back, so the pointer is
        // checked as well.
        EXPECT_NE(getAllAssets(self), nullptr);

        // Only the state changes between the two sets of checks, so the different answers come
        // from the request being done and not from its contents.
        request->SetState(PreloadManagerOperation::kDone);
        std::vector<ScriptingObject> expected;
        for (Object* const object : test.expected)
            expected.push_back(GetOrCreateScriptingWrapper(object));
        const ScriptingArray all = getAllAssets(self);
        ASSERT_NE(all, nullptr) << "an empty array when nothing matches";
        EXPECT_EQ(ArrayElements(all), expected);
        // The single getter agrees with the first element of the full list, for example the
        // transform's wrapper for "Component", and gives null where the list is empty.
        EXPECT_EQ(getAsset(self), expected.empty() ? nullptr : expected.front());
        request->Release();
    }
}

TEST_F(AssetBundleRequestTests, CallsOnARequestWithoutOperationRaiseNullReference)
{
    RegisterAssetBundleBindings();
    Request* const managed = ManagedNew<Request>();
    // The first self is a fresh object whose operation field was never set, the second is null.
    // The bindings answer both with the same message.
    for (const ScriptingPtrArg self : {ScriptingPtrArg{managed}, ScriptingPtrArg{nullptr}})
    {
        EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([&] { AssetBundleRequest_get_asset(self); })),
                  "GetRef");
        EXPECT_EQ(ManagedExceptionMessage(RaisedManagedException([&] { AssetBundleRequest_get_allAssets(self); })),
                  "GetRef");
        EXPECT_EQ(
            ManagedExceptionMessage(RaisedManagedException([&] { AssetBundleCreateRequest_get_assetBundle(self); })),
            "GetRef");
        EXPECT_EQ(ManagedExceptionMessage(
                      RaisedManagedException([&] { AssetBundleCreateRequest_DisableCompatibilityChecks(self); })),
                  "GetRef");
    }
}
} // namespace
