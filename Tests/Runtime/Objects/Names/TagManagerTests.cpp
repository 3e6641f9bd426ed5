/*
 * Feeds stored tag-manager data to a real TagManager and checks the tags, layers and sorting
 * layers it answers with. NewTagManager makes a manager and resets it, and ReadStored passes a
 * StoredTagManager through bytes into one. Other tests go the opposite way and read a written
 * manager back into the struct. Log lines are compared exactly, so a LogCapture has to be opened
 * before the calls whose messages it checks and after the ones it should miss.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Tests/Runtime/Objects/Names/StoredTagManager.h"

namespace
{
using StoredStrings = std::vector<std::string>;

// Version 1 kept one string field per layer.
struct StoredVersion1TagManager
{
    std::string builtin3 = "Hidden";
    std::string user8 = "Ground";

    static const char* GetTypeString() { return "TagManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(builtin3, "Builtin Layer 3");
        transfer.Transfer(user8, "User Layer 8");
    }
};

class TestNamedAsset : public NamedObject
{
public:
    explicit TestNamedAsset(const MemoryLabel label) : NamedObject(label) {}
    int GetClassIDVirtual() const override { return 49; }
};

void RegisterNamesTestClasses()
{
    TagManager::RegisterClassInfo();
    NamedObject::RegisterClassInfo();
    // Class 49 is produced as a TestNamedAsset, which is what makes the casts after
    // CreateByClassID(49, ...) valid.
    Object::RegisterClass(49, NamedObject::kClassID, "TextAsset", sizeof(TestNamedAsset),
                          &ProduceObject<TestNamedAsset>, false);
}

class TagManagerTests : public ObjectModelTest
{
protected:
    void RegisterClasses() override
    {
        // This replaces the fixture's fake scene classes. SetUp calls Object::InitializeAllClasses
        // after it, so classes have to be announced here and not in a test body.
        RegisterClassCallbacks(TagManager::kClassID, &RegisterNamesTestClasses, nullptr, nullptr, nullptr);
    }

    TagManager& NewTagManager()
    {
        // Instance ID 0 asks for a fresh ID, so one test can hold several managers.
        Object* const object =
            Object::CreateByClassID(TagManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        auto* const manager = static_cast<TagManager*>(object);
        manager->Reset();
        return *manager;
    }

    // Each call makes another manager, so two reads in one test share no state. The reference
    // stays valid until TearDown deletes the objects left alive.
    TagManager& ReadStored(StoredTagManager& stored)
    {
        TagManager& manager = NewTagManager();
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), manager);
        return manager;
    }
};

TEST_F(TagManagerTests, StoredTagsAndLayersJoinTheBuiltInOnes)
{
    StoredTagManager stored;
    stored.tags = {"Enemy", "", "Boss"};
    // Slots 3 and 4 try to rename built-in layers, slot 8 is an ordinary user layer, and slot 9
    // repeats the built-in name of slot 4.
    stored.layers[3] = "Hidden";
    stored.layers[4] = "Lava";
    stored.layers[8] = "Ground";
    stored.layers[9] = "Water";
    LogCapture capture;
    TagManager& manager = ReadStored(stored);

    // User tags are numbered from 20000 in stored order, while built-in tags keep their low
    // numbers.
    EXPECT_EQ(manager.StringToTag("Enemy"), 20000);
    EXPECT_EQ(manager.StringToTag("Boss"), 20001) << "an empty entry uses no number";
    EXPECT_EQ(manager.StringToTag("Player"), 6);
    EXPECT_EQ(manager.StringToTag("Nothing"), -1);
    EXPECT_STREQ(manager.TagToString(5).c_str(), "MainCamera");
    EXPECT_STREQ(manager.TagToString(4).c_str(), "");

    EXPECT_STREQ(manager.LayerToName(3).c_str(), "") << "built-in slots keep their names";
    EXPECT_STREQ(manager.LayerToName(4).c_str(), "Water");
    EXPECT_EQ(manager.NameToLayer("Ground"), 8);
    // Slot 9 does get the duplicate name, but the lookup by name stays with the first holder, slot
    // 4. The log line is the other trace of the clash.
    EXPECT_STREQ(manager.LayerToName(9).c_str(), "Water");
    EXPECT_EQ(manager.NameToLayer("Water"), 4);
    EXPECT_EQ(LoggedLines(capture), (std::vector<std::string>{"Default GameObject BitMask: Water already registered"}));
}

TEST_F(TagManagerTests, SortingLayerValuesFollowTheStoredOrderAroundDefault)
{
    struct Case
    {
        const char* name;
        std::vector<StoredSortingLayer> layers;
        int32_t valueOf7;
        int32_t valueOf9;
        int defaultIndex;
    };
    // A layer's value is its index minus Default's index. Without a stored Default one is put in
    // front, so Far and Near have 1 - 0 = 1 and 2 - 0 = 2. With Default at index 1, Far has 0 - 1
    // = -1 and Near 2 - 1 = 1.
    const Case cases[] = {
        {"no Default stored", {{"Far", 7}, {"Near", 9}}, 1, 2, 0},
        {"Default between", {{"Far", 7}, {"Default", 0}, {"Near", 9}}, -1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredTagManager stored;
        stored.sortingLayers = c.layers;
        const TagManager& manager = ReadStored(stored);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(7), c.valueOf7);
        EXPECT_EQ(manager.GetSortingLayerValueFromUniqueID(9), c.valueOf9);
        EXPECT_EQ(manager.GetDefaultSortingLayerIndex(), c.defaultIndex);
        EXPECT_STREQ(manager.GetSortingLayerNameFromUniqueID(9), "Near");
        EXPECT_EQ(manager.GetSortingLayerUniqueIDFromName("Far"), 7u);
        // ID 0 is valid even in the case that stores no Default. ID 8 lies between the stored 7
        // and 9, so being within the range is not enough.
        EXPECT_TRUE(manager.IsSortingLayerUniqueIDValid(0));
        EXPECT_FALSE(manager.IsSortingLayerUniqueIDValid(8));
    }
}

TEST_F(TagManagerTests, AddedSortingLayersTakeTheirPlaceAroundDefaultAndSurviveAWriteAndRead)
{
    TagManager& manager = NewTagManager();
    // Inserted before Default, then clamped to both ends.
    EXPECT_EQ(manager.AddSortingLayer("Far", 0), 1u);
    // The list grows from Far, Default to Far, Near, Default, as Default has moved to index 1.
    // Back then lands at 0 and Top at the end, index 4. IDs follow the order of the calls, not the
    // positions.
    EXPECT_EQ(manager.AddSortingLayer("Near", manager.GetDefaultSortingLayerIndex()), 2u);
    EXPECT_EQ(manager.AddSortingLayer("Back", -3), 3u);
    EXPECT_EQ(manager.AddSortingLayer("Top", 99), 4u);

    const auto check = [](const TagManager& tags)
    {
        // A failed ASSERT leaves only this lambda, which keeps the loop below from indexing past a
        // shorter list.
        ASSERT_EQ(tags.GetSortingLayerCount(), 5);
        const char* const order[] = {"Back", "Far", "Near", "Default", "Top"};
        for (int i = 0; i < 5; ++i)
            EXPECT_STREQ(tags.GetSortingLayer(i).name.c_str(), order[i]) << i;
        EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 3);
        // Default is at index 3, so Back has 0 - 3 = -3, Near 2 - 3 = -1 and Top 4 - 3 = 1.
        EXPECT_EQ(tags.GetSortingLayerValueFromUniqueID(tags.GetSortingLayerUniqueIDFromName("Back")), -3);
        EXPECT_EQ(tags.GetSortingLayerValueFromUniqueID(tags.GetSortingLayerUniqueIDFromName("Near")), -1);
        EXPECT_EQ(tags.GetSortingLayerValueFromUniqueID(tags.GetSortingLayerUniqueIDFromName("Top")), 1);
        EXPECT_TRUE(tags.IsSortingLayerUniqueIDValid(4));
        EXPECT_STREQ(tags.GetSortingLayerNameFromUniqueID(1), "Far");
    };
    check(manager);
    StoredTagManager stored;
    // The data makes two trips, from the manager to the struct and from the struct to a second
    // manager, so a loss in either direction fails the second check.
    ReadBinary<BinaryReadTransfer>(WriteBinary(manager), stored);
    check(ReadStored(stored));

    // A new ID is one above the highest in use, whatever the data gave.
    stored.sortingLayers = {{"Default", 0}, {"Far", 40}, {"Near", 7}};
    // The highest ID is 40, in the middle of the list; going by the last entry would give 8 and by
    // the count 3.
    EXPECT_EQ(ReadStored(stored).AddSortingLayer("Front", 3), 41u);
}

TEST_F(TagManagerTests, ASortingLayerWithoutANameOrWithAListedOneIsNotAdded)
{
    TagManager& manager = NewTagManager();
    const uint32_t far = manager.AddSortingLayer("Far", 0);
    LogCapture capture;
    // A listed name answers with its existing ID and the layer stays where it is, even though
    // another index was asked for.
    EXPECT_EQ(manager.AddSortingLayer("Far", 2), far);
    EXPECT_EQ(manager.AddSortingLayer("Default", 0), 0u);
    // A refused name answers 0, which is also Default's ID, so the return value alone does not
    // tell the two apart.
    EXPECT_EQ(manager.AddSortingLayer("", 0), 0u);
    EXPECT_EQ(manager.AddSortingLayer(nullptr, 0), 0u);
    EXPECT_EQ(manager.GetSortingLayerCount(), 2);
    EXPECT_EQ(manager.GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(
        LoggedLines(capture),
        (std::vector<std::string>{"Sorting layer: Far already registered", "Sorting layer: Default already registered",
                                  "A sorting layer needs a name", "A sorting layer needs a name"}));
}

TEST_F(TagManagerTests, UnknownNamesAndIndicesAnswerEmptyAndOutOfRangeLayersAreLogged)
{
    StoredTagManager stored;
    stored.sortingLayers = {{"Renamed", 0}};
    const TagManager& manager = ReadStored(stored);
    // ID 0 keeps the name Default whatever name the data gives it.
    EXPECT_STREQ(manager.GetSortingLayerNameFromUniqueID(0), "Default");
    EXPECT_STREQ(manager.GetSortingLayerNameFromUniqueID(12), "<unknown layer>");
    EXPECT_EQ(manager.GetSortingLayerUniqueIDFromName(""), 0u);

    LogCapture capture;
    // There are 32 layer slots, so 32 is the first index past the end.
    EXPECT_STREQ(manager.LayerToName(32).c_str(), "");
    EXPECT_STREQ(manager.LayerToName(-1).c_str(), "");
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{"Layer index out of bounds", "Layer index out of bounds"}));
}

TEST_F(TagManagerTests, WritingStoresOnlyUserTagsInNumberOrder)
{
    TagManager& manager = NewTagManager();
    // Registered in reverse on purpose. The stored list holds no numbers and reading counts up
    // from 20000, so the tags keep their numbers only if they are written in number order.
    manager.RegisterTag(20001, "Second");
    manager.RegisterTag(20000, "First");
    manager.RegisterLayer(8, "Ground");

    StoredTagManager stored;
    ReadBinary<BinaryReadTransfer>(WriteBinary(manager), stored);
    EXPECT_EQ(stored.tags, (StoredStrings{"First", "Second"}));
    ASSERT_EQ(stored.layers.size(), 32u);
    EXPECT_EQ(stored.layers[0], "Default");
    EXPECT_EQ(stored.layers[8], "Ground");
    ASSERT_EQ(stored.sortingLayers.size(), 1u);
    EXPECT_EQ(stored.sortingLayers[0].uniqueID, 0u);
}

TEST_F(TagManagerTests, AVersion1LayoutNamesUserLayersFromSeparateFields)
{
    StoredVersion1TagManager stored;
    // The tree describes the old layout, and the read below goes by it to find the version 1
    // fields in the bytes.
    TypeTree tree;
    BuildTypeTree(stored, tree);
    const std::vector<uint8_t> bytes = WriteBinary(stored);
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    // The cached reader needs its block source and range before the transfer starts, and is ended
    // once the transfer is done.
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    TagManager& manager = NewTagManager();
    manager.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
    EXPECT_EQ(manager.NameToLayer("Ground"), 8);
    // The stored "Hidden" does not rename built-in slot 3, just as in version 2.
    EXPECT_STREQ(manager.LayerToName(3).c_str(), "");
    // The old layout has no tags field, yet the built-in tags are there.
    EXPECT_EQ(manager.StringToTag("Untagged"), 0);
}

TEST_F(TagManagerTests, NamedObjectsKeepTheirNameThroughTheBinaryKinds)
{
    Object* const object = Object::CreateByClassID(49, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    object->SetName("Readme");
    Object* const copy = Object::CreateByClassID(49, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    ReadBinary<BinaryReadTransfer>(WriteBinary(*static_cast<TestNamedAsset*>(object)),
                                   *static_cast<TestNamedAsset*>(copy));
    // The copy was never given a name, so this one can only come from the bytes.
    EXPECT_STREQ(copy->GetName(), "Readme");
    EXPECT_EQ(Object::StringToClassID("NamedObject"), NamedObject::kClassID);
}
} // namespace
