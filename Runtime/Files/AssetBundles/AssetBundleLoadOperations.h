#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

class ArchiveStorageReader;

// One result per load: the first recorded wins.
enum AssetBundleResultCode : int32_t
{
    kAssetBundleResultNone = 0,
    kAssetBundleResultCancelled = 1,
    kAssetBundleResultInvalidCrc = 2,
    kAssetBundleResultCacheFailed = 3,
    kAssetBundleResultNotValid = 4,
    kAssetBundleResultNoSerializedData = 5,
    kAssetBundleResultIncompatible = 6,
    kAssetBundleResultAlreadyLoaded = 7,
    kAssetBundleResultReadFailed = 8,
    kAssetBundleResultDecompressFailed = 9,
};

// The message of a result code with the bundle name filled in.
EngineString GetAssetBundleResultMessage(int32_t result, const char* bundleName);

// Opens a converted archive and, on the main thread, mounts it under
// "archive:/", opens its serialized files, checks them and creates (or finds)
// the AssetBundle object. The result is written once and published with a
// barrier; the message is guarded by the operation's mutex.
class AssetBundleLoadFromAsyncOperation : public PreloadManagerOperation
{
public:
    // Holds one reference beyond the one every operation starts with: the
    // creator releases both.
    explicit AssetBundleLoadFromAsyncOperation(const char* bundleName);
    ~AssetBundleLoadFromAsyncOperation() override;

    void Perform() override {}
    bool IntegrateTimeSliced(int) override { return true; }
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return false; }
    bool CanPerformWhileObjectsLoading() const override { return true; }

    int32_t GetResult() const { return m_Result.load(std::memory_order_acquire); }
    EngineString GetErrorMessage();
    int32_t GetBundleInstanceID() const { return m_BundleInstanceID.load(std::memory_order_acquire); }
    void SetExpectedCrc(const uint32_t crc) { m_ExpectedCrc = crc; }
    void DisableCompatibilityChecks() { m_CompatibilityChecks = false; }
    const EngineString& GetBundleName() const { return m_BundleName; }
    const EngineString& GetDataLocation() const { return m_DataLocation; }

    // 0 opened, 1 the data still needs converting, -1 failure.
    int32_t OpenArchive(const char* path, uint64_t offset);
    bool IntegrateAndCreateBundle();

protected:
    void SetResult(int32_t result, const char* message = nullptr);
    void LogResult();
    bool CheckCRC();
    bool CreateAssetBundle(const AssetBundleNameList& files);
    void ReleaseDataLocation();
    void DestroyArchive();

    EngineString m_DataLocation;
    bool m_DataLocationIsCached;
    ArchiveStorageReader* m_Archive;
    uint32_t m_ExpectedCrc;

private:
    std::atomic<int32_t> m_BundleInstanceID;
    std::atomic<int32_t> m_Result;
    EngineString m_ErrorMessage;
    Mutex m_ErrorMutex;
    EngineString m_BundleName;
    bool m_CompatibilityChecks;
};

// Receives a bundle download piece by piece and has it converted into
// "__data" of a folder of its own: a temporary folder of the bundle cache
// (moved into place when the stream ends) or a "mem:/" folder.
//
// Threads: FeedData and FinishStream on the thread that delivers the
// download; the listener operations on the converter's worker (or inside a
// feed); integration on the main thread.
class AssetBundleLoadFromStreamAsyncOperation : public AssetBundleLoadFromAsyncOperation,
                                                public IArchiveStorageConverterListener
{
public:
    static constexpr uint32_t kCacheChunkSize = 131072;

    explicit AssetBundleLoadFromStreamAsyncOperation(const char* bundleName);
    ~AssetBundleLoadFromStreamAsyncOperation() override;

    float GetProgress() const override;
    void SetPriority(int32_t priority) override;

    // Empty: the bundle is not cached.
    void SetCacheFolderName(const char* name) { m_CacheFolderName = name != nullptr ? name : ""; }
    const EngineString& GetCacheFolderName() const { return m_CacheFolderName; }
    void SetConverterOnOwnThread(const bool threaded) { m_ConverterOnOwnThread = threaded; }

    bool FeedData(const void* bytes, uint64_t count);
    bool FinishStream();
    // The incoming archive's size from its header; 0 before it is known.
    uint64_t GetArchiveSize() const;
    bool IsArchiveOpen() const { return m_Archive != nullptr; }

    bool OnArchiveHeader(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;
    bool OnArchiveDirectory(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) override;

private:
    bool PrepareCacheFolder(ArchiveStorageConverter& converter);
    bool PrepareMemoryFolder(ArchiveStorageReader& reader);
    bool FinishConversion();
    bool CommitCacheFolder();
    void CloseLockFile();

    ArchiveStorageConverter* m_Converter;
    // Kept once the converter is gone: downloads size their buffers by it.
    uint64_t m_ArchiveSize;
    File m_LockFile;
    EngineString m_CacheFolderName;
    bool m_ConverterOnOwnThread;
};
