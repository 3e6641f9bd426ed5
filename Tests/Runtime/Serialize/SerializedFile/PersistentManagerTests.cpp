/*
 * Drives the persistent manager through small files and checks its bookkeeping: path indices, the
 * mapping between instance IDs and pairs of path and local identifier, open files, path remaps and
 * external references. Most tests build a file with SerializedFileWriter, load objects from it
 * through the fixture's Load and compare what the manager then reports. Paths, identities and open
 * files add up within a test, so later expectations depend on the calls made before them. Which
 * files were closed is partly read from the captured log text, so the wording and counts of those
 * messages matter too.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Files/Memory/MemoryFileSystem.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"
#include "Support/LogCapture.h"

namespace
{

// Adds access by path index and a quick way to write files whose objects can be told apart by
// their value.
class PersistentManagerTests : public SerializedFileTest
{
protected:
    // static_cast does no run-time check, so the manager behind GetPersistentManager() must really
    // be a PathNamePersistentManager.
    PathNamePersistentManager& Manager() { return static_cast<PathNamePersistentManager&>(GetPersistentManager()); }

    // A file of test assets at the given local identifiers (values = identifiers).
    std::string WriteAssets(const std::string& name, std::initializer_list<int64_t> localIdentifiers,
                            SerializedFileWriterSettings settings = {})
    {
        SerializedFileWriter writer(settings);
        for (const int64_t localIdentifier : localIdentifiers)
        {
            // The value is the identifier narrowed to 32 bits, so the two are equal only for
            // identifiers that fit an int32_t.
            writer.AddObject(MakeSource(kTestAssetClassID, static_cast<int32_t>(localIdentifier)), localIdentifier);
        }
        return WriteFile(name, writer);
    }
};

} // namespace

TEST_F(PersistentManagerTests, PathsMatchWithoutLetterCaseAndKeepTheirFirstSpelling)
{
    // The second argument decides what happens to an unknown path: true registers it and returns
    // its new index, false only looks it up and returns -1.
    const int32_t first = Manager().GetOrAddPathIndex("Assets/Level.Assets", true);
    EXPECT_EQ(Manager().GetOrAddPathIndex("assets/level.assets", true), first);
    EXPECT_EQ(Manager().GetOrAddPathIndex("ASSETS/LEVEL.ASSETS", false), first);
    EXPECT_EQ(Manager().GetOrAddPathIndex("other.assets", false), -1);
    EXPECT_EQ(std::string(Manager().GetPathName(first).c_str()), "Assets/Level.Assets");
    // The failed lookup above used up no index, so this path gets the one directly after the
    // first.
    EXPECT_EQ(Manager().GetOrAddPathIndex("other.assets", true), first + 1);
}

TEST_F(PersistentManagerTests, FirstIdentityAfterTheReservedRangeGets10002)
{
    PersistentManager& manager = GetPersistentManager();
    // Must come before the first identity is requested, or the numbers below would start
    // elsewhere. New identities then step by two: 10002 for the first object, 10004 for the next,
    // while asking again for a known object, in whatever letter case, uses up none.
    manager.SkipReservedInstanceIDs();
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("a.assets", 9), 10002);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("A.assets", 9), 10002);
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("a.assets", 3), 10004);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToIdentifier(10004, identifier));
    EXPECT_EQ(identifier.localIdentifierInFile, 3);
    // 10006 would be the next identity but has not been handed out. The failed call also
    // overwrites the identifier, which still held the result for 10004, with file index -1.
    EXPECT_FALSE(manager.InstanceIDToIdentifier(10006, identifier));
    EXPECT_EQ(identifier.serializedFileIndex, -1);
    // The runtime counter moved below the reserved range as well.
    Object* created = Object::CreateByClassID(kTestAssetClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    EXPECT_LT(created->GetInstanceID(), -10000);
}

// A pointer's file ID goes through the file's own external table; one past it is null.
TEST_F(PersistentManagerTests, PointerThroughAFileIDPastTheExternalsResolvesToNull)
{
    SerializedFileWriter writer({});
    writer.AddExternal("first.assets");
    writer.AddExternal("second.assets");
    TestSerializedObject& asset = MakeSource(kTestAssetClassID);
    // These numbers belong to no object. They are keys that MapInstanceID ties to a file ID and a
    // local identifier, and the writer stores that pair wherever a pointer holds the key.
    constexpr int32_t kThirdFile = -50;
    constexpr int32_t kSecondFile = -52;
    // File ID 0 means the file itself, so externals count from 1: first.assets is 1, second.assets
    // is 2, and 3 is one past the table.
    writer.MapInstanceID(kThirdFile, 3, 5);
    writer.MapInstanceID(kSecondFile, 2, 5);
    asset.m_Plain.SetInstanceID(kThirdFile);
    asset.m_Followed.SetInstanceID(kSecondFile);
    writer.AddObject(asset, 1);
    const std::string path = WriteFile("pointers.assets", writer);

    TestSerializedObject* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    // The unresolvable pointer becomes 0 without failing the load, and the pointer next to it
    // still resolves.
    EXPECT_EQ(loaded->m_Plain.GetInstanceID(), 0);
    EXPECT_EQ(loaded->m_Followed.GetInstanceID(),
              GetPersistentManager().GetInstanceIDFromPathAndLocalID("second.assets", 5));
}

TEST_F(PersistentManagerTests, UnusedFilesCloseButFilesFromALocationStay)
{
    const std::string level = WriteAssets("level.assets", {1, 2});
    const std::string bundle = WriteAssets("bundle.assets", {1});
    PersistentManager& manager = GetPersistentManager();
    // The bytes come from the bundle's real path, but the file is registered under the archive
    // name, and later queries and unloads must use that name.
    ASSERT_TRUE(manager.OpenFileFromLocation("archive:/CAB-1/CAB-1", bundle.c_str(), kSerializedFileReadOption, 0, -1));
    EXPECT_TRUE(manager.IsLoadedFromLocation("archive:/CAB-1/CAB-1"));
    ASSERT_NE(Load(level, 1), nullptr);
    EXPECT_TRUE(manager.IsFileOpen(level.c_str()));

    LogCapture console;
    // Two files are open here. Only the level counts as unused, so one is closed and one remains.
    manager.UnloadUnusedFiles();
    EXPECT_EQ(console.Text(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 1)\n");
    EXPECT_FALSE(manager.IsFileOpen(level.c_str()));
    // Identities stay: the file reopens on demand.
    TestSerializedObject* second = Load(level, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Value, 2);
    console.Clear();
    // The level was reopened by the load above. Closing it by hand leaves the sweep that follows
    // with nothing to close.
    manager.UnloadFile(level.c_str(), true);
    manager.UnloadUnusedFiles();
    EXPECT_EQ(console.Text(), "Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n");

    // Opening a name a second time is refused with an error and leaves the first file open, while
    // a location whose file does not exist also returns false.
    EXPECT_FALSE(manager.OpenFileFromLocation("archive:/CAB-1/CAB-1", bundle.c_str(), 0, 0, -1));
    EXPECT_EQ(ErrorCount("Tryng to load a stream which is already loaded."), 1u);
    EXPECT_FALSE(manager.OpenFileFromLocation("archive:/CAB-2/CAB-2", PathOf("absent").c_str(), 0, 0, -1));
    manager.UnloadFile("archive:/CAB-1/CAB-1", false);
    EXPECT_FALSE(manager.IsLoadedFromLocation("archive:/CAB-1/CAB-1"));
}

TEST_F(PersistentManagerTests, DetachedObjectsAreNeverLoadedAgain)
{
    const std::string path = WriteAssets("detach.assets", {1, 2, 3});
    PersistentManager& manager = GetPersistentManager();
    TestSerializedObject* loaded = Load(path, 2);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    const int32_t instanceID = loaded->GetInstanceID();

    // Only the tie to the file is cut: the object stays alive in memory and the pointer to it
    // remains valid until it is deleted below.
    manager.MakeObjectUnpersistent(instanceID, 1);
    EXPECT_FALSE(loaded->IsPersistent());
    dynamic_array<int64_t> listed(MemoryLabel::TempAlloc);
    manager.ListLoadableObjectsInFile(path.c_str(), listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], 1);
    EXPECT_EQ(listed[1], 3);
    // Loading has already registered the path, so a plain lookup finds its index.
    const int32_t fileIndex = Manager().GetOrAddPathIndex(path.c_str(), false);
    EXPECT_EQ(manager.GetFileContainingObject(fileIndex, 2), nullptr);
    EXPECT_NE(manager.GetFileContainingObject(fileIndex, 3), nullptr);

    // Gone from the file: a new identity for it finds nothing to load.
    Object::DeleteLocked(loaded);
    EXPECT_EQ(Load(path, 2), nullptr);
    // A file with a detached object is not closed as unused.
    LogCapture console;
    manager.UnloadUnusedFiles();
    EXPECT_EQ(console.Text(), "Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n");
}

TEST_F(PersistentManagerTests, PathRemapsAddOnceAndRemoveWithAnEmptyTarget)
{
    PersistentManager& manager = GetPersistentManager();
    manager.SetPathRemap("Library/Deroz Default Resources", "/data/first");
    // Differs from the first key only in letter case, so it counts as the same path, and the
    // earlier target is kept.
    manager.SetPathRemap("library/deroz default resources", "/data/second");
    EXPECT_EQ(std::string(manager.RemapPath("LIBRARY/deroz default resources").c_str()), "/data/first");
    manager.SetPathRemap("library/deroz default resources", "");
    // With the remap gone, the result falls back to the absolute path of the name itself.
    EXPECT_EQ(std::string(manager.RemapPath("library/deroz default resources").c_str()),
              GetFileSystem()->ToAbsolutePath("library/deroz default resources"));
}

TEST_F(PersistentManagerTests, FileBeingWrittenGainsAnExternalReferenceForEachNewFile)
{
    const std::string path = WriteAssets("written.assets", {1});
    PersistentManager& manager = GetPersistentManager();
    // The file is looked up under the main lock. The pointer is used again after the lock is
    // released, which relies on nothing in this test unloading the file.
    manager.LockMain();
    SerializedFile* written = manager.GetSerializedFile(path.c_str());
    ASSERT_NE(written, nullptr);
    const int32_t writtenIndex = Manager().GetOrAddPathIndex(path.c_str(), false);
    manager.UnlockMain();

    const int32_t other = manager.GetInstanceIDFromPathAndLocalID("other.assets", 8);
    const int32_t own = manager.GetInstanceIDFromPathAndLocalID(path.c_str(), 1);
    // While no file is being written there is no external table to extend, so an object of another
    // file converts to file ID 0.
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(other).m_FileID, 0);
    manager.SetFileBeingWritten(writtenIndex);
    const PPtrFileIdentifier toOther = manager.InstanceIDToLocalIdentifier(other);
    EXPECT_EQ(toOther.m_FileID, 1);
    EXPECT_EQ(toOther.m_PathID, 8);
    // Asking again reuses the entry: the file ID stays 1 and the external count checked below
    // stays at one.
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(other).m_FileID, 1);
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(own).m_FileID, 0);
    EXPECT_EQ(manager.InstanceIDToLocalIdentifier(own).m_PathID, 1);
    ASSERT_EQ(written->GetExternalCount(), 1u);
    EXPECT_EQ(std::string(written->GetExternal(0).pathName.c_str()), "other.assets");
    // Ends the writing state, so that later conversions no longer add externals to this file.
    manager.SetFileBeingWritten(-1);
}

// A file opened from an archive may only name nodes of the archive file system and files
// the player data registered; local absolute and ".." paths resolve to nothing and are
// never registered, let alone opened.
TEST_F(PersistentManagerTests, BundleFileCannotReachLocalPathsThroughItsExternals)
{
    MemoryFileSystem archives("archive:/");
    // From here on, paths that start with archive:/ are served from memory. The file system is a
    // local variable, so it has to be unmounted before the test returns.
    GetFileSystem()->Mount(&archives);
    const std::string playerData = WriteAssets("sharedassets0.assets", {5});
    PersistentManager& manager = GetPersistentManager();
    const int32_t playerAsset = manager.GetInstanceIDFromPathAndLocalID(playerData.c_str(), 5);

    struct External
    {
        std::string path;
        // Whether a pointer through this external should receive a nonzero instance ID.
        bool resolves;
    };
    // CAB-2 is expected to resolve although it is written only further down: resolving hands out
    // an identity and does not need the file to exist.
    const External externals[] = {
        {"/etc/passwd", false},
        {"../x", false},
        {"Data/../../x", false},
        {"unregistered.assets", false},
        {playerData, false}, // absolute local, even though registered
        {"archive:/CAB-2/CAB-2", true},
        {"archive:/CAB-1/../../etc/passwd", false},
    };
    SerializedFileWriter bundleWriter({});
    TestSerializedObject& holder = MakeSource(kTestAssetClassID);
    for (const External& external : externals)
    {
        const int32_t fileID = bundleWriter.AddExternal(external.path.c_str());
        TestSerializedObject& pointer = MakeSource(kTestAssetClassID);
        // Each external gets its own pointer object. File ID 3, for instance, uses the key -1003
        // and is stored as object 13.
        bundleWriter.MapInstanceID(-1000 - fileID, fileID, 5);
        pointer.m_Plain.SetInstanceID(-1000 - fileID);
        bundleWriter.AddObject(pointer, 10 + fileID);
    }
    bundleWriter.AddObject(holder, 1);
    dynamic_array<uint8_t> bundleBytes(MemoryLabel::Serialization);
    bundleWriter.Write(bundleBytes);
    ASSERT_TRUE(WriteBytes("archive:/CAB-1/CAB-1", bundleBytes));

    ASSERT_TRUE(
        manager.OpenFileFromLocation("archive:/CAB-1/CAB-1", "archive:/CAB-1/CAB-1", kSerializedFileReadOption, 0, -1));
    for (int32_t index = 0; index < static_cast<int32_t>(std::size(externals)); ++index)
    {
        SCOPED_TRACE(externals[index].path);
        // File IDs start at 1 and objects lie at 10 + file ID, so the external at index 0 belongs
        // to object 11.
        TestSerializedObject* loaded = Load("archive:/CAB-1/CAB-1", 11 + index);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_Plain.GetInstanceID() != 0, externals[index].resolves);
    }
    // Looks up without adding, since passing true would itself register the path under test.
    EXPECT_EQ(Manager().GetOrAddPathIndex("/etc/passwd", false), -1);
    EXPECT_EQ(Manager().GetOrAddPathIndex("../x", false), -1);

    // A relative path the player data registered is reachable.
    SerializedFileWriter secondWriter({});
    const int32_t playerFileID = secondWriter.AddExternal("sharedassets0.assets");
    // Registers the relative name, which is a different path from the absolute one used for
    // playerData. It has to be known before the pointer is resolved by the load below.
    Manager().GetOrAddPathIndex("sharedassets0.assets", true);
    TestSerializedObject& reference = MakeSource(kTestAssetClassID);
    secondWriter.MapInstanceID(-77, playerFileID, 5);
    reference.m_Plain.SetInstanceID(-77);
    secondWriter.AddObject(reference, 1);
    dynamic_array<uint8_t> secondBytes(MemoryLabel::Serialization);
    secondWriter.Write(secondBytes);
    ASSERT_TRUE(WriteBytes("archive:/CAB-2/CAB-2", secondBytes));
    ASSERT_TRUE(manager.OpenFileFromLocation("archive:/CAB-2/CAB-2", "archive:/CAB-2/CAB-2", 0, 0, -1));
    TestSerializedObject* loaded = Load("archive:/CAB-2/CAB-2", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Plain.GetInstanceID(), manager.GetInstanceIDFromPathAndLocalID("sharedassets0.assets", 5));
    EXPECT_NE(playerAsset, 0);

    // Both files read from the mounted memory file system, so they are closed before it is
    // unmounted.
    manager.UnloadFile("archive:/CAB-1/CAB-1", true);
    manager.UnloadFile("archive:/CAB-2/CAB-2", true);
    GetFileSystem()->Unmount(&archives);
}
