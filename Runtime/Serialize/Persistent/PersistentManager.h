#pragma once

#include <cstdint>
#include <set>
#include <sparsehash/dense_hash_map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/BaseObject/InstanceIDSet.h"
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"
#include "Runtime/Serialize/Persistent/InstanceIDRemapper.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

class Object;
class PostLoadQueue;
class SerializedFile;
class TypeTree;
struct ExternalReference;
struct LoadProgress;

// One file the manager has heard of.
struct PersistentFileEntry
{
    SerializedFile* file; // null until opened
    // Local identifiers detached from the file: never loaded again. Null until the first.
    dynamic_array<int64_t>* detached;
    int32_t openResult; // 0 opened (or never found), -1 invalid, 1 too new
    // Opened from an archive location (or first named by such a file): its external
    // references may only name files inside the archive file system or files the
    // player data registered, never local absolute or ".." paths.
    bool restrictExternals;
    // Its scripts were read before any other of its objects (see ReadScriptsOfFile).
    bool scriptsRead;
    // An object of it was asked for while the file was missing, and that was
    // reported (once per file).
    bool missingReported;
};

// An object read (or being read) from a file but not yet integrated: not visible
// through its instance ID until the main thread enters it in the ID map.
struct QueuedObject
{
    int32_t instanceID;
    const TypeTree* storedTree; // the file's, not owned
    Object* object;
    uint8_t converted;
    uint8_t readComplete;
    uint8_t readStarted;
};

// The process-wide owner of everything that comes from serialized files: file indices
// and open files, the identity <-> instance ID maps, the per-file tables that turn a
// pointer's file ID into a file index, and the queue of objects read but not yet
// integrated.
//
// Threads: the main thread and the loading thread both call in. Lock order: the main
// mutex (files, maps, remapper, the file being read, every object read), then the queue
// mutex (the object queue), then the object model's instance-ID map mutex. The location
// mutex is taken alone or inside the main mutex. All three are recursive.
class PersistentManager
{
public:
    virtual ~PersistentManager();

    // Path registry, implemented by the concrete manager: -1 when the path is unknown
    // and create is false.
    virtual int32_t InsertExternalReferencePath(const ExternalReference& reference, bool create) = 0;
    virtual int32_t InsertPathName(const char* path, bool create) = 0;
    virtual EngineString GetPathName(int32_t fileIndex) = 0;
    virtual ExternalReference GetExternalReference(int32_t fileIndex) = 0;

    // Files. The caller of GetFileEntry and GetSerializedFile holds the main mutex.
    PersistentFileEntry* GetFileEntry(int32_t fileIndex);
    SerializedFile* GetSerializedFile(const char* path);
    bool IsFileOpen(const char* path);
    bool IsLoadedFromLocation(const char* path);
    bool OpenFileFromLocation(const char* path, const char* locationPath, uint32_t options, uint64_t startOffset,
                              int64_t size);
    void UnloadFile(const char* path, bool deleteDetached);
    void UnloadUnusedFiles();
    void SetPathRemap(const char* from, const char* to);
    EngineString RemapPath(const char* path);
    EngineString GetLoadErrorMessage(const char* path);

    // Identities.
    int32_t GetInstanceIDFromPathAndLocalID(const char* path, int64_t localIdentifier);
    bool InstanceIDToIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier);
    int32_t GetSerializedClassID(int32_t instanceID);
    int32_t GetSerializedClassIDFromPath(const char* path, int64_t localIdentifier);
    bool IsObjectAvailableInFile(int32_t instanceID);
    SerializedFile* GetFileContainingObject(int32_t fileIndex, int64_t localIdentifier);
    // True, with the file named once in an error, when the file that holds
    // the object is not there to read.
    bool ReportMissingFileOfObject(int32_t instanceID);
    void ListLoadableObjectsInFile(const char* path, dynamic_array<int64_t>& localIdentifiers);
    void ListObjectsAndClassIDsInFile(const char* path, dynamic_array<int64_t>& localIdentifiers,
                                      dynamic_array<int32_t>& classIDs);
    // Relative to the file being read; 0 for a null or unresolvable pointer.
    int32_t LocalIdentifierToInstanceID(const PPtrFileIdentifier& identifier);
    // Relative to the file being written; {0, 0} when there is none or the ID has no file.
    PPtrFileIdentifier InstanceIDToLocalIdentifier(int32_t instanceID);
    void SetFileBeingWritten(int32_t fileIndex);
    // mode 1 also detaches the object from its file so that it is never loaded again.
    void MakeObjectUnpersistent(int32_t instanceID, int mode);
    bool ForgetFileIdentities(const char* path);
    void CollectLiveObjectsOfFile(const char* path, InstanceIDSet& instanceIDs);
    void SkipReservedInstanceIDs();
    void LockMain() { m_MainMutex.Lock(); }
    // False at once when another thread holds the queue mutex; on success the
    // caller hands it to TakeReadyObjectAndIntegrate, which releases it.
    bool TryLockQueue() { return m_QueueMutex.TryLock(); }
    void UnlockMain() { m_MainMutex.Unlock(); }

    // Loading and integration.
    Object* LoadObject(int32_t instanceID);
    Object* GetOrCreateUnreadObject(int32_t instanceID);
    Object* GetReadyQueuedObject(int32_t instanceID);
    Object* GetQueuedObject(int32_t instanceID);
    // Queued, else waiting in a parked queue (see MoveQueuedObjectsToPostLoadQueue):
    // the objects a load still owes. Any thread.
    Object* GetQueuedOrParkedObject(int32_t instanceID);
    // The loading thread's lookup: live, else read and waiting, else read now
    // (left queued); from within a file read, created unread for that pass.
    Object* FindObjectThreadSafe(int32_t instanceID);
    // The caller holds the queue mutex; this releases it.
    Object* TakeReadyObjectAndIntegrate(int32_t instanceID);
    void ReadObjectsIntoQueue(const int32_t* instanceIDs, int count, LoadProgress& progress);
    // What reading a whole file gives; the values are the loaders' status codes.
    enum WholeFileResult : int
    {
        kWholeFileRead = 0,
        // The path cannot be registered or opened.
        kWholeFileNotOpened = 1,
    };
    // count -1 reads every loadable object of the file. With contiguous set,
    // instance IDs are allocated arithmetically (mapped one by one where the
    // range cannot hold the identifiers) and the objects are not persistent.
    WholeFileResult ReadWholeFileIntoQueue(const char* path, const int64_t* localIdentifiers, int32_t* instanceIDs,
                                           int count, bool contiguous, LoadProgress& progress);
    // Reads the whole file and integrates everything queued.
    WholeFileResult LoadWholeFile(const char* path);
    void CollectQueuedInstanceIDs(InstanceIDSet& instanceIDs);
    // The objects leave the queue for the caller's queue, which registers them
    // later (a scene waiting for its activation). Until ReleaseParkedQueue the
    // queue is parked: its objects still count as being loaded, so references
    // to them wait across other batches' registrations.
    void MoveQueuedObjectsToPostLoadQueue(const int32_t* instanceIDs, int count, PostLoadQueue& queue);
    // Before the parked queue registers its objects or goes away.
    void ReleaseParkedQueue(const PostLoadQueue& queue);
    void IntegrateAllQueuedObjects();
    void FlushObjectQueue();
    bool ReloadFromDisk(Object* object);

    int32_t GetFileBeingRead() const { return m_FileBeingRead; }
    InstanceIDRemapper& GetRemapper() { return *m_Remapper; }

protected:
    PersistentManager();
    // A new, unopened slot for a newly registered file index.
    void AddFileSlot();
    Mutex& GetMainMutex() { return m_MainMutex; }

private:
    // A file ID -> file index (or back) table of one file, sorted by key.
    struct FileIDPair
    {
        int32_t key;
        int32_t value;
    };
    using FileIDMap = dynamic_array<FileIDPair>;
    using QueueMap =
        google::dense_hash_map<int32_t, QueuedObject, InstanceIDHash, std::equal_to<int32_t>,
                               STLLabelAllocator<std::pair<const int32_t, QueuedObject>, MemoryLabel::Serialization>>;

    int32_t FindPathIndex(const char* path);
    void CloseFileEntry(int32_t fileIndex, bool deleteDetached);
    void RegisterExternalReferences(int32_t fileIndex, const char* locationPath);
    bool IsExternalAllowedForArchive(const char* path, const char* locationPath);
    void AddDetachedLocalIdentifier(int32_t fileIndex, int64_t localIdentifier);
    bool IsDetached(const PersistentFileEntry& entry, int64_t localIdentifier) const;
    int32_t LocalIdentifierToInstanceIDInFile(int32_t fileIndex, const PPtrFileIdentifier& identifier);
    void ListLoadableObjects(int32_t fileIndex, dynamic_array<int64_t>& localIdentifiers);

    Object* ReadAndQueueObject(int32_t instanceID);
    Object* ReadScriptDuringRead(int32_t instanceID);
    void ReadScriptsOfFile(int32_t fileIndex, SerializedFile& file);
    Object* GetOrCreateQueuedObject(int32_t instanceID, int32_t fileIndex, SerializedFile& file,
                                    int64_t localIdentifier, bool readStarted);
    void MarkQueuedObjectRead(int32_t instanceID, const TypeTree* storedTree, bool converted);
    void ReadPendingQueuedObjects();
    void DropLoadedOrQueuedIDs(int32_t* instanceIDs, size_t count);
    void ResetQueue();

    dynamic_array<PersistentFileEntry> m_Files;
    std::vector<FileIDMap, STLLabelAllocator<FileIDMap, MemoryLabel::Serialization>> m_GlobalToLocal;
    std::vector<FileIDMap, STLLabelAllocator<FileIDMap, MemoryLabel::Serialization>> m_LocalToGlobal;
    InstanceIDRemapper* m_Remapper;
    std::vector<std::pair<EngineString, EngineString>,
                STLLabelAllocator<std::pair<EngineString, EngineString>, MemoryLabel::Serialization>>
        m_PathRemaps;
    int32_t m_FileBeingRead = -1;
    int32_t m_FileBeingWritten = -1;
    std::set<EngineString, std::less<>, STLLabelAllocator<EngineString, MemoryLabel::Serialization>> m_Locations;
    Mutex m_MainMutex;
    Mutex m_QueueMutex;
    Mutex m_LocationMutex;
    QueueMap m_Queue;
    // Guarded by m_QueueMutex.
    dynamic_array<const PostLoadQueue*> m_ParkedQueues;
};

// The process-wide persistent manager; null before CreatePathNamePersistentManager.
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
// Deletes the manager, clears the object model's persistence hooks, then deletes the
// asynchronous read manager.
void DestroyPersistentManager();
