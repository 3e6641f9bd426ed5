#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Files/AssetBundles/AssetBundleLoadTestSupport.h"
#include "Runtime/Mono/AssetBundleBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace CreateRequestTests
{
// The managed side of a bundle create request as the bindings see it: the
// engine operation in its first field.
class CreateRequest : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void* m_Ptr;
};

void RegisterCreateRequestTestImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("CreateRequestTests", "CreateRequestTests.dll");
    RegisterManagedClass<CreateRequest>(image, "CreateRequestTests", "CreateRequest")
        .Field(DEROZ_FIELD(CreateRequest, m_Ptr));
}

// Stand-in wrappers (no class tables here): one zeroed block per request.
struct BundleWrappers
{
    static constexpr int kCount = 2;
    alignas(16) static inline uint8_t blocks[kCount][32];
    static inline int used = 0;

    static ScriptingObject Create(int32_t)
    {
        if (used == kCount)
            return nullptr;
        uint8_t* const block = blocks[used++];
        std::memset(block, 0, sizeof(blocks[0]));
        return reinterpret_cast<ScriptingObject>(block);
    }
    static uint32_t NewHandle(void*) { return static_cast<uint32_t>(used); }
    static void FreeHandle(uint32_t) {}
    static void SetInstanceID(void* wrapper, const int32_t id)
    {
        SetInstanceIDOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), id);
    }
    static void SetCachedPointer(void* wrapper, Object* object)
    {
        SetCachedPtrOfScriptingWrapper(static_cast<ScriptingObject>(wrapper), object);
    }
};
} // namespace CreateRequestTests

namespace
{
using CreateRequestTests::BundleWrappers;
using CreateRequestTests::CreateRequest;
using AssetBundleCreateRequestTests = AssetBundleLoadTest;

// A bundle without a compatibility stamp is refused unless the script turned
// the checks off; the bundle call answers null until the load has created a
// bundle, then that bundle's wrapper, and null again once it is unloaded.
TEST_F(AssetBundleCreateRequestTests, ScriptCallsDisableTheChecksAndAnswerTheLoadedBundle)
{
    ScriptingInitializeRuntime();
    CreateRequestTests::RegisterCreateRequestTestImage();
    RegisterAssetBundleBindings();
    using Disable = void (*)(ScriptingPtrArg);
    using GetBundle = ScriptingObject (*)(ScriptingPtrArg);
    const auto disable = reinterpret_cast<Disable>(const_cast<void*>(
        ManagedResolveInternalCall("DerozEngine.AssetBundleCreateRequest::DisableCompatibilityChecks")));
    const auto getBundle = reinterpret_cast<GetBundle>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.AssetBundleCreateRequest::get_assetBundle")));
    ASSERT_EQ(disable, &AssetBundleCreateRequest_DisableCompatibilityChecks);
    ASSERT_EQ(getBundle, &AssetBundleCreateRequest_get_assetBundle);

    const ObjectScriptingHooks previousHooks = GetObjectScriptingHooks();
    BundleWrappers::used = 0;
    SetObjectScriptingHooks(ObjectScriptingHooks{&BundleWrappers::NewHandle, &BundleWrappers::FreeHandle,
                                                 &BundleWrappers::SetInstanceID, &BundleWrappers::SetCachedPointer});
    SetScriptingWrapperHooks(ScriptingWrapperHooks{&BundleWrappers::Create});

    const ArchiveTestWriter::Bytes archive = WebArchive(MakeBundleFile(4, {}, 0));
    for (const bool checksDisabled : {false, true})
    {
        SCOPED_TRACE(checksDisabled ? "checks disabled" : "checks on");
        auto* const operation =
            AsyncOperation::Create<AssetBundleLoadFromStreamAsyncOperation>(MemoryLabel::File, "http://host/unstamped");
        operation->SetConverterOnOwnThread(true);
        CreateRequest* const managed = ManagedNew<CreateRequest>();
        managed->m_Ptr = static_cast<AsyncOperation*>(operation);
        const ScriptingPtrArg self{managed};
        if (checksDisabled)
            disable(self);

        EXPECT_EQ(getBundle(self), nullptr);
        ASSERT_TRUE(operation->FeedData(archive.data(), archive.size()));
        ASSERT_TRUE(operation->FinishStream());
        EXPECT_EQ(getBundle(self), nullptr) << "converted but not integrated";
        operation->IntegrateMainThread();

        if (!checksDisabled)
        {
            EXPECT_EQ(operation->GetResult(), kAssetBundleResultIncompatible);
            EXPECT_EQ(getBundle(self), nullptr);
        }
        else
        {
            EXPECT_EQ(operation->GetResult(), kAssetBundleResultNone) << operation->GetErrorMessage().c_str();
            const int32_t bundleID = operation->GetBundleInstanceID();
            auto* const bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(bundleID));
            ASSERT_NE(bundle, nullptr);
            EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
            const ScriptingObject wrapper = getBundle(self);
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), bundleID);
            EXPECT_EQ(getBundle(self), wrapper);

            UnloadAssetBundle(*bundle, true);
            EXPECT_EQ(getBundle(self), nullptr) << "the bundle is gone";
            EXPECT_EQ(GetCachedPtrFromScriptingWrapper(wrapper), nullptr);
        }
        operation->Release();
        operation->Release();
    }
    EXPECT_EQ(BundleWrappers::used, 1);

    SetScriptingWrapperHooks(ScriptingWrapperHooks{});
    SetObjectScriptingHooks(previousHooks);
}
} // namespace
