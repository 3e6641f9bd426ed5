/*
 * Builds small AssetBundle archives in memory and streams them through the real load operation, so
 * tests can check results, messages and stored files. MakeBundleFile writes a serialized file,
 * WebArchive wraps its bytes in an archive, and StreamLoad feeds that archive to an operation and
 * copies the outcome into a LoadResult. SetUp has to run first, because it points the caching code
 * at the test's own folder. TearDown unloads the bundles recorded in m_Loaded before it releases
 * the caching manager and the path adapter.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveTestWriter.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundles/AssetBundleLoadOperations.h"
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/PathFileSystemAdapter.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

// Static storage lets the plain function BundleTestLibraryPath reach the folder, since a function
// pointer carries no fixture state.
inline std::string& BundleTestLibraryFolder()
{
    static std::string folder;
    return folder;
}

// The returned pointer refers to the static string, so it is valid until SetUp assigns the folder
// of the next test.
inline const char* BundleTestLibraryPath()
{
    return BundleTestLibraryFolder().c_str();
}

inline void RegisterBundleTestClasses()
{
    RegisterSerializeTestClasses();
    NamedObject::RegisterClassInfo();
    AssetBundle::RegisterClassInfo();
}

// Serialized files, archives and stream loads of generated bundles, with the
// download cache under the test's folder.
class AssetBundleLoadTest : public SerializedFileTest
{
protected:
    static constexpr const char* kBundleFile = "CAB-5f0e0d0c0b0a09080706050403020100";

    void SetUp() override
    {
        SerializedFileTest::SetUp();
        BundleTestLibraryFolder() = m_Folder;
        SetCachingLibraryPathSource(&BundleTestLibraryPath);
        // Paths of the core helpers reach "mem:/" through the registry.
        RegisterPathFileSystemAdapter();
    }

    void TearDown() override
    {
        // Bundles are unloaded while the caching manager and the path adapter still exist. An ID
        // that no longer resolves to an AssetBundle gives a null cast and is skipped.
        for (const int32_t id : m_Loaded)
        {
            if (AssetBundle* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(id)))
                UnloadAssetBundle(*bundle, true);
        }
        ReleaseCachingManager();
        SetCachingLibraryPathSource(nullptr);
        UnregisterPathFileSystemAdapter();
        SerializedFileTest::TearDown();
    }

    void RegisterClasses() override
    {
        RegisterClassCallbacks(1, &RegisterBundleTestClasses, nullptr, nullptr, nullptr);
    }

    // A bundle file: the AssetBundle object (local 1) naming one test asset
    // (local 2) whose value is given.
    dynamic_array<uint8_t> MakeBundleFile(const int32_t value, SerializedFileWriterSettings settings = {},
                                          const uint32_t stamp = 1)
    {
        TestSerializedObject& asset = MakeSource(kTestAssetClassID, value);
        Object* object =
            Object::CreateByClassID(AssetBundle::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        m_Sources.push_back(object);
        AssetBundle& bundle = *static_cast<AssetBundle*>(object);
        // A stamp of 0 makes the runtime compatibility check refuse the bundle; the default of 1
        // passes it.
        bundle.m_RuntimeCompatibility = stamp;
        bundle.m_AssetBundleName = "generated";
        bundle.m_PreloadTable.push_back(PPtr<Object>(&asset));
        AssetInfo info;
        // The slice of one entry at index 0 is the asset itself, so expanding the asset's preload
        // list yields just the asset.
        info.preloadIndex = 0;
        info.preloadSize = 1;
        info.asset = PPtr<Object>(&asset);
        bundle.AddContainerEntry("assets/generated.asset", info);
        bundle.m_MainAsset = info;

        SerializedFileWriter writer(settings);
        writer.AddObject(bundle, 1);
        writer.AddObject(asset, 2);
        dynamic_array<uint8_t> file(MemoryLabel::TempAlloc);
        writer.Write(file);
        return file;
    }

    static ArchiveTestWriter::Bytes WebArchive(const dynamic_array<uint8_t>& file, const char* name = kBundleFile)
    {
        return ArchiveTestWriter::BuildOldArchive(true, 3,
                                                  {{name, ArchiveTestWriter::Bytes(file.begin(), file.end())}});
    }

    // Holds copies rather than pointers, so the outcome stays readable after StreamLoad has
    // released the operation.
    struct LoadResult
    {
        int32_t result = 0;
        std::string message;
        int32_t bundleID = 0;
        // Starts as true because the feeding loop runs while it holds; an empty archive therefore
        // leaves it true.
        bool fed = true;
        bool finished = false;
        // Where the archive was written; the operation still held it at the end.
        std::string location;
    };

    // Streams the archive into a load operation in pieces, finishes it and
    // integrates it as the main thread would.
    LoadResult StreamLoad(const ArchiveTestWriter::Bytes& archive, const size_t piece, const char* url,
                          const bool cached, const uint32_t crc = 0, const bool checks = true)
    {
        AssetBundleLoadFromStreamAsyncOperation* operation =
            AsyncOperation::Create<AssetBundleLoadFromStreamAsyncOperation>(MemoryLabel::File, url);
        if (cached)
            operation->SetCacheFolderName(CachingManager::GetCacheFolderName(url, 0, 0).c_str());
        operation->SetExpectedCrc(crc);
        operation->SetConverterOnOwnThread(true);
        if (!checks)
            operation->DisableCompatibilityChecks();

        LoadResult load;
        // The last piece is cut to what remains: 10 bytes in pieces of 4 are fed as 4, 4 and 2.
        // The piece size must not be 0, or the offset would not advance. Feeding stops at the
        // first piece the operation refuses.
        for (size_t offset = 0; offset < archive.size() && load.fed; offset += piece)
            load.fed = operation->FeedData(archive.data() + offset, std::min(piece, archive.size() - offset));
        // Finishing and integrating also run after a refused piece, so failed and successful loads
        // report through the same calls.
        load.finished = operation->FinishStream();
        operation->IntegrateMainThread();
        load.result = operation->GetResult();
        load.message = operation->GetErrorMessage().c_str();
        load.bundleID = operation->GetBundleInstanceID();
        load.location = operation->GetDataLocation().c_str();
        // An ID of 0 means that no bundle came out of the load, so there is nothing for TearDown
        // to unload.
        if (load.bundleID != 0)
            m_Loaded.push_back(load.bundleID);
        // Two references are given up here, so everything the test needs has to be copied out of
        // the operation before this point.
        operation->Release();
        operation->Release();
        return load;
    }

    // Uses the same name call and zero arguments as StreamLoad, so the same URL leads to the
    // folder that the cached load wrote.
    std::string CacheFolder(const char* url) const
    {
        return m_Folder + "/DerozCache/Shared/" + std::string(CachingManager::GetCacheFolderName(url, 0, 0));
    }

    // Returns -1 when the object does not load, so tests should give their assets other values.
    static int32_t ValueOf(const std::string& path, const int64_t localIdentifier)
    {
        TestSerializedObject* object = Load(path, localIdentifier);
        return object != nullptr ? object->m_Value : -1;
    }

    // Tests that unload a bundle themselves clear this list afterwards.
    std::vector<int32_t> m_Loaded;
};
