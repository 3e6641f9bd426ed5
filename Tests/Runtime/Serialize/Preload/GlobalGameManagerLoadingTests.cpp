#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/GlobalGameManagerLoading.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

namespace
{
// Stand-ins of the settings managers under their own class IDs and names.
constexpr int32_t kPlayerSettingsID = 129;
constexpr int32_t kInputManagerID = 13;
constexpr int32_t kBuildSettingsID = 141;
constexpr int32_t kGraphicsSettingsID = 30;
constexpr int32_t kQualitySettingsID = 47;
constexpr int32_t kRunOnLoadManagerID = 300;
constexpr int32_t kAssetID = 301;

void RegisterManagerLoadingClasses()
{
    EditorExtension::RegisterClassInfo();
    GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kPlayerSettingsID, 6, "PlayerSettings", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kPlayerSettingsID>, false);
    Object::RegisterClass(kInputManagerID, 6, "InputManager", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kInputManagerID>, false);
    Object::RegisterClass(kBuildSettingsID, 6, "BuildSettings", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kBuildSettingsID>, false);
    Object::RegisterClass(kGraphicsSettingsID, 6, "GraphicsSettings", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kGraphicsSettingsID>, false);
    Object::RegisterClass(kQualitySettingsID, 6, "QualitySettings", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kQualitySettingsID>, false);
    Object::RegisterClass(kRunOnLoadManagerID, 6, "RuntimeInitializeOnLoadManager", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kRunOnLoadManagerID>, false);
    Object::RegisterClass(kAssetID, 18, "TestAsset", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kAssetID>, false);
    PreloadData::RegisterClassInfo();
}

std::string LoadFailure(const char* className, const int slot)
{
    // The number is the slot counted from 0, one less than the local identifier: BuildSettings at
    // identifier 11 is reported as #10. The line breaks are part of the compared text.
    return std::string("Failed to load ") + className + " (internal index #" + std::to_string(slot) +
           ").\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and platform support "
           "versions.";
}

class GlobalGameManagerLoadingTests : public SerializedFileTest
{
protected:
    void SetUp() override
    {
        SerializedFileTest::SetUp();
        ManagerContext::InitializeClassIDs();
    }

    // The stand-ins are no game managers: the slots are emptied by hand.
    void TearDown() override
    {
        // Done before the base TearDown, so that no slot keeps pointing at an object of a finished
        // test.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
            GetManagerContext().managers[slot] = nullptr;
        SerializedFileTest::TearDown();
    }

    void RegisterClasses() override
    {
        // One callback does for the whole set: it is attached to a single class ID, but
        // RegisterManagerLoadingClasses registers all the classes used here.
        RegisterClassCallbacks(kPlayerSettingsID, &RegisterManagerLoadingClasses, nullptr, nullptr, nullptr);
    }

    // A managers file holding the early managers at slot + 1, with the class
    // at local identifier 11 replaced.
    std::string WriteManagers(const int32_t buildSettingsClass = kBuildSettingsID, const bool withPlayerSettings = true,
                              const char* name = "globalgamemanagers")
    {
        SerializedFileWriter writer({});
        // Without player settings identifier 1 stays empty and the other managers keep their
        // places, so only that lookup lacks its object.
        if (withPlayerSettings)
            writer.AddObject(MakeSource(kPlayerSettingsID), kPlayerSettings + 1);
        writer.AddObject(MakeSource(kInputManagerID), kInputManager + 1);
        writer.AddObject(MakeSource(buildSettingsClass), kBuildSettings + 1);
        writer.AddObject(MakeSource(kGraphicsSettingsID), kGraphicsSettings + 1);
        writer.AddObject(MakeSource(kQualitySettingsID), kQualitySettings + 1);
        writer.AddObject(MakeSource(kRunOnLoadManagerID), kRuntimeInitializeOnLoadManager + 1);
        return WriteFile(name, writer);
    }

    std::string WriteAssets(const bool withPreloadData)
    {
        SerializedFileWriter writer({});
        // Created before the preload data, which needs its address for the pointer. It is written
        // at identifier 2 in both variants.
        TestSerializedObject& asset = MakeSource(kAssetID, 5);
        if (withPreloadData)
        {
            Object* const preload =
                Object::CreateByClassID(PreloadData::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
            m_Sources.push_back(preload);
            // In the file this pointer refers to the object at identifier 2, which is how the
            // loader learns that the asset has to be loaded.
            static_cast<PreloadData*>(preload)->m_Assets.push_back(PPtr<Object>(&asset));
            writer.AddObject(*preload, 1);
        }
        else
        {
            // An ordinary asset takes the place of the preload data, so the file itself can be
            // read and lacks just the PreloadData object.
            writer.AddObject(MakeSource(kAssetID, 1), 1);
        }
        writer.AddObject(asset, 2);
        return WriteFile("globalgamemanagers.assets", writer);
    }

    static Object* Slot(const int slot) { return GetManagerContext().managers[slot]; }
};

TEST_F(GlobalGameManagerLoadingTests, TheEarlyStepPlacesTheSixManagersItReads)
{
    const std::string path = WriteManagers();
    EXPECT_EQ(std::string(LoadEarlyGlobalGameManagers(path.c_str()).c_str()), "");
    const std::pair<int, int32_t> expected[] = {
        {kPlayerSettings, kPlayerSettingsID},   {kInputManager, kInputManagerID},
        {kBuildSettings, kBuildSettingsID},     {kGraphicsSettings, kGraphicsSettingsID},
        {kQualitySettings, kQualitySettingsID}, {kRuntimeInitializeOnLoadManager, kRunOnLoadManagerID},
    };
    for (const auto& [slot, classID] : expected)
    {
        ASSERT_NE(Slot(slot), nullptr) << slot;
        EXPECT_EQ(Slot(slot)->GetClassID(), classID);
    }
}

TEST_F(GlobalGameManagerLoadingTests, AMissingOrWrongManagerStopsTheEarlyStepWithItsSlot)
{
    // Local identifier 11 holds an input manager: never stored as build settings.
    const std::string wrongClass = WriteManagers(kInputManagerID);
    EXPECT_EQ(std::string(LoadEarlyGlobalGameManagers(wrongClass.c_str()).c_str()), LoadFailure("BuildSettings", 10));
    // Managers are placed one after another and the step ends at the first failure. The input
    // manager comes before the build settings, so its slot is filled, while the failed slot and
    // those after it stay null.
    EXPECT_NE(Slot(kInputManager), nullptr);
    for (const int slot : {kBuildSettings, kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager})
        EXPECT_EQ(Slot(slot), nullptr) << slot;

    // A failure at the first slot leaves the others as they were.
    Object* const earlier = &MakeSource(kInputManagerID);
    // Put in by hand so that the check below can tell an untouched slot from one refilled from the
    // file, which also holds an input manager.
    GetManagerContext().managers[kInputManager] = earlier;
    const std::string noPlayerSettings = WriteManagers(kBuildSettingsID, false, "other");
    EXPECT_EQ(std::string(LoadEarlyGlobalGameManagers(noPlayerSettings.c_str()).c_str()),
              LoadFailure("PlayerSettings", 0));
    EXPECT_EQ(Slot(kInputManager), earlier);
    EXPECT_EQ(Slot(kBuildSettings), nullptr);
}

TEST_F(GlobalGameManagerLoadingTests, WithoutPreloadDataTheSecondStepFailsAfterPlacingTheManagers)
{
    const std::string managers = WriteManagers();
    const std::string assets = WriteAssets(false);
    EXPECT_EQ(std::string(LoadGlobalGameManagersAndPreloadData(managers.c_str(), assets.c_str(), ~0u).c_str()),
              "PreloadData is missing. It should always be there.");
    // The managers are placed before the missing preload data is reported, so their slots stay
    // filled despite the error.
    EXPECT_NE(Slot(kQualitySettings), nullptr);
    EXPECT_EQ(Slot(kTagManager), nullptr) << "no class: not loaded, not an error";
}

TEST_F(GlobalGameManagerLoadingTests, AfterTheSecondStepNewObjectsGetIDsBeyondTheReservedOnes)
{
    const std::string managers = WriteManagers();
    const std::string assets = WriteAssets(true);
    EXPECT_EQ(std::string(LoadGlobalGameManagersAndPreloadData(managers.c_str(), assets.c_str(), ~0u).c_str()), "");
    EXPECT_NE(Slot(kPlayerSettings), nullptr);
    // The test itself does not load this asset: it is listed in PreloadData and comes in through
    // the second step. The lookup goes by file path and local identifier, where WriteAssets put it
    // at 2.
    EXPECT_NE(Object::IDToPointer(GetPersistentManager().GetInstanceIDFromPathAndLocalID(assets.c_str(), 2)), nullptr)
        << "the listed asset is loaded";

    Object* const created = &MakeSource(kAssetID);
    // Objects created in memory get negative IDs and objects from files positive ones. After the
    // step the first kind starts at -10002 or below and the second above 10000, so neither falls
    // into the range between.
    EXPECT_LE(created->GetInstanceID(), -10002);

    SerializedFileWriter writer({});
    // This file is written and loaded after the step, so its object gets a newly assigned ID.
    writer.AddObject(MakeSource(kAssetID, 9), 1);
    const std::string later = WriteFile("later", writer);
    TestSerializedObject* const loaded = Load(later, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(loaded->GetInstanceID(), 10000);
}
} // namespace
