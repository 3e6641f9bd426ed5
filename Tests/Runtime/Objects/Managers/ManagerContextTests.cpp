/*
 * Checks the table that keeps one manager object per slot: which class a slot accepts, how a
 * stored manager is found again, and how its slot empties when the object dies. The fixture
 * registers the real classes plus two fake managers, then lets the context work out the class ID
 * of each slot. The table is global state shared between tests, so the fixture empties it after
 * each one. The last test covers serialization of the two manager base classes through the fakes.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Support/LogCapture.h"

namespace
{

// Makes a concrete manager from either base class by reporting the given class ID. That ID must
// match the one the class is registered under in RegisterFakeManagers.
template <class Base, int32_t ClassID>
class FakeManager : public Base
{
public:
    explicit FakeManager(const MemoryLabel label) : Base(label) {}
    int GetClassIDVirtual() const override { return ClassID; }
};

using FakeAudioManager = FakeManager<GlobalGameManager, 11>;
using FakeRenderSettings = FakeManager<LevelGameManager, 104>;

// Registers both fakes from a single callback, which the fixture attaches to class 11. Each base
// class is registered first, and only if nothing has done so yet, because the fakes name their
// base by its ID.
void RegisterFakeManagers()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    if (Object::FindClassInfo(LevelGameManager::kClassID) == nullptr)
        LevelGameManager::RegisterClassInfo();
    Object::RegisterClass(11, 6, "AudioManager", sizeof(FakeAudioManager), &ProduceObject<FakeAudioManager>, false);
    Object::RegisterClass(104, 3, "RenderSettings", sizeof(FakeRenderSettings), &ProduceObject<FakeRenderSettings>,
                          false);
}

class ManagerContextTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The slots find their class IDs through registered class names, so this has to come after
        // the classes are registered.
        ManagerContext::InitializeClassIDs();
    }

    void TearDown() override
    {
        // The slots hold plain pointers that outlast a test. They are emptied before the base
        // fixture tears down, so that the next test does not start with managers left over from
        // this one.
        for (int index = 0; index < ManagerContext::kManagerCount; ++index)
            SetManagerInContext(index, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override
    {
        RegisterAllClasses();
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(11, &RegisterFakeManagers, nullptr, nullptr, nullptr);
    }

    static Object* Create(const int32_t classID)
    {
        return Object::CreateByClassID(classID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
    }
};

TEST_F(ManagerContextTests, ClassIDsComeFromTheSlotNamesAndMissingClassesStayUnset)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(context.classIDs[kTimeManager], 5);
    EXPECT_EQ(context.classIDs[kTagManager], 78);
    EXPECT_EQ(context.classIDs[kRenderSettings], 104);
    EXPECT_EQ(context.classIDs[kPlayerSettings], 129);
    EXPECT_EQ(context.classIDs[kNetworkManager], 149);
    EXPECT_EQ(context.classIDs[kMasterServerInterface], 155);
    // No class is registered for these slots, so their ID stays -1 and lookups yield null instead
    // of failing.
    for (const int index : {kNavMeshAreas, kDerozAdsSettings, kClusterInputManager, kSceneSettings, kNavMeshSettings})
    {
        EXPECT_EQ(context.classIDs[index], -1) << index;
        EXPECT_EQ(GetGameManagerIfExists(index), nullptr);
        EXPECT_FALSE(context.HasManager(index));
    }
    // Both ends just outside the valid range 0 to kManagerCount - 1 give null.
    EXPECT_EQ(GetManagerPointerFromContext(-1), nullptr);
    EXPECT_EQ(GetManagerPointerFromContext(ManagerContext::kManagerCount), nullptr);
    EXPECT_TRUE(IsGameRunning());
}

TEST_F(ManagerContextTests, StoredManagersAreReachedByIndexAndNamedAfterTheirClass)
{
    Object* time = Create(5);
    Object* renderSettings = Create(104);
    ASSERT_TRUE(SetManagerInContext(kTimeManager, time));
    ASSERT_TRUE(SetManagerInContext(kRenderSettings, renderSettings));
    EXPECT_EQ(GetManagerFromContext(kTimeManager), time);
    EXPECT_EQ(GetGameManagerIfExists(kRenderSettings), renderSettings);
    EXPECT_STREQ(time->GetName(), "TimeManager");
    EXPECT_STREQ(renderSettings->GetName(), "RenderSettings");
}

TEST_F(ManagerContextTests, ManagerOfAnotherClassIsRefusedSoTypedGettersCanCast)
{
    Object* tags = Create(78);
    Object* notAManager = Create(61);
    LogCapture capture;
    // Three kinds of refusal are covered: a manager of the wrong class (78 where the slot wants
    // 5), an object that is no manager, and a slot whose own class ID is -1. A refused call leaves
    // the slot as it was, here null.
    EXPECT_FALSE(SetManagerInContext(kTimeManager, tags));
    EXPECT_FALSE(SetManagerInContext(kRenderSettings, notAManager));
    EXPECT_FALSE(SetManagerInContext(kNavMeshAreas, tags));
    EXPECT_EQ(GetGameManagerIfExists(kTimeManager), nullptr);
    EXPECT_EQ(GetGameManagerIfExists(kRenderSettings), nullptr);
    EXPECT_NE(capture.Text().find("The manager of class 'TagManager' cannot be stored in the manager context slot 7, "
                                  "which holds 'TimeManager'"),
              std::string::npos);
}

TEST_F(ManagerContextTests, DestroyingAManagerClearsItsSlotAtOnce)
{
    Object* renderSettings = Create(104);
    SetManagerInContext(kRenderSettings, renderSettings);
    DestroyObjectNow(renderSettings);
    EXPECT_EQ(GetGameManagerIfExists(kRenderSettings), nullptr);

    // A manager present in several slots leaves all of them.
    Object* time = Create(5);
    // Written straight into the array, because SetManagerInContext refuses an object whose class
    // is not the one the slot holds.
    GetManagerContext().managers[kTimeManager] = time;
    GetManagerContext().managers[kBuildSettings] = time;
    DestroyObjectNow(time);
    EXPECT_EQ(GetGameManagerIfExists(kTimeManager), nullptr);
    EXPECT_EQ(GetGameManagerIfExists(kBuildSettings), nullptr);
}

TEST_F(ManagerContextTests, ManagerBasesTransferOnlyTheirRoot)
{
    struct Case
    {
        int32_t classID;
        const char* dump;
    };
    // The expected dump is one root node with no children, so neither base class adds serialized
    // fields of its own.
    for (const Case& c :
         {Case{11, "GlobalGameManager Base 0 0 0 1 0x0\n"}, Case{104, "LevelGameManager Base 0 0 0 1 0x0\n"}})
    {
        Object* manager = Create(c.classID);
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, manager, sizeof(FakeAudioManager));
        manager->TransferTypeTreeBuild(build);
        EXPECT_EQ(DumpTypeTree(tree), c.dump);

        // The same claim is tested from the reading side: there are no bytes to read, so a base
        // class that tried to read a field would run past the end of the data.
        const std::vector<uint8_t> noBytes;
        TestBlocks blocks(noBytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        TypeTreeReadTransfer read;
        read.Setup(tree.Root(), 0, 0, kTransferOptionsNone, MemoryLabel::TempAlloc);
        read.GetCachedReader().Init(&cacher, 0, 0);
        manager->TransferTypeTreeRead(read);
        read.GetCachedReader().End();
    }
}

} // namespace
