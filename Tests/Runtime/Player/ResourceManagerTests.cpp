/*
 * Builds small resource tables and asset files, reads them through the real managers and checks
 * what is found and in which order it loads. For the tables, a test fills plain structs that have
 * the stored layout, and MakeResourceManager turns them into bytes and reads those into a new
 * ResourceManager. The dependency test also writes a serialized file, then follows the journal
 * that the test objects leave when they are set up. The built-in resources take another route: a
 * fixed library path is remapped to a file the test has written, and objects are requested by name
 * and class.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
constexpr int32_t kResourceTextureClassID = 27;
constexpr int32_t kResourceTexture2DClassID = 28;
constexpr int32_t kResourceMaterialClassID = 21;
constexpr int32_t kResourceMonoScriptClassID = 115;
constexpr int32_t kResourceFontClassID = 128;

// The asset classes the resource tables name, as test objects.
void RegisterResourceTestClasses()
{
    // Texture has no factory function, so it serves only as a base class here. It is registered
    // before Texture2D, which names it as its parent.
    Object::RegisterClass(kResourceTextureClassID, 18, "Texture", sizeof(TestSerializedObject), nullptr, true);
    Object::RegisterClass(kResourceTexture2DClassID, kResourceTextureClassID, "Texture2D", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kResourceTexture2DClassID>, false);
    Object::RegisterClass(kResourceMaterialClassID, 18, "Material", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kResourceMaterialClassID>, false);
    Object::RegisterClass(kResourceMonoScriptClassID, 18, "MonoScript", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kResourceMonoScriptClassID>, false);
    Object::RegisterClass(kResourceFontClassID, 18, "Font", sizeof(TestSerializedObject),
                          &ProduceTestSerializedObject<kResourceFontClassID>, false);
    // ResourceManager is registered together with the asset classes, so the fixture needs a single
    // callback for all of them.
    ResourceManager::RegisterClassInfo();
}

// The stored form of the resource table, with pointers as instance IDs.
struct StoredResourceDependency
{
    TestPPtr m_Object;
    std::vector<TestPPtr> m_Dependencies;
    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(m_Object);
        TRANSFER(m_Dependencies);
    }
};

struct StoredResourceTable
{
    // A vector of pairs instead of a map, so a test controls the order of entries and can store
    // the same key twice.
    std::vector<SerializedPair<std::string, TestPPtr>> m_Container;
    std::vector<StoredResourceDependency> m_DependentAssets;
    static const char* GetTypeString() { return "ResourceManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // The binary read goes by position and not by name, so the two tables have to be
        // transferred in the order ResourceManager reads them.
        TRANSFER(m_Container);
        TRANSFER(m_DependentAssets);
    }

    // Stores the path as given, neither lower-cased nor sorted; tests have to pass lower-case keys
    // themselves.
    void Add(const char* path, const int32_t instanceID) { m_Container.push_back({path, TestPPtr{instanceID}}); }
    // Appends one record per call, in call order. An empty list still makes a record, one with no
    // dependencies.
    void Depend(const int32_t object, const std::vector<int32_t>& dependencies)
    {
        StoredResourceDependency record;
        record.m_Object.m_InstanceID = object;
        for (const int32_t dependency : dependencies)
            record.m_Dependencies.push_back(TestPPtr{dependency});
        m_DependentAssets.push_back(record);
    }
};

std::vector<int32_t> InstanceIDsOf(const ResourceManager::Range& range)
{
    std::vector<int32_t> ids;
    // The range is half open, so a path without entries, where first equals second, gives an empty
    // vector.
    for (auto entry = range.first; entry != range.second; ++entry)
        ids.push_back(entry->second.GetInstanceID());
    return ids;
}

class ResourceManagerTests : public SerializedFileTest
{
protected:
    void RegisterClasses() override
    {
        SerializedFileTest::RegisterClasses();
        // Hooks the test classes in under the ID of ResourceManager, after the base fixture has
        // registered its own.
        RegisterClassCallbacks(ResourceManager::kClassID, &RegisterResourceTestClasses, nullptr, nullptr, nullptr);
    }

    // Makes a manager through the same path as loading does: the table is written to bytes and
    // read back in. The caller gets a reference and does not own the object, which is kept in
    // m_Sources.
    ResourceManager& MakeResourceManager(const StoredResourceTable& stored)
    {
        Object* const object =
            Object::CreateByClassID(ResourceManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        m_Sources.push_back(object);
        ResourceManager& manager = *static_cast<ResourceManager*>(object);
        // One Transfer method serves reading and writing and is therefore not const, so the const
        // argument is copied first.
        StoredResourceTable copy = stored;
        const std::vector<uint8_t> bytes = WriteBinary(copy);
        // All bytes have to be consumed; a test struct whose layout no longer matched the
        // manager's would most likely show up here first.
        EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, manager), bytes.size());
        return manager;
    }

    // The objects the loader set up, by instance ID, in order.
    static std::vector<std::string> LoadedInOrder()
    {
        std::vector<std::string> loaded;
        for (const std::string& entry : TestJournal())
        {
            // Takes the text between the second space and the last one. For an entry shaped like
            // "setup X 12 Y" the second space is at 7 and the last at 10, so two characters from
            // position 8 are kept: "12". Entries with another first word are skipped.
            if (entry.rfind("setup ", 0) == 0)
                loaded.push_back(entry.substr(entry.find(' ', 6) + 1, entry.rfind(' ') - entry.find(' ', 6) - 1));
        }
        return loaded;
    }
};
} // namespace

TEST_F(ResourceManagerTests, PathsAreFoundInLowerCaseWithEqualKeysInStoredOrder)
{
    StoredResourceTable stored;
    // The keys go in unsorted, and the two entries for "textures/b" are separated by another key,
    // so the manager has to bring them together itself.
    stored.Add("textures/b", 10);
    stored.Add("sounds/a", 20);
    stored.Add("textures/b", 30);
    stored.Add("textures/bb", 40);
    stored.Add("textures", 50);
    ResourceManager& manager = MakeResourceManager(stored);

    // The query is lower-cased before the search. Both entries come back with 10 before 30, as
    // stored, so sorting must not reorder equal keys.
    EXPECT_EQ(InstanceIDsOf(manager.GetPathRange("Textures/B")), (std::vector<int32_t>{10, 30}));
    EXPECT_EQ(InstanceIDsOf(manager.GetPathRange("SOUNDS/a")), std::vector<int32_t>{20});
    EXPECT_TRUE(InstanceIDsOf(manager.GetPathRange("textures/c")).empty());
    EXPECT_TRUE(InstanceIDsOf(manager.GetPathRange("")).empty());

    std::vector<std::string> keys;
    for (const ResourceManager::ContainerEntry& entry : manager.GetAll())
        keys.emplace_back(entry.first.c_str());
    // Sorted by key with duplicates kept. "textures" comes before "textures/b" because it is a
    // prefix of it.
    EXPECT_EQ(keys, (std::vector<std::string>{"sounds/a", "textures", "textures/b", "textures/b", "textures/bb"}));
    EXPECT_TRUE(manager.ExtraQuery());

    // A build adds entries in lower case, after the stored ones of their key.
    PPtr<Object> added;
    added.SetInstanceID(60);
    // The mixed-case path is lowered when it is added, so the entry joins the existing key instead
    // of forming a new one.
    manager.AddResource("Textures/B", added);
    EXPECT_EQ(InstanceIDsOf(manager.GetPathRange("textures/b")), (std::vector<int32_t>{10, 30, 60}));
    // The neighbouring key still has exactly its own entry, so the insertion landed inside the
    // right group.
    EXPECT_EQ(InstanceIDsOf(manager.GetPathRange("textures/bb")), std::vector<int32_t>{40});

    // Load-all of "textures" takes the folder and what lies below it, not "texturesextra".
    struct FolderCase
    {
        const char* key;
        const char* folder;
        bool inside;
    };
    // A shared prefix is not enough: after the folder name the key has to end or go on with a
    // slash. "texturesextra/a" begins with "textures" but continues with "e", so it is outside.
    // Upper case and a trailing slash in the folder argument make no difference.
    const FolderCase cases[] = {
        {"textures/b", "textures", true},
        {"textures", "textures", true},
        {"texturesextra/a", "textures", false},
        {"textures/b", "Textures/", true},
        {"sounds/a", "", true},
        {"tex", "textures", false},
        {"textures/bb", "textures/b", false},
        {"textures/b/c", "TEXTURES/B", true},
    };
    for (const FolderCase& testCase : cases)
        EXPECT_EQ(ResourceManager::IsKeyInFolder(testCase.key, testCase.folder), testCase.inside)
            << testCase.key << " in " << testCase.folder;
}

TEST_F(ResourceManagerTests, ABinaryRoundTripAndTheStoredTypeTree)
{
    // A new manager holds empty tables.
    Object* const fresh =
        Object::CreateByClassID(ResourceManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
    m_Sources.push_back(fresh);
    fresh->Reset();
    const ResourceManager& empty = *static_cast<ResourceManager*>(fresh);
    EXPECT_TRUE(empty.GetAll().empty());
    EXPECT_TRUE(empty.GetDependentAssets().empty());
    EXPECT_TRUE(InstanceIDsOf(empty.GetPathRange("a")).empty());

    StoredResourceTable stored;
    stored.Add("b", 4);
    stored.Add("a", 2);
    // The record for object 8 is stored before the one for 6 on purpose, to show that reading
    // sorts them.
    stored.Depend(8, {2, 4});
    stored.Depend(6, {});
    ResourceManager& manager = MakeResourceManager(stored);
    ASSERT_EQ(manager.GetDependentAssets().size(), 2u);
    // Records are ordered by the object's instance ID after the read, so 6 comes first although it
    // was stored second.
    EXPECT_EQ(manager.GetDependentAssets()[0].m_Object.GetInstanceID(), 6);

    const std::vector<uint8_t> bytes = WriteObject(manager);
    // Starts from an empty table, so whatever it holds afterwards came from the swapped stream.
    ResourceManager& copy = MakeResourceManager(StoredResourceTable());
    // Swapping reorders bytes within a value and does not change its size, so the native stream's
    // length is the right number to expect.
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(WriteObject(manager, kTransferOptionSwapBytes), copy),
              bytes.size());
    EXPECT_EQ(WriteObject(copy), bytes);
    // Object 8 is at index 1 after sorting. Its own dependencies keep their stored order, 2 and
    // then 4.
    ASSERT_EQ(copy.GetDependentAssets()[1].m_Dependencies.size(), 2u);
    EXPECT_EQ(copy.GetDependentAssets()[1].m_Dependencies[1].GetInstanceID(), 4);

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone);
    manager.TransferTypeTreeBuild(build);
    const std::string dump = DumpTypeTree(tree);
    // The manager describes its container as a map of pairs, although the test struct that
    // produced the bytes is a vector of pairs.
    EXPECT_NE(dump.find("map m_Container"), std::string::npos) << dump;
    EXPECT_NE(dump.find("pair data"), std::string::npos) << dump;
    EXPECT_NE(dump.find("string first"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PPtr<Object> second 12"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ResourceManager_Dependency data"), std::string::npos) << dump;
    EXPECT_NE(dump.find("PPtr<Object> m_Object 12"), std::string::npos) << dump;
}

TEST_F(ResourceManagerTests, DependenciesLoadScriptsFirstAndACycleIsWalkedOncePerPass)
{
    SerializedFileWriter writer{SerializedFileWriterSettings()};
    writer.AddObject(MakeSource(kTestAssetClassID, 1), 1);
    writer.AddObject(MakeSource(kTestAssetClassID, 2), 2);
    writer.AddObject(MakeSource(kResourceMonoScriptClassID, 3), 3);
    writer.AddObject(MakeSource(kTestAssetClassID, 4), 4);
    writer.AddObject(MakeSource(kTestAssetClassID, 5), 5);
    const std::string path = WriteFile("resources.assets", writer);
    // Turns an object's local ID in the file into the instance ID that the tables and the journal
    // use.
    const auto id = [&](const int64_t local)
    { return GetPersistentManager().GetInstanceIDFromPathAndLocalID(path.c_str(), local); };
    const int32_t a = id(1);
    const int32_t b = id(2);
    const int32_t script = id(3);
    const int32_t c = id(4);
    const int32_t unrelated = id(5);

    // A needs B and the script, B needs A back and C.
    StoredResourceTable stored;
    // A and B name each other, so a walk that did not remember where it had been would not end.
    stored.Depend(b, {a, c});
    stored.Depend(a, {b, script});
    ResourceManager& manager = MakeResourceManager(stored);
    // Drops what was recorded while the file and the manager were made, so only loads started
    // below are counted.
    TestJournal().clear();

    // This object has no dependency record, so nothing is loaded, not even the object itself.
    manager.PreloadDependencies(unrelated);
    EXPECT_TRUE(LoadedInOrder().empty());

    manager.PreloadDependencies(a);
    // The record of A lists B before the script, yet the script is loaded first. B then brings in
    // A and C. A appears once, as a dependency of B, and is not walked a second time.
    const std::vector<std::string> expected = {std::to_string(script), std::to_string(b), std::to_string(a),
                                               std::to_string(c)};
    EXPECT_EQ(LoadedInOrder(), expected);
    EXPECT_EQ(Object::IDToPointer(unrelated), nullptr);
}

TEST_F(ResourceManagerTests, BuiltinResourcesAreFoundByExactNameAndClass)
{
    SerializedFileWriter writer{SerializedFileWriterSettings()};
    // The second argument of MakeSource becomes m_Value and the last number is the local ID in the
    // file, so a loaded object can be traced back to its entry.
    writer.AddObject(MakeSource(kResourceTexture2DClassID, 1), 10103);
    writer.AddObject(MakeSource(kResourceFontClassID, 2), 10102);
    writer.AddObject(MakeSource(kResourceTexture2DClassID, 3), 10001);
    // The file holds a texture where the table expects a script.
    writer.AddObject(MakeSource(kResourceTexture2DClassID, 4), 12001);
    const std::string path = WriteFile("default resources", writer);
    // The built-in table refers to this fixed library path; the remap leads it to the file just
    // written.
    GetPersistentManager().SetPathRemap("library/deroz default resources", path.c_str());
    // The source objects are deleted so that a later hit can only have been loaded from the file.
    // Clearing the list keeps it from holding pointers to deleted objects.
    for (Object* source : m_Sources)
        Object::DeleteLocked(source);
    m_Sources.clear();

    BuiltinResourceManager resources;
    // Before the table is filled only the early names are looked up.
    EXPECT_EQ(resources.GetResource(kResourceTexture2DClassID, "Arial.ttf"), nullptr);
    // A miss is silent while the table is empty; after initialization a miss logs an error, as the
    // checks further down show.
    EXPECT_TRUE(Errors().empty());

    resources.InitializeResources();
    EXPECT_TRUE(resources.IsInitialized());
    ASSERT_EQ(resources.GetResources().size(), 70u);
    // Starts at 1 because each entry is compared with the one before it.
    for (size_t index = 1; index < resources.GetResources().size(); ++index)
    {
        const BuiltinResourceManager::Resource& previous = resources.GetResources()[index - 1];
        const BuiltinResourceManager::Resource& current = resources.GetResources()[index];
        // Sorted by name and then by class ID. Names may repeat, as "Arial.ttf" does for the
        // texture class 28 and the font class 128, but the same pair of name and class may not.
        const int order = std::strcmp(previous.name, current.name);
        EXPECT_TRUE(order < 0 || (order == 0 && previous.classID < current.classID)) << current.name;
    }
    // Names are matched character by character: the table spells this one "slidert humb", and the
    // spelling "slider thumb" finds nothing and gives ID 0.
    EXPECT_EQ(resources.GetResourceInstanceID(kResourceTexture2DClassID, "GameSkin/slidert humb hover.png"),
              GetPersistentManager().GetInstanceIDFromPathAndLocalID("library/deroz default resources", 11012));
    EXPECT_EQ(resources.GetResourceInstanceID(kResourceTexture2DClassID, "GameSkin/slider thumb hover.png"), 0);
    // Asking for an instance ID does not load the object; that happens in GetResource below.
    EXPECT_EQ(Object::IDToPointer(resources.GetResourceInstanceID(kResourceFontClassID, "Arial.ttf")), nullptr);

    Object* const texture = resources.GetResource(kResourceTexture2DClassID, "Arial.ttf");
    Object* const font = resources.GetResource(kResourceFontClassID, "Arial.ttf");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(texture, font);
    // The value 1 was written under local ID 10103, so the class picked the texture entry and not
    // the font of the same name.
    EXPECT_EQ(static_cast<TestSerializedObject*>(texture)->m_Value, 1);
    EXPECT_EQ(font->GetClassID(), kResourceFontClassID);
    EXPECT_TRUE(Errors().empty());

    // The class must match the table exactly: the base class finds nothing.
    EXPECT_EQ(resources.GetResource(kResourceTextureClassID, "Soft.psd"), nullptr);
    EXPECT_EQ(ErrorCount("The resource Soft.psd could not be loaded from the resource file!"), 1u);
    // Missing from the file, or of another class there.
    EXPECT_EQ(resources.GetResource(kResourceMaterialClassID, "Arial.ttf"), nullptr);
    EXPECT_EQ(ErrorCount("The resource Arial.ttf could not be loaded from the resource file!"), 1u);
    EXPECT_EQ(resources.GetResource(kResourceMonoScriptClassID, "GUISkin"), nullptr);
    EXPECT_EQ(ErrorCount("The resource GUISkin could not be loaded from the resource file!"), 1u);

    // Clean-up destroys what is loaded and loads nothing.
    const int32_t textureID = texture->GetInstanceID();
    // Only the ID of this texture is requested and the object is not loaded, so a null pointer
    // after the clean-up shows that destroying did not load it first.
    const int32_t softID = resources.GetResourceInstanceID(kResourceTexture2DClassID, "Soft.psd");
    resources.DestroyAllResources();
    EXPECT_EQ(Object::IDToPointer(textureID), nullptr);
    EXPECT_EQ(Object::IDToPointer(softID), nullptr);
    // The table itself is emptied as well, not just the loaded objects.
    EXPECT_TRUE(resources.GetResources().empty());
}
