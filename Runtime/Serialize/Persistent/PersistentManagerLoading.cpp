// The object queue of the persistent manager: reading objects, on demand or on the
// loading thread, and integrating them on the main thread in class order.
#include <algorithm>
#include <climits>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"

namespace
{

constexpr int kLoadedFromFileMode = 3;
constexpr int kReadOnDemandMode = 1;

// How many file reads the calling thread is inside.
thread_local int tFileReadDepth = 0;

// The file being read while a read runs; nested reads restore the previous one.
class FileBeingReadScope
{
public:
    FileBeingReadScope(int32_t& fileBeingRead, const int32_t fileIndex)
        : m_FileBeingRead(fileBeingRead), m_Previous(fileBeingRead)
    {
        m_FileBeingRead = fileIndex;
        ++tFileReadDepth;
    }
    ~FileBeingReadScope()
    {
        --tFileReadDepth;
        m_FileBeingRead = m_Previous;
    }
    FileBeingReadScope(const FileBeingReadScope&) = delete;
    FileBeingReadScope& operator=(const FileBeingReadScope&) = delete;

private:
    int32_t& m_FileBeingRead;
    int32_t m_Previous;
};

} // namespace

void PersistentManager::ResetQueue()
{
    // clear() also shrinks the table back to its starting 32 buckets.
    m_Queue.clear();
}

Object* PersistentManager::GetReadyQueuedObject(const int32_t instanceID)
{
    AutoLock lock(m_QueueMutex);
    const auto found = m_Queue.find(instanceID);
    return found != m_Queue.end() && found->second.readComplete ? found->second.object : nullptr;
}

Object* PersistentManager::GetQueuedObject(const int32_t instanceID)
{
    AutoLock lock(m_QueueMutex);
    const auto found = m_Queue.find(instanceID);
    return found != m_Queue.end() ? found->second.object : nullptr;
}

Object* PersistentManager::GetQueuedOrParkedObject(const int32_t instanceID)
{
    AutoLock lock(m_QueueMutex);
    const auto found = m_Queue.find(instanceID);
    if (found != m_Queue.end())
    {
        return found->second.object;
    }
    for (const PostLoadQueue* const parked : m_ParkedQueues)
    {
        if (Object* const object = parked->Find(instanceID))
        {
            return object;
        }
    }
    return nullptr;
}

Object* PersistentManager::TakeReadyObjectAndIntegrate(const int32_t instanceID)
{
    const auto found = m_Queue.find(instanceID);
    if (found == m_Queue.end() || !found->second.readComplete)
    {
        m_QueueMutex.Unlock();
        return nullptr;
    }
    Object* object = found->second.object;
    m_Queue.erase(found);
    {
        AutoLock idLock(GetInstanceIDMapMutex());
        if (!Object::RegisterLoadedInstance(object))
        {
            Object::Delete(object);
            object = nullptr;
        }
    }
    m_QueueMutex.Unlock();
    if (object != nullptr)
    {
        NotifySerializedObjectsRegistered(false);
        object->PostLoadSetup(kLoadedFromFileMode);
    }
    return object;
}

Object* PersistentManager::LoadObject(const int32_t instanceID)
{
    m_QueueMutex.Lock();
    // Within a read on this thread only a script already read is entered at
    // once (its behaviours name it): any other queued object belongs to the
    // load under way and is entered with it, never alone before it (a damaged
    // reference to a scene's game object would enter it in the level being
    // unloaded, which then destroys the queued objects below it).
    const auto queued = m_Queue.find(instanceID);
    if (tFileReadDepth > 0 && queued != m_Queue.end() && queued->second.object != nullptr &&
        queued->second.object->GetClassIDVirtual() != kMonoScriptClassID)
    {
        m_QueueMutex.Unlock();
    }
    else if (Object* const ready = TakeReadyObjectAndIntegrate(instanceID))
    {
        return ready;
    }

    AutoLock lock(m_MainMutex);
    // Another thread may have integrated it since the caller looked in the ID
    // map (the main thread integrates while the loading thread reads): an
    // object already live needs no read, so this is no recursion.
    if (Object* const live = Object::IDToPointer(instanceID))
    {
        return live;
    }
    if (m_FileBeingRead != -1)
    {
        if (Object* const script = ReadScriptDuringRead(instanceID))
        {
            return script;
        }
        if (ReportMissingFileOfObject(instanceID))
        {
            return nullptr;
        }
        ErrorString("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                    "(Constructors of C# classes may not load objects either eg. EditorGUIUtility.TextContent should "
                    "be moved to OnEnable. See stacktrace.)");
        return nullptr;
    }
    if (ReadAndQueueObject(instanceID) == nullptr)
    {
        ReportMissingFileOfObject(instanceID);
        return nullptr;
    }
    FlushObjectQueue();
    return Object::IDToPointer(instanceID);
}

// A script behaviour names its script in its data, and the file holding the
// script may not be loaded yet. A script points at no other object, so one in
// another file than the one being read is read and entered at once instead of
// being refused as a recursive load (the files' readers are apart); any other
// class, or a script of the file being read, is refused.
Object* PersistentManager::ReadScriptDuringRead(const int32_t instanceID)
{
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return nullptr;
    }
    SerializedFile* const file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    int32_t classID = 0;
    ScriptTypeReference script{-1, 0};
    MemoryLabel label = MemoryLabel::BaseObject;
    if (identifier.serializedFileIndex == m_FileBeingRead || file == nullptr ||
        !file->GetCreationInfo(identifier.localIdentifierInFile, classID, script, label) ||
        classID != kMonoScriptClassID)
    {
        return nullptr;
    }
    if (ReadAndQueueObject(instanceID) == nullptr)
    {
        return nullptr;
    }
    m_QueueMutex.Lock();
    if (Object* const integrated = TakeReadyObjectAndIntegrate(instanceID))
    {
        return integrated;
    }
    return Object::IDToPointer(instanceID);
}

// Before the first object of a file is read, its scripts are: a script
// behaviour dereferences its script while it is read, and a script of the same
// file cannot be read then without moving the file's reader under the read.
// Each script is read into the queue, where the dereference finds it.
void PersistentManager::ReadScriptsOfFile(const int32_t fileIndex, SerializedFile& file)
{
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size() || m_Files[fileIndex].scriptsRead)
    {
        return;
    }
    m_Files[fileIndex].scriptsRead = true;
    dynamic_array<int64_t> localIdentifiers(MemoryLabel::TempAlloc);
    file.ListCreatableObjects(localIdentifiers);
    for (const int64_t localIdentifier : localIdentifiers)
    {
        int32_t classID = 0;
        ScriptTypeReference script{-1, 0};
        MemoryLabel label = MemoryLabel::BaseObject;
        if (!file.GetCreationInfo(localIdentifier, classID, script, label) || classID != kMonoScriptClassID)
        {
            continue;
        }
        PPtrFileIdentifier pointer;
        pointer.m_FileID = 0;
        pointer.m_PathID = localIdentifier;
        const int32_t scriptID = LocalIdentifierToInstanceIDInFile(fileIndex, pointer);
        if (scriptID != 0 && Object::IDToPointer(scriptID) == nullptr)
        {
            ReadAndQueueObject(scriptID);
        }
    }
}

Object* PersistentManager::ReadAndQueueObject(const int32_t instanceID)
{
    AutoLock lock(m_MainMutex);
    {
        AutoLock queueLock(m_QueueMutex);
        const auto found = m_Queue.find(instanceID);
        if (found != m_Queue.end() && found->second.readStarted)
        {
            return found->second.object;
        }
    }
    // A caller that looked in the ID map and the queue before taking the main
    // mutex may arrive after an integration moved the object from the queue
    // into the map; reading it again would register its ID twice.
    if (Object* const live = Object::IDToPointer(instanceID))
    {
        return live;
    }

    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return nullptr;
    }
    SerializedFile* const file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        return nullptr;
    }
    ReadScriptsOfFile(identifier.serializedFileIndex, *file);
    Object* const object = GetOrCreateQueuedObject(instanceID, identifier.serializedFileIndex, *file,
                                                   identifier.localIdentifierInFile, true);
    if (object == nullptr)
    {
        return nullptr;
    }

    const TypeTree* storedTree = nullptr;
    bool converted = false;
    {
        const FileBeingReadScope reading(m_FileBeingRead, identifier.serializedFileIndex);
        file->ReadObject(identifier.localIdentifierInFile, kReadOnDemandMode, true, &storedTree, &converted, *object);
    }
    MarkQueuedObjectRead(instanceID, storedTree, converted);
    return object;
}

Object* PersistentManager::GetOrCreateQueuedObject(const int32_t instanceID, const int32_t fileIndex,
                                                   SerializedFile& file, const int64_t localIdentifier,
                                                   const bool readStarted)
{
    AutoLock queueLock(m_QueueMutex);
    const auto found = m_Queue.find(instanceID);
    if (found != m_Queue.end())
    {
        if (readStarted)
        {
            found->second.readStarted = 1;
        }
        return found->second.object;
    }

    int32_t classID = 0;
    ScriptTypeReference script{-1, 0};
    MemoryLabel label = MemoryLabel::BaseObject;
    if (!file.GetCreationInfo(localIdentifier, classID, script, label))
    {
        return nullptr;
    }
    Object* const object = Object::CreateByClassID(classID, instanceID, label, CreationMode::RegisterLater);
    ErrorAndReturnValueIf(
        object == nullptr,
        FormatTempString("Could not produce class with ID %d.\nThis could be caused by a class being "
                         "stripped from the build even though it is needed. Try disabling 'Strip Engine "
                         "Code' in Player Settings.",
                         classID)
            .c_str(),
        nullptr);

    if (script.localIdentifier != 0 && Object::IsDerivedFrom(classID, kMonoBehaviourClassID))
    {
        PPtrFileIdentifier scriptPointer;
        scriptPointer.m_FileID = script.fileIndex;
        scriptPointer.m_PathID = script.localIdentifier;
        const int32_t scriptID = LocalIdentifierToInstanceIDInFile(fileIndex, scriptPointer);
        Object* scriptObject = nullptr;
        const auto queuedScript = m_Queue.find(scriptID);
        if (queuedScript != m_Queue.end())
        {
            scriptObject = queuedScript->second.object;
        }
        else
        {
            AutoLock idLock(GetInstanceIDMapMutex());
            scriptObject = Object::IDToPointerNoLock(scriptID);
        }
        const SerializedScriptHooks& hooks = GetSerializedScriptHooks();
        if (hooks.setBehaviourScript != nullptr)
        {
            hooks.setBehaviourScript(object, scriptID, scriptObject);
        }
    }

    m_Queue.insert(std::make_pair(
        instanceID, QueuedObject{instanceID, nullptr, object, 0, 0, static_cast<uint8_t>(readStarted ? 1 : 0)}));
    return object;
}

void PersistentManager::MarkQueuedObjectRead(const int32_t instanceID, const TypeTree* storedTree, const bool converted)
{
    AutoLock queueLock(m_QueueMutex);
    const auto found = m_Queue.find(instanceID);
    if (found == m_Queue.end())
    {
        return;
    }
    QueuedObject& queued = found->second;
    queued.object->PostLoadSetupThreaded();
    queued.storedTree = storedTree;
    queued.converted = converted ? 1 : 0;
    queued.readComplete = 1;
}

Object* PersistentManager::GetOrCreateUnreadObject(const int32_t instanceID)
{
    if (Object* const live = Object::IDToPointer(instanceID))
    {
        return live;
    }
    AutoLock lock(m_MainMutex);
    if (Object* const queued = GetQueuedObject(instanceID))
    {
        return queued;
    }
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return nullptr;
    }
    SerializedFile* const file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        return nullptr;
    }
    return GetOrCreateQueuedObject(instanceID, identifier.serializedFileIndex, *file, identifier.localIdentifierInFile,
                                   false);
}

Object* PersistentManager::FindObjectThreadSafe(const int32_t instanceID)
{
    {
        AutoLock queueLock(m_QueueMutex);
        {
            AutoLock idLock(GetInstanceIDMapMutex());
            if (Object* const live = Object::IDToPointerNoLock(instanceID))
            {
                return live;
            }
        }
        const auto found = m_Queue.find(instanceID);
        if (found != m_Queue.end() && found->second.readComplete)
        {
            return found->second.object;
        }
    }
    AutoLock lock(m_MainMutex);
    // Reached from a read of this thread's own file: the object is created
    // unread and read later in the same pass, so that pointers to objects
    // further on in the file (a game object's components) are not lost.
    if (m_FileBeingRead != -1)
    {
        return GetOrCreateUnreadObject(instanceID);
    }
    return ReadAndQueueObject(instanceID);
}

void PersistentManager::ReadPendingQueuedObjects()
{
    AutoLock lock(m_MainMutex);
    dynamic_array<int32_t> pending(MemoryLabel::TempAlloc);
    while (true)
    {
        pending.clear();
        {
            AutoLock queueLock(m_QueueMutex);
            for (const auto& [instanceID, queued] : m_Queue)
            {
                if (!queued.readStarted)
                {
                    pending.push_back(instanceID);
                }
            }
        }
        if (pending.empty())
        {
            return;
        }
        for (const int32_t instanceID : pending)
        {
            if (ReadAndQueueObject(instanceID) != nullptr)
            {
                continue;
            }
            // Its file or table entry went away since it was created: it keeps its
            // constructed state rather than being read again on every pass.
            AutoLock queueLock(m_QueueMutex);
            const auto found = m_Queue.find(instanceID);
            if (found != m_Queue.end())
            {
                found->second.readStarted = 1;
                found->second.readComplete = 1;
            }
        }
    }
}

void PersistentManager::FlushObjectQueue()
{
    AutoLock lock(m_MainMutex);
    while (true)
    {
        {
            AutoLock queueLock(m_QueueMutex);
            if (m_Queue.empty())
            {
                return;
            }
        }
        ReadPendingQueuedObjects();
        IntegrateAllQueuedObjects();
    }
}

void PersistentManager::IntegrateAllQueuedObjects()
{
    AutoLock lock(m_MainMutex);
    PostLoadQueue queue(MemoryLabel::TempAlloc);
    {
        AutoLock queueLock(m_QueueMutex);
        for (const auto& [instanceID, queued] : m_Queue)
        {
            if (queued.object != nullptr)
            {
                queue.Add(queued.object);
            }
        }
        ResetQueue();
    }
    queue.RegisterObjects();
    queue.SortAndSetupAll(kLoadedFromFileMode);
}

void PersistentManager::DropLoadedOrQueuedIDs(int32_t* instanceIDs, const size_t count)
{
    {
        AutoLock queueLock(m_QueueMutex);
        dynamic_array<int32_t> queued(MemoryLabel::TempAlloc);
        queued.reserve(m_Queue.size());
        for (const auto& entry : m_Queue)
        {
            queued.push_back(entry.first);
        }
        std::sort(queued.begin(), queued.end());
        for (size_t i = 0; i < count; ++i)
        {
            if (std::binary_search(queued.begin(), queued.end(), instanceIDs[i]))
            {
                instanceIDs[i] = 0;
            }
        }
    }
    AutoLock idLock(GetInstanceIDMapMutex());
    ClearLoadedInstanceIDs(instanceIDs, static_cast<int>(count));
}

void PersistentManager::ReadObjectsIntoQueue(const int32_t* instanceIDs, const int count, LoadProgress& progress)
{
    if (count <= 0)
    {
        return;
    }
    AutoLock lock(m_MainMutex);
    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    DropLoadedOrQueuedIDs(ids.data(), ids.size());

    for (const int32_t instanceID : ids)
    {
        progress.Advance();
        if (instanceID == 0)
        {
            continue;
        }
        SerializedObjectIdentifier identifier;
        if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        {
            continue;
        }
        SerializedFile* const file =
            GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
        if (file == nullptr)
        {
            continue;
        }
        Object* const object = GetOrCreateQueuedObject(instanceID, identifier.serializedFileIndex, *file,
                                                       identifier.localIdentifierInFile, true);
        if (object == nullptr)
        {
            continue;
        }
        const TypeTree* storedTree = nullptr;
        bool converted = false;
        {
            const FileBeingReadScope reading(m_FileBeingRead, identifier.serializedFileIndex);
            file->ReadObject(identifier.localIdentifierInFile, kReadOnDemandMode, true, &storedTree, &converted,
                             *object);
        }
        MarkQueuedObjectRead(instanceID, storedTree, converted);
        progress.NotifyRead(object);
    }
    ReadPendingQueuedObjects();
}

PersistentManager::WholeFileResult PersistentManager::ReadWholeFileIntoQueue(const char* path,
                                                                             const int64_t* localIdentifiers,
                                                                             int32_t* instanceIDs, const int count,
                                                                             bool contiguous, LoadProgress& progress)
{
    AutoLock lock(m_MainMutex);
    const int32_t fileIndex = InsertPathName(path, true);
    PersistentFileEntry* const entry = GetFileEntry(fileIndex);
    if (entry == nullptr || entry->file == nullptr)
    {
        return kWholeFileNotOpened;
    }
    SerializedFile& file = *entry->file;

    dynamic_array<int64_t> identifiers(MemoryLabel::TempAlloc);
    if (count == -1)
    {
        ListLoadableObjects(fileIndex, identifiers);
        progress.total += static_cast<float>(identifiers.size());
    }
    else if (count > 0)
    {
        identifiers.assign(localIdentifiers, localIdentifiers + count);
    }
    dynamic_array<int32_t> ids(identifiers.size(), 0, MemoryLabel::TempAlloc);

    // A contiguous range needs every identifier in [0, M] and the whole range inside
    // the positive instance IDs; otherwise the identities are mapped one by one.
    // Either way the objects of a load asked for a range are not persistent: a
    // scene's objects are never taken for assets the unused-asset collector may free.
    const bool unpersistent = contiguous;
    int64_t largest = 0;
    bool anyNegative = false;
    for (const int64_t localIdentifier : identifiers)
    {
        largest = std::max(largest, localIdentifier);
        anyNegative = anyNegative || localIdentifier < 0;
    }
    const int64_t first = static_cast<int64_t>(m_Remapper->GetHighestInstanceID()) + 2;
    if (contiguous && (anyNegative || first > INT_MAX || largest > (INT_MAX - first) / 2))
    {
        contiguous = false;
    }
    if (contiguous)
    {
        const int32_t last = static_cast<int32_t>(first + 2 * largest);
        m_Remapper->SetHighestInstanceID(last);
        m_Remapper->SetContiguousRange(static_cast<int32_t>(first), last, fileIndex);
        for (size_t i = 0; i < identifiers.size(); ++i)
        {
            ids[i] = static_cast<int32_t>(first + 2 * identifiers[i]);
        }
    }
    else
    {
        for (size_t i = 0; i < identifiers.size(); ++i)
        {
            ids[i] = m_Remapper->IdentifierToInstanceID(SerializedObjectIdentifier{fileIndex, identifiers[i]});
        }
        DropLoadedOrQueuedIDs(ids.data(), ids.size());
    }
    if (instanceIDs != nullptr && count > 0)
    {
        std::copy(ids.begin(), ids.end(), instanceIDs);
    }

    {
        const FileBeingReadScope reading(m_FileBeingRead, fileIndex);
        for (size_t i = 0; i < identifiers.size(); ++i)
        {
            progress.Advance();
            if (ids[i] == 0)
            {
                continue;
            }
            Object* const object = GetOrCreateQueuedObject(ids[i], fileIndex, file, identifiers[i], true);
            if (object == nullptr)
            {
                continue;
            }
            const TypeTree* storedTree = nullptr;
            bool converted = false;
            file.ReadObject(identifiers[i], kReadOnDemandMode, !unpersistent, &storedTree, &converted, *object);
            MarkQueuedObjectRead(ids[i], storedTree, converted);
            progress.NotifyRead(object);
        }
    }

    ReadPendingQueuedObjects();
    if (contiguous)
    {
        m_Remapper->ClearContiguousRange();
    }
    else if (unpersistent)
    {
        // As a range is cleared: the identities mapped for this load are
        // forgotten, so a later load of the file makes objects of its own.
        for (const int32_t instanceID : ids)
        {
            if (instanceID != 0)
            {
                m_Remapper->Remove(instanceID);
            }
        }
    }
    return kWholeFileRead;
}

PersistentManager::WholeFileResult PersistentManager::LoadWholeFile(const char* path)
{
    AutoLock lock(m_MainMutex);
    LoadProgress progress;
    const WholeFileResult result = ReadWholeFileIntoQueue(path, nullptr, nullptr, -1, false, progress);
    IntegrateAllQueuedObjects();
    return result;
}

void PersistentManager::CollectQueuedInstanceIDs(InstanceIDSet& instanceIDs)
{
    AutoLock queueLock(m_QueueMutex);
    for (const auto& entry : m_Queue)
    {
        instanceIDs.insert(entry.first);
    }
}

void PersistentManager::MoveQueuedObjectsToPostLoadQueue(const int32_t* instanceIDs, const int count,
                                                         PostLoadQueue& queue)
{
    AutoLock queueLock(m_QueueMutex);
    for (int i = 0; i < count; ++i)
    {
        const auto found = m_Queue.find(instanceIDs[i]);
        if (found == m_Queue.end() || found->second.object == nullptr)
        {
            continue;
        }
        queue.Add(found->second.object);
        m_Queue.erase(found);
    }
    if (std::find(m_ParkedQueues.begin(), m_ParkedQueues.end(), &queue) == m_ParkedQueues.end())
    {
        m_ParkedQueues.push_back(&queue);
    }
    if (m_Queue.empty())
    {
        ResetQueue();
    }
}

void PersistentManager::ReleaseParkedQueue(const PostLoadQueue& queue)
{
    AutoLock queueLock(m_QueueMutex);
    const auto found = std::find(m_ParkedQueues.begin(), m_ParkedQueues.end(), &queue);
    if (found != m_ParkedQueues.end())
    {
        m_ParkedQueues.erase(found);
    }
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    AutoLock lock(m_MainMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(object->GetInstanceID(), identifier))
    {
        ErrorStringObject("Trying to reload asset from disk that is not stored on disk", object->GetInstanceID());
        return false;
    }
    SerializedFile* const file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    if (file == nullptr)
    {
        ErrorStringObject("Trying to reload asset but can't find object on disk", object->GetInstanceID());
        return false;
    }
    {
        const FileBeingReadScope reading(m_FileBeingRead, identifier.serializedFileIndex);
        file->ReadObject(identifier.localIdentifierInFile, kReadOnDemandMode, true, nullptr, nullptr, *object);
        object->PostLoadSetupThreaded();
    }
    object->PostLoadSetup(kLoadedFromFileMode);
    FlushObjectQueue();
    return true;
}
