/*
 * Tests the manager that owns the cloud service handlers, the stored form of the connect settings
 * and the identifiers the analytics manager gives. The fixture creates a manager by class ID, puts
 * it into its context slot by hand and points the documents folder at a fresh temporary directory.
 * The handler tests then drive it through the player loop hook and the play mode callback, as the
 * engine would. The settings test needs no fixture: it writes an object to bytes and reads it back
 * along three routes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Network/CloudWebService/CloudWebServicesManager.h"
#include "Runtime/Network/CloudWebService/DerozAnalyticsManager.h"
#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
using namespace DerozEngine::CloudWebService;

// The folder path source is a lambda that captures nothing, so the path has to live in a variable
// it can reach without an object.
std::filesystem::path gManagerDocuments;

// One callback registers the three classes, although the fixture hangs it on the class ID of the
// services manager alone.
void RegisterCloudManagerClasses()
{
    CloudWebServicesManager::RegisterClassInfo();
    DerozAnalyticsManager::RegisterClassInfo();
    DerozConnectSettings::RegisterClassInfo();
}

class CloudWebServicesManagerTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        InitializeFileSystem();
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/deroz-cloud-manager-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gManagerDocuments = pattern;
        SetDocumentsFolderPathSource([] { return EngineString(gManagerDocuments.c_str()); });
        // The static_cast is not checked at run time. It holds because the ID asked for is the one
        // of the class cast to.
        m_Manager = static_cast<CloudWebServicesManager*>(Object::CreateByClassID(
            CloudWebServicesManager::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        ASSERT_NE(m_Manager, nullptr);
        ASSERT_TRUE(SetManagerInContext(kCloudWebServicesManager, m_Manager));
    }
    void TearDown() override
    {
        Object::DeleteLocked(m_Manager);
        // Clearing the slots keeps a later test from finding a pointer to the manager deleted just
        // before.
        for (int index = 0; index < ManagerContext::kManagerCount; ++index)
            SetManagerInContext(index, nullptr);
        SetDocumentsFolderPathSource(nullptr);
        std::filesystem::remove_all(gManagerDocuments);
        CleanupFileSystem();
        ObjectModelTest::TearDown();
    }
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(CloudWebServicesManager::kClassID, &RegisterCloudManagerClasses, nullptr, nullptr,
                               nullptr);
    }

    CloudWebServicesManager* m_Manager = nullptr;
};

TEST_F(CloudWebServicesManagerTests, OneHandlerPerServiceType)
{
    // The two enum bounds and a negative number are refused with null. They leave no entry either:
    // the count further down is 2, for the two real types.
    EXPECT_EQ(m_Manager->GetOrCreateHandler(kCloudServiceUnknownType), nullptr);
    EXPECT_EQ(m_Manager->GetOrCreateHandler(kCloudServiceTypeCount), nullptr);
    EXPECT_EQ(m_Manager->GetOrCreateHandler(-1), nullptr);
    CloudServiceHandler* const analytics = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(m_Manager->GetOrCreateHandler(kCloudServiceAnalytics), analytics);
    EXPECT_EQ(analytics->GetServiceName(), "Analytics");
    CloudServiceHandler* const editor = m_Manager->GetOrCreateHandler(kCloudServiceEditorAnalytics);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetServiceName(), "EditorAnalytics");
    EXPECT_EQ(m_Manager->GetHandlerCount(), 2u);

    // The last reference gone, the handler leaves the map.
    analytics->Retain();
    analytics->Release();
    EXPECT_EQ(m_Manager->GetHandlerCount(), 2u);
    // The second request for analytics added no reference. The count goes from 1 to 2 with Retain,
    // back to 1, and to 0 here, which removes the map entry, so the pointer must not be used after
    // this line.
    analytics->Release();
    EXPECT_EQ(m_Manager->GetHandlerCount(), 1u);
}

TEST_F(CloudWebServicesManagerTests, FrameHookUpdatesListedHandlersUntilTheyAnswerTrue)
{
    ASSERT_NE(GetPlayerLoopHooks().cloudServicesUpdate, nullptr);
    CloudServiceHandler* const analytics = m_Manager->GetOrCreateHandler(kCloudServiceAnalytics);
    CloudServiceHandler* const editor = m_Manager->GetOrCreateHandler(kCloudServiceEditorAnalytics);
    ASSERT_TRUE(analytics->Initialize("project"));
    ASSERT_TRUE(editor->Initialize("project"));
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 2u);

    // The editor service leaves the list at its first update.
    GetPlayerLoopHooks().cloudServicesUpdate();
    // An update that answers false keeps its place. The analytics handler does so on both frames,
    // hence 1 and again 1.
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);
    GetPlayerLoopHooks().cloudServicesUpdate();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);

    // Leaving play shuts every service down but the editor one.
    EngineCallbackRegistry::Get().exitPlayMode.Invoke();
    EXPECT_FALSE(analytics->IsInitialized());
    EXPECT_TRUE(editor->IsInitialized());
    // The list held only the analytics handler by now, and shutting it down took it off.
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 0u);

    // An uninitialized handler put on the list answers true and is dropped.
    m_Manager->AddToUpdateList(*analytics);
    GetPlayerLoopHooks().cloudServicesUpdate();
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 0u);
    // Initialize puts the handler on the list by itself: the size goes from 0 to 1 without a call
    // to AddToUpdateList.
    ASSERT_TRUE(analytics->Initialize("project"));
    EXPECT_EQ(m_Manager->GetUpdateListSize(), 1u);
}

// The stored form without the analytics node.
struct StoredPurchasingOnly
{
    DerozPurchasingSettings m_DerozPurchasingSettings{nullptr};

    // Gives the name of the full settings class, so the tree built from this struct describes that
    // type with one node fewer.
    static const char* GetTypeString() { return "DerozConnectSettings"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(m_DerozPurchasingSettings, "DerozPurchasingSettings");
    }
};

TEST(DerozConnectSettingsTests, BinaryFormAndConvertedReadsKeepTheFields)
{
    DerozConnectSettings stored;
    stored.m_DerozPurchasingSettings.m_Enabled = true;
    stored.m_DerozAnalyticsSettings.m_Enabled = true;
    stored.m_DerozAnalyticsSettings.m_TestMode = true;
    stored.m_DerozAnalyticsSettings.m_TestEventUrl = EngineString("http://e");
    stored.m_DerozAnalyticsSettings.m_TestConfigUrl = EngineString("");

    const std::vector<uint8_t> bytes = WriteObject(stored);
    const std::vector<uint8_t> expected = {1, 0, 0, 0,                                         // purchasing
                                           1, 1, 1, 0,                                         // analytics
                                           8, 0, 0, 0, 'h', 't', 't', 'p', ':', '/', '/', 'e', // event URL
                                           0, 0, 0, 0};                                        // config URL
    EXPECT_EQ(bytes, expected);

    TypeTree tree;
    BuildObjectTypeTree(stored, tree);
    DerozConnectSettings binary, swapped, converted;
    ReadObject<BinaryReadTransfer>(bytes, binary);
    // The swapped reader gets bytes written with the swap option. Handing it the plain bytes would
    // turn the length 8 into a huge number.
    ReadObject<SwappedBinaryReadTransfer>(WriteObject(stored, kTransferOptionSwapBytes), swapped);
    // This route finds the fields through the type tree, which must therefore describe exactly the
    // bytes passed with it.
    ReadObjectConverted(tree, bytes, converted);
    for (const DerozConnectSettings* read : {&binary, &swapped, &converted})
    {
        EXPECT_TRUE(read->m_DerozPurchasingSettings.m_Enabled);
        EXPECT_TRUE(read->m_DerozAnalyticsSettings.m_Enabled);
        EXPECT_TRUE(read->m_DerozAnalyticsSettings.m_InitializeOnStartup);
        EXPECT_TRUE(read->m_DerozAnalyticsSettings.m_TestMode);
        EXPECT_EQ(read->m_DerozAnalyticsSettings.m_TestEventUrl, "http://e");
    }

    // Reset: the analytics switches only.
    converted.m_DerozAnalyticsSettings.m_InitializeOnStartup = false;
    // The startup switch was just set to false so that its return to true shows here. The other
    // two fall to false, while the URL and the purchasing half keep their values.
    converted.Reset();
    EXPECT_FALSE(converted.m_DerozAnalyticsSettings.m_Enabled);
    EXPECT_TRUE(converted.m_DerozAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_FALSE(converted.m_DerozAnalyticsSettings.m_TestMode);
    EXPECT_EQ(converted.m_DerozAnalyticsSettings.m_TestEventUrl, "http://e");
    EXPECT_TRUE(converted.m_DerozPurchasingSettings.m_Enabled);

    // Without the analytics node the defaults stay.
    StoredPurchasingOnly older;
    older.m_DerozPurchasingSettings.m_TestMode = true;
    TypeTree olderTree;
    BuildTypeTree(older, olderTree);
    DerozConnectSettings fromOlder;
    ReadObjectConverted(olderTree, WriteBinary(older), fromOlder);
    // A value that differs from its default proves that the shorter form was really read.
    // Otherwise the default checks below would also pass on an untouched object.
    EXPECT_TRUE(fromOlder.m_DerozPurchasingSettings.m_TestMode);
    EXPECT_FALSE(fromOlder.m_DerozAnalyticsSettings.m_Enabled);
    EXPECT_TRUE(fromOlder.m_DerozAnalyticsSettings.m_InitializeOnStartup);
    EXPECT_FALSE(fromOlder.m_DerozAnalyticsSettings.m_TestMode);
    EXPECT_EQ(fromOlder.m_DerozAnalyticsSettings.m_TestEventUrl, "");
    EXPECT_EQ(fromOlder.m_DerozAnalyticsSettings.m_TestConfigUrl, "");
}

TEST(DerozAnalyticsManagerTests, WithoutAdsSettingsNoAdvertisingIdentityIsGiven)
{
    // Slot 17 is never filled in this engine.
    ASSERT_EQ(GetManagerPointerFromContext(kDerozAdsSettings), nullptr);
    const DerozAnalyticsManager manager;
    EXPECT_EQ(manager.GetDerozAdsId(), nullptr);
    EXPECT_FALSE(manager.GetDerozAdsTrackingEnabled());
    const char* const vendor = GetVendorIdentifierCached();
    const char* const device = manager.GetDeviceUniqueIdentifier();
    // Both identifiers must be null or both set, so the test also holds on a machine that yields
    // none. EXPECT_STREQ then compares the characters, not the pointers.
    ASSERT_EQ(device == nullptr, vendor == nullptr);
    if (vendor != nullptr)
    {
        EXPECT_STREQ(device, vendor);
    }
}
} // namespace
