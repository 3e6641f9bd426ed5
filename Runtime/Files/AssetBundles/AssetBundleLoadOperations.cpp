/*
 * Turns bundle data into a registered AssetBundle, in a preparing stage and a main-thread stage.
 * The stream operation feeds pieces to a converter, whose callbacks pick a cache or memory folder
 * and check the directory; FinishStream then verifies, commits the folder and opens the result
 * through OpenArchive. IntegrateMainThread publishes that archive, opens its serialized files and
 * hands archive and data folder over to the bundle object. An atomic result code links the stages:
 * the first failure stays, and later steps stop when they see it. Until the hand-over, the
 * operation owns the archive and the folder.
 */
#include "Runtime/Files/AssetBundles/AssetBundleLoadOperations.h"

#include <algorithm>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Paths/TemporaryCacheDirectory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
constexpr uint32_t kCrcReadSize = 32768;
constexpr int kMemoryFolderAttempts = 100;
// Serialized files of a bundle are opened from their own archive path.
constexpr uint32_t kBundleFileOpenOptions = 256;
// The data folder is excluded from device backup.
constexpr uint32_t kDataLocationFileFlags = 3;

// Indexed by result code, so the entries must stay in the order of the codes. Each format takes
// the bundle name as its one argument.
const char* const kResultMessages[] = {
    "",
    "Cancelled loading AssetBundle '%s'.",
    "AssetBundle '%s' has invalid crc!",
    "Failed to initialize cache for the AssetBundle '%s'.",
    "The '%s' file is not a valid AssetBundle.",
    "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.",
    "The AssetBundle '%s' can't be loaded because it was not built with the right version or build target.",
    "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is already loaded.",
    "Failed to read data for the AssetBundle '%s'.",
    "Failed to decompress data for the AssetBundle '%s'.",
};

EngineString FormatCrcMismatch(const uint32_t expected, const uint32_t calculated, const char* bundleName)
{
    return EngineString(
        FormatString("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", expected,
                     calculated, bundleName));
}

EngineString MakeUniqueMemoryBundlePath(const ArchiveStorageReader& reader)
{
    // The first node's path makes the folder name telling, but it can be used only if the
    // directory has been read and is not empty. Otherwise a fixed name stands in.
    const char* const name = reader.IsDirectoryComplete() && !reader.GetDirectory().empty()
                                 ? reader.GetDirectory().front().path.c_str()
                                 : "DerozAssetBundle";
    return CreateUniqueTemporaryDirectory(AppendPathName("mem:/", name), kMemoryFolderAttempts);
}
} // namespace

EngineString GetAssetBundleResultMessage(const int32_t result, const char* bundleName)
{
    // Used for a code outside the table, such as -1 or 10, since the table ends at 9.
    const char* format = "The AssetBundle '%s' can't be loaded because of internal error.";
    if (result >= 0 && result < static_cast<int32_t>(sizeof(kResultMessages) / sizeof(kResultMessages[0])))
        format = kResultMessages[result];
    return EngineString(FormatString(format, bundleName));
}

// ---------------------------------------------------------------------------

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(const char* bundleName)
    : m_DataLocationIsCached(false), m_Archive(nullptr), m_ExpectedCrc(0), m_BundleInstanceID(0), m_Result(0),
      m_BundleName(bundleName != nullptr ? bundleName : ""), m_CompatibilityChecks(true)
{
    Retain();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // The archive goes first because it may read from a file inside the folder that is released
    // next. After a successful load both belong to the bundle, and neither call does anything.
    DestroyArchive();
    ReleaseDataLocation();
}

void AssetBundleLoadFromAsyncOperation::DestroyArchive()
{
    if (m_Archive == nullptr)
        return;
    m_Archive->Release();
    m_Archive = nullptr;
}

void AssetBundleLoadFromAsyncOperation::ReleaseDataLocation()
{
    if (m_DataLocation.empty())
        return;
    // A cached folder is meant to outlast the operation, so it only loses its in-use mark. A
    // memory folder has no further use and is deleted with its contents.
    if (m_DataLocationIsCached)
        GetCachingManager().MarkFolderUnused(m_DataLocation);
    else
        DeleteFileOrDirectory(m_DataLocation);
    m_DataLocation.clear();
}

// Records a failure once. The exchange succeeds only while the code is still none, so a later and
// more general failure cannot replace the first: after CheckCRC reports a mismatch, the decompress
// error from FinishStream is dropped and the checksum message stays. A null message selects the
// standard text for the code.
void AssetBundleLoadFromAsyncOperation::SetResult(const int32_t result, const char* message)
{
    int32_t expected = kAssetBundleResultNone;
    if (result == kAssetBundleResultNone ||
        !m_Result.compare_exchange_strong(expected, result, std::memory_order_seq_cst))
        return;
    AutoLock lock(m_ErrorMutex);
    m_ErrorMessage =
        message != nullptr ? EngineString(message) : GetAssetBundleResultMessage(result, m_BundleName.c_str());
}

EngineString AssetBundleLoadFromAsyncOperation::GetErrorMessage()
{
    // Returns a copy made under the lock, because SetResult may write the message from another
    // thread.
    AutoLock lock(m_ErrorMutex);
    return m_ErrorMessage;
}

void AssetBundleLoadFromAsyncOperation::LogResult()
{
    const int32_t result = GetResult();
    // Cancelling is a request and not an error, so it leaves no log entry.
    if (result == kAssetBundleResultNone || result == kAssetBundleResultCancelled)
        return;
    AutoLock lock(m_ErrorMutex);
    ErrorString(m_ErrorMessage);
}

// Returns 0 when the archive can be used from this path, 1 when it is readable but its directory
// is incomplete or its blocks are compressed as a stream, and -1 when it cannot be read or fails
// the checksum. Only 0 leaves m_Archive set. Apart from a checksum mismatch no result is recorded,
// so the caller has to report the failure.
int32_t AssetBundleLoadFromAsyncOperation::OpenArchive(const char* path, const uint64_t offset)
{
    DestroyArchive();
    m_Archive = ArchiveStorageReader::Create();
    if (m_Archive->Initialize(path, offset) != kArchiveReadOk)
    {
        DestroyArchive();
        return -1;
    }
    if (!m_Archive->IsDirectoryComplete() || m_Archive->HasStreamedCompressedBlocks())
    {
        m_Archive->CloseFile();
        DestroyArchive();
        return 1;
    }
    if (!CheckCRC())
    {
        m_Archive->CloseFile();
        DestroyArchive();
        return -1;
    }
    // The reader is kept, but its file does not stay open between this check and the later
    // integration.
    m_Archive->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::CheckCRC()
{
    if (m_Archive == nullptr)
        return false;
    // An expected value of 0 means that no check was asked for. FinishConversion also sets it to 0
    // once the converter's checksum has matched.
    if (m_ExpectedCrc == 0)
        return true;

    // The checksum covers the uncompressed content, so the length is the sum of the uncompressed
    // block sizes and not the size of the file.
    uint64_t total = 0;
    for (const StorageBlock& block : m_Archive->GetBlocksInfo().blocks)
        total += block.uncompressedSize;
    dynamic_array<uint8_t> buffer(MemoryLabel::TempAlloc);
    buffer.resize_uninitialized(kCrcReadSize);
    uint32_t crc = CRC32Init();
    for (uint64_t position = 0; position < total;)
    {
        uint64_t count = 0;
        // The last piece is cut to what remains: 70000 bytes are read as 32768, 32768 and 4464.
        const uint64_t wanted = std::min<uint64_t>(kCrcReadSize, total - position);
        // Stopping on a count of 0 keeps the loop from running forever, as the position would no
        // longer advance. The checksum then covers only what was read before.
        if (!m_Archive->Read(position, wanted, buffer.data(), &count) || count == 0)
            break;
        crc = CRC32Update(crc, buffer.data(), count);
        position += count;
    }
    crc = CRC32Finalize(crc);
    if (crc == m_ExpectedCrc)
        return true;
    SetResult(kAssetBundleResultInvalidCrc, FormatCrcMismatch(m_ExpectedCrc, crc, m_BundleName.c_str()).c_str());
    return false;
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!IntegrateAndCreateBundle())
        LogResult();
}

// Publishes the archive and opens its files, undoing both if a step fails. It returns false
// without setting a result when there is no archive, and LogResult then stays silent.
bool AssetBundleLoadFromAsyncOperation::IntegrateAndCreateBundle()
{
    if (GetResult() != kAssetBundleResultNone)
    {
        DestroyArchive();
        return false;
    }
    if (m_Archive == nullptr)
        return false;

    // The first node names the mount folder for the whole bundle. The prefix has to be set before
    // AddArchive publishes the nodes, and the paths built below must lie under the same folder to
    // be found.
    const ArchiveDirectory& directory = m_Archive->GetDirectory();
    const EngineString first = directory.empty() ? EngineString() : directory.front().path;
    m_Archive->SetNodePrefix(GetArchiveMountFolderName(first).c_str());
    const EngineString mountPath = GetArchiveMountPath(first);

    AssetBundleNameList files;
    for (const ArchiveNode& node : directory)
    {
        // Only serialized files are opened through the persistent manager. Other nodes are
        // published along with the archive but need no stream here.
        if ((node.flags & kNodeIsSerializedFile) != 0)
            files.push_back(AppendPathName(mountPath, node.path));
    }
    if (files.empty())
    {
        SetResult(kAssetBundleResultNoSerializedData);
        return false;
    }

    PersistentManager& manager = GetPersistentManager();
    // The lock is held from the search for files already open until the compatibility check is
    // done, so the answer still holds when the files are opened. Each way out in between has to
    // unlock.
    manager.LockMain();
    for (const EngineString& file : files)
    {
        // All files are checked before anything is published, so a clash on the last one needs no
        // undoing.
        if (manager.IsFileOpen(file.c_str()))
        {
            manager.UnlockMain();
            SetResult(kAssetBundleResultAlreadyLoaded);
            return false;
        }
    }
    AssetBundleFileSystem* const bundleFileSystem = GetAssetBundleFileSystem();
    if (!bundleFileSystem->AddArchive(m_Archive))
    {
        // The mount folder is taken by a bundle with other file names.
        manager.UnlockMain();
        SetResult(kAssetBundleResultAlreadyLoaded);
        return false;
    }
    // Reverts everything since AddArchive. The streams are closed before the archive is withdrawn
    // because they read through it. The operation keeps its reference to the archive and drops it
    // in the destructor.
    const auto undo = [&](const int32_t result, const char* message)
    {
        manager.UnlockMain();
        SetResult(result, message);
        UnloadStreams(files);
        bundleFileSystem->RemoveArchive(m_Archive);
    };
    for (const EngineString& file : files)
    {
        if (!manager.OpenFileFromLocation(file.c_str(), file.c_str(), kBundleFileOpenOptions, 0, -1))
        {
            undo(kAssetBundleResultIncompatible, nullptr);
            return false;
        }
    }
    if (m_CompatibilityChecks)
    {
        EngineString message;
        for (const EngineString& file : files)
        {
            if (!CheckSerializedFileTypeCompatibility(file.c_str(), m_BundleName.c_str(), message))
            {
                undo(kAssetBundleResultIncompatible, message.c_str());
                return false;
            }
        }
    }
    manager.UnlockMain();
    return CreateAssetBundle(files);
}

// Finds the bundle object in the first serialized file, or makes an empty one, and gives it the
// archive and the data folder. From that point a failure is cleaned up through UnloadAssetBundle
// and no longer through this operation.
bool AssetBundleLoadFromAsyncOperation::CreateAssetBundle(const AssetBundleNameList& files)
{
    PersistentManager& manager = GetPersistentManager();
    const char* const first = files.front().c_str();
    AssetBundle* bundle = nullptr;
    // The object is looked for under local identifiers 1 and 2. The class is read from the file
    // first, so an object of another class is not loaded just to be rejected.
    for (const int64_t localIdentifier : {int64_t(1), int64_t(2)})
    {
        if (manager.GetSerializedClassIDFromPath(first, localIdentifier) != AssetBundle::kClassID)
            continue;
        Object* const object =
            ResolveInstanceID(manager.GetInstanceIDFromPathAndLocalID(first, localIdentifier), false);
        if (object != nullptr && object->IsDerivedFromClass(AssetBundle::kClassID))
            bundle = static_cast<AssetBundle*>(object);
        // The first identifier of the right class ends the search, even if its object could not be
        // resolved. The code below then creates a new one.
        break;
    }
    if (bundle == nullptr)
    {
        bundle = NewWithLabel<AssetBundle>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
        Object::AssignNewInstanceID(bundle);
        bundle->Reset();
        bundle->PostLoadSetup(4);
        // The constructor sets 1, but this object was not read from data and carries no stamp. It
        // gets the same 0 as a bundle from before the stamp existed.
        bundle->m_RuntimeCompatibility = 0;
    }

    // The reference moves with the pointer, so there is no extra retain, and the member is cleared
    // to keep the destructor from releasing it. Clearing m_DataLocation likewise stops
    // ReleaseDataLocation from deleting a folder that the bundle still reads.
    bundle->m_Archive = m_Archive;
    m_Archive = nullptr;
    bundle->m_DataLocation = m_DataLocation;
    bundle->m_DataLocationIsCached = m_DataLocationIsCached;
    m_DataLocation.clear();

    if (m_CompatibilityChecks)
    {
        EngineString message;
        if (!CheckAssetBundleRuntimeCompatibility(*bundle, m_BundleName.c_str(), message))
        {
            SetResult(kAssetBundleResultIncompatible, message.c_str());
            // The bundle already owns the archive and the folder, so it has to be unloaded as a
            // whole. It has not been registered with the manager yet.
            UnloadAssetBundle(*bundle, true);
            return false;
        }
    }
    GetAssetBundleManager().RegisterAssetBundle(*bundle);
    // Stored last, so that code polling for the ID finds a bundle that is complete and registered.
    m_BundleInstanceID.store(bundle->GetInstanceID(), std::memory_order_seq_cst);
    return true;
}

// ---------------------------------------------------------------------------

AssetBundleLoadFromStreamAsyncOperation::AssetBundleLoadFromStreamAsyncOperation(const char* bundleName)
    : AssetBundleLoadFromAsyncOperation(bundleName), m_Converter(nullptr), m_ArchiveSize(0),
      m_ConverterOnOwnThread(false)
{
}

AssetBundleLoadFromStreamAsyncOperation::~AssetBundleLoadFromStreamAsyncOperation()
{
    // The converter may call back into this operation, so it goes before the lock file is closed.
    // The base destructor runs after this one and can then remove the folder.
    if (m_Converter != nullptr)
        DeleteWithLabel(m_Converter, MemoryLabel::File);
    CloseLockFile();
}

void AssetBundleLoadFromStreamAsyncOperation::CloseLockFile()
{
    // This runs from CommitCacheFolder and again from the destructor, where the file is normally
    // closed already.
    if (!m_LockFile.IsOpen())
        return;
    m_LockFile.Lock(kFileLockUnlock);
    m_LockFile.Close();
}

float AssetBundleLoadFromStreamAsyncOperation::GetProgress() const
{
    return m_Converter != nullptr ? m_Converter->GetProgress() : 0.0f;
}

void AssetBundleLoadFromStreamAsyncOperation::SetPriority(const int32_t priority)
{
    AssetBundleLoadFromAsyncOperation::SetPriority(priority);
    // Without a converter the value is only stored; FeedData passes it on when it creates one.
    if (m_Converter != nullptr)
        m_Converter->SetPriority(priority);
}

uint64_t AssetBundleLoadFromStreamAsyncOperation::GetArchiveSize() const
{
    // The converter is deleted when the stream ends, so FinishConversion saves its size in
    // m_ArchiveSize first.
    return m_Converter != nullptr ? m_Converter->GetArchiveSize() : m_ArchiveSize;
}

bool AssetBundleLoadFromStreamAsyncOperation::FeedData(const void* bytes, const uint64_t count)
{
    // Data is refused after a failure and after the archive has been opened, since the converter
    // is gone by then and a new one would start from the middle of nowhere.
    if (GetResult() != kAssetBundleResultNone || m_Archive != nullptr)
        return false;
    if (m_Converter == nullptr)
    {
        m_Converter = NewWithLabel<ArchiveStorageConverter>(MemoryLabel::File, this, m_ConverterOnOwnThread);
        m_Converter->SetPriority(GetPriority());
    }
    // An empty piece is accepted and still creates the converter. If a callback has already
    // recorded why the archive was refused, the decompress error below does not replace it.
    if (bytes != nullptr && count != 0 && m_Converter->Feed(bytes, count) < 0)
    {
        SetResult(kAssetBundleResultDecompressFailed);
        return false;
    }
    return true;
}

// Chooses where the converted archive is written and starts the output. The cache is tried first
// if a cache folder name is set; when it cannot be used, a memory folder takes its place, so a
// full cache does not fail the load by itself.
bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveHeader(ArchiveStorageConverter& converter,
                                                              ArchiveStorageReader& reader)
{
    bool prepared = !m_CacheFolderName.empty() && PrepareCacheFolder(converter);
    if (!prepared)
        prepared = PrepareMemoryFolder(reader);
    if (!prepared)
    {
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    SetFileFlags(m_DataLocation, kDataLocationFileFlags, kDataLocationFileFlags);

    if (!m_LockFile.Open(AppendPathName(m_DataLocation, "__lock").c_str(), kFileOpenWrite))
    {
        SetResult(kAssetBundleResultCacheFailed);
        return false;
    }
    // Taken before any output is written and held until CommitCacheFolder or the destructor closes
    // the file.
    m_LockFile.Lock(kFileLockExclusive);

    const int32_t type = GetCachingManager().GetCompressionEnabled() ? kCompressionLZ4 : kCompressionNone;
    if (!converter.BeginOutput(AppendPathName(m_DataLocation, "__data").c_str(), type, kCacheChunkSize))
    {
        SetResult(kAssetBundleResultDecompressFailed);
        return false;
    }
    return true;
}

// Makes a temporary folder for the data, which CommitCacheFolder later moves to its final place.
// Each failure returns before m_DataLocation is set, so the fallback to memory starts from a clean
// state.
bool AssetBundleLoadFromStreamAsyncOperation::PrepareCacheFolder(ArchiveStorageConverter& converter)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    const EngineString folder = cache.GetPath(m_CacheFolderName, false);
    if (folder.empty())
        return false;
    // An older copy under the same name has to go, because the finished folder is moved to exactly
    // this path.
    WarningAndReturnValueIf(DirectoryExists(folder) && !DeleteFileOrDirectory(folder),
                            FormatString("Couldn't remove existing cached file '%s'.", folder.c_str()), false);

    const uint64_t needed = converter.GetEstimatedOutputSize();
    // Cached entries are evicted only when the free space is too small: with 4 MB free and 10 MB
    // needed, FreeSpace is asked for 10 MB. The size is an estimate, as the output does not exist
    // yet.
    WarningAndReturnValueIf(cache.GetSpaceFree() < needed && !cache.FreeSpace(needed),
                            "Not enough space in cache to write file.", false);

    const EngineString temp = GetCachingTempFolder();
    WarningAndReturnValueIf(temp.empty() || !CreateDirectory(temp),
                            FormatString("Couldn't create temporary cache directory '%s'!", temp.c_str()), false);
    m_DataLocation = temp;
    m_DataLocationIsCached = true;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::PrepareMemoryFolder(ArchiveStorageReader& reader)
{
    // An empty name is how CommitCacheFolder knows that the data stays in memory and must not be
    // moved into the cache.
    m_CacheFolderName.clear();
    if (FileSystem* const fileSystem = GetFileSystem())
        fileSystem->RetainMemoryFileSystem();
    const EngineString location = MakeUniqueMemoryBundlePath(reader);
    if (location.empty())
        return false;
    m_DataLocation = location;
    m_DataLocationIsCached = false;
    return true;
}

bool AssetBundleLoadFromStreamAsyncOperation::OnArchiveDirectory(ArchiveStorageConverter&, ArchiveStorageReader& reader)
{
    // One serialized file is enough. An archive without any is refused here, while the stream is
    // still being converted, and not only at integration.
    for (const ArchiveNode& node : reader.GetDirectory())
    {
        if ((node.flags & kNodeIsSerializedFile) != 0)
            return true;
    }
    SetResult(kAssetBundleResultNotValid);
    return false;
}

bool AssetBundleLoadFromStreamAsyncOperation::FinishStream()
{
    if (GetResult() != kAssetBundleResultNone || m_Archive != nullptr)
        return false;
    if (FinishConversion())
        return true;
    // Has an effect only if FinishConversion failed without naming a reason; a more exact result
    // stays.
    SetResult(kAssetBundleResultDecompressFailed);
    return false;
}

// Ends the converter, compares checksums, commits the folder and opens the archive. The order
// matters: nothing unverified by an available checksum may reach the cache, and the commit changes
// the path that is opened.
bool AssetBundleLoadFromStreamAsyncOperation::FinishConversion()
{
    if (m_Converter == nullptr)
        return false;
    uint32_t crc = 0;
    const bool ended = m_Converter->End(&crc);
    m_ArchiveSize = m_Converter->GetArchiveSize();
    DeleteWithLabel(m_Converter, MemoryLabel::File);
    m_Converter = nullptr;
    // The converter's thread may have refused the archive after the last piece was fed:
    // a refused archive is never committed to the cache.
    if (!ended || GetResult() != kAssetBundleResultNone)
        return false;

    // A converter checksum of 0 counts as not available. m_ExpectedCrc then keeps its value, and
    // OpenArchive reads the data again to check it.
    if (m_ExpectedCrc != 0 && crc != 0)
    {
        if (m_ExpectedCrc != crc)
        {
            SetResult(kAssetBundleResultInvalidCrc,
                      FormatCrcMismatch(m_ExpectedCrc, crc, GetBundleName().c_str()).c_str());
            return false;
        }
        // Checked already: opening the archive need not read it all again.
        m_ExpectedCrc = 0;
    }

    if (!CommitCacheFolder())
        return false;
    return OpenArchive(AppendPathName(m_DataLocation, "__data").c_str(), 0) == 0;
}

// Finishes the data folder. In memory only the lock file is removed; for the cache the info file
// is written and the folder is moved from its temporary place to the destination, so a
// half-written bundle does not appear there.
bool AssetBundleLoadFromStreamAsyncOperation::CommitCacheFolder()
{
    if (m_CacheFolderName.empty())
    {
        CloseLockFile();
        DeleteFileOrDirectory(AppendPathName(m_DataLocation, "__lock"));
        return true;
    }

    const CacheFileNames names{EngineString("__data")};
    const uint64_t infoSize = WriteCacheFolderInfo(m_DataLocation, names);
    if (infoSize == 0)
    {
        SetResult(
            kAssetBundleResultCacheFailed,
            FormatString("Couldn't write cache header file when caching AssetBundle '%s'.", GetBundleName().c_str())
                .c_str());
        return false;
    }
    // Measured before the move, while m_DataLocation still names the temporary folder.
    const uint64_t size = GetFileLength(AppendPathName(m_DataLocation, "__data"));
    // The lock file is closed before it is deleted, and deleted before the move so that it does
    // not end up in the cache.
    CloseLockFile();
    DeleteFileOrDirectory(AppendPathName(m_DataLocation, "__lock"));

    Cache& cache = GetCachingManager().GetCurrentCache();
    if (cache.GetPath("", true).empty())
    {
        SetResult(kAssetBundleResultCacheFailed,
                  FormatString("Couldn't create cache folder '%s' when caching AssetBundle '%s'.",
                               m_DataLocation.c_str(), GetBundleName().c_str())
                      .c_str());
        return false;
    }
    const EngineString destination = cache.GetPath(m_CacheFolderName, false);
    if (!MoveCacheFolder(m_DataLocation, destination))
    {
        SetResult(kAssetBundleResultCacheFailed,
                  FormatString("Couldn't move cache data '%s' into place '%s' when caching AssetBundle '%s'.",
                               m_DataLocation.c_str(), destination.c_str(), GetBundleName().c_str())
                      .c_str());
        return false;
    }

    SetFileFlags(AppendPathName(destination, "__data"), kFileFlagDontBackup, kFileFlagDontBackup);
    // ReleaseDataLocation takes this mark away again if the operation ends while it still owns the
    // folder.
    cache.MarkFolderInUse(destination);
    // The entry counts both files: 60 bytes of info and 1000000 of data are booked as 1000060.
    cache.AddEntry(destination, infoSize + size);
    // FinishConversion builds the path of the archive from this member, so it must name the new
    // place before OpenArchive runs.
    m_DataLocation = destination;
    return true;
}
