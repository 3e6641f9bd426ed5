/*
 * Owns the open serialized files and translates between object identities (file index plus local
 * identifier) and run-time instance IDs. The concrete manager first turns a path into a file
 * index; GetFileEntry then opens the file on demand, and RegisterExternalReferences fills two
 * sorted tables that convert the file's own file IDs to global indices and back. Pointer
 * translation combines those tables with the remapper. The object model calls in through hook
 * functions that the constructor installs. Slots, tables and remapper share the main mutex, and a
 * slot keeps its index after its file is closed.
 */
#include "Runtime/Serialize/Persistent/PersistentManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Serialize/SerializedFile/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"

namespace
{

// Set by the base constructor and cleared by DestroyPersistentManager. The hooks test it for null
// because it is cleared there before the hooks themselves are removed.
PersistentManager* gPersistentManager = nullptr;

// The block size of every serialized-file reader; each reader keeps two blocks.
constexpr size_t kSerializedFileBlockSize = 7168;

// Companions read whole into memory when a file opens, by slot; "resS" (slot 2) is
// streamed by its users instead.
constexpr const char* kCompanionExtensions[SerializedFile::kCompanionCount] = {"resG", "res", nullptr};

bool FileExistsAt(const char* path)
{
    FileEntry entry(path);
    // A directory at the path counts as absent, so callers go on to open plain files only.
    return entry.Exists() && !entry.IsDirectory();
}

bool IsBuiltinResourcePath(const char* path)
{
    return StrICmp(path, "library/deroz default resources") == 0 ||
           StrICmp(path, "library/deroz editor resources") == 0;
}

// Looks for a path component that is exactly two dots, with either slash as separator. "a/../b"
// and ".." match; "a/..b" does not, because that component is three characters long. Empty
// components, as in "a//b", are passed over.
bool HasParentDirectoryComponent(const char* path)
{
    const char* component = path;
    while (true)
    {
        const char* end = component;
        while (*end != '\0' && *end != '/' && *end != '\\')
        {
            ++end;
        }
        if (end - component == 2 && component[0] == '.' && component[1] == '.')
        {
            return true;
        }
        if (*end == '\0')
        {
            return false;
        }
        component = end + 1;
    }
}

// Sorted (key, value) tables of the file-ID maps.
template <class Map>
void SetFileIDMapping(Map& map, const int32_t key, const int32_t value)
{
    auto found =
        std::lower_bound(map.begin(), map.end(), key, [](const auto& entry, int32_t k) { return entry.key < k; });
    if (found != map.end() && found->key == key)
    {
        // A repeated key overwrites. If externals 1 and 3 of a file both resolve to index 7, the
        // global-to-local table ends with 7 -> 3, while the local-to-global table keeps both 1 ->
        // 7 and 3 -> 7.
        found->value = value;
        return;
    }
    // Inserting at the lower bound keeps the table sorted, which the binary searches rely on.
    map.insert(found, {key, value});
}

// Requires a table filled through SetFileIDMapping, since it searches by sorted key. On a miss,
// value is left untouched.
template <class Map>
bool FindFileIDMapping(const Map& map, const int32_t key, int32_t& value)
{
    const auto found =
        std::lower_bound(map.begin(), map.end(), key, [](const auto& entry, int32_t k) { return entry.key < k; });
    if (found == map.end() || found->key != key)
    {
        return false;
    }
    value = found->value;
    return true;
}

// Ordering of the path remap list. It must agree with the StrICmp equality tests made after each
// search, otherwise entries that differ only in letter case could be missed.
bool PathRemapLess(const std::pair<EngineString, EngineString>& entry, const char* key)
{
    return StrICmp(entry.first.c_str(), key) < 0;
}

// The object model reaches the manager only through these.
Object* HookLoadObject(const int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->LoadObject(instanceID) : nullptr;
}

void HookMakeObjectUnpersistent(const int32_t instanceID, const UnpersistMode mode)
{
    if (gPersistentManager != nullptr)
    {
        gPersistentManager->MakeObjectUnpersistent(instanceID, static_cast<int>(mode));
    }
}

int32_t HookFileEntryClassID(const int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetSerializedClassID(instanceID) : -1;
}

Object* HookFindObjectThreadSafe(const int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->FindObjectThreadSafe(instanceID) : nullptr;
}

Object* HookFindLoadingObject(const int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->GetQueuedOrParkedObject(instanceID) : nullptr;
}

PPtrFileIdentifier HookInstanceIDToLocalIdentifier(const int32_t instanceID)
{
    return gPersistentManager != nullptr ? gPersistentManager->InstanceIDToLocalIdentifier(instanceID)
                                         : PPtrFileIdentifier{};
}

int32_t HookLocalIdentifierToInstanceID(const PPtrFileIdentifier& identifier)
{
    return gPersistentManager != nullptr ? gPersistentManager->LocalIdentifierToInstanceID(identifier) : 0;
}

} // namespace

// Dereferences without a test, so the manager must already exist; callers that may run before
// creation or after destruction use GetPersistentManagerPtr and check for null.
PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

void DestroyPersistentManager()
{
    DeleteWithLabel(gPersistentManager, MemoryLabel::Manager);
    gPersistentManager = nullptr;
    SetObjectPersistenceHooks(ObjectPersistenceHooks{});
    DestroyAsyncReadManager();
}

PersistentManager::PersistentManager()
    : m_Files(MemoryLabel::DynamicArray), m_Remapper(NewWithLabel<InstanceIDRemapper>(MemoryLabel::Serialization)),
      m_ParkedQueues(MemoryLabel::Serialization)
{
    // A dense_hash_map needs its empty key before any other use and its deleted key before any
    // erase, so both are set ahead of ResetQueue.
    m_Queue.set_empty_key(InstanceIDToObjectMap::kEmptyKey);
    m_Queue.set_deleted_key(InstanceIDToObjectMap::kDeletedKey);
    ResetQueue();

    // The derived path registry is not constructed yet at this point, so no hook that needs a path
    // may run until construction has finished.
    gPersistentManager = this;
    ObjectPersistenceHooks hooks;
    hooks.loadObject = &HookLoadObject;
    hooks.makeObjectUnpersistent = &HookMakeObjectUnpersistent;
    hooks.fileEntryClassID = &HookFileEntryClassID;
    hooks.findObjectThreadSafe = &HookFindObjectThreadSafe;
    hooks.findLoadingObject = &HookFindLoadingObject;
    hooks.instanceIDToLocalIdentifier = &HookInstanceIDToLocalIdentifier;
    hooks.localIdentifierToInstanceID = &HookLocalIdentifierToInstanceID;
    SetObjectPersistenceHooks(hooks);
    RegisterNumericConverters();
}

// The derived class and its path registry are already gone here, so nothing in this body may call
// InsertPathName, GetPathName or the other pure virtual functions. The queue mutex is taken inside
// the main mutex, as the lock order demands.
PersistentManager::~PersistentManager()
{
    AutoLock lock(m_MainMutex);
    for (size_t index = 0; index < m_Files.size(); ++index)
    {
        CloseFileEntry(static_cast<int32_t>(index), true);
    }
    {
        // Objects read but never integrated belong to nobody else.
        AutoLock queueLock(m_QueueMutex);
        for (auto& [instanceID, queued] : m_Queue)
        {
            Object::DestructAndFree(queued.object);
        }
        m_Queue.clear();
    }
    DeleteWithLabel(m_Remapper, MemoryLabel::Serialization);
    m_Remapper = nullptr;
    ClearConverters();
}

// Grows the three per-file containers in step, so that one file index is valid in all of them.
// Growth can move the slots: a PersistentFileEntry pointer or reference obtained before a path is
// registered must be fetched again afterwards.
void PersistentManager::AddFileSlot()
{
    AutoLock lock(m_MainMutex);
    m_Files.push_back(PersistentFileEntry{nullptr, nullptr, 0, false, false, false});
    m_GlobalToLocal.emplace_back(MemoryLabel::Serialization);
    m_LocalToGlobal.emplace_back(MemoryLabel::Serialization);
}

// Lookup without side effects: an unknown path gives -1 and gets no slot.
int32_t PersistentManager::FindPathIndex(const char* path)
{
    return InsertPathName(path, false);
}

// Files

void PersistentManager::CloseFileEntry(const int32_t fileIndex, const bool deleteDetached)
{
    // The slot itself stays, as do restrictExternals and missingReported. With deleteDetached
    // false the detached list also survives, so those objects remain excluded if the file is
    // opened again.
    PersistentFileEntry& entry = m_Files[fileIndex];
    if (entry.file != nullptr)
    {
        entry.file->Release();
        entry.file = nullptr;
    }
    entry.scriptsRead = false;
    if (deleteDetached && entry.detached != nullptr)
    {
        DeleteWithLabel(entry.detached, MemoryLabel::Serialization);
        entry.detached = nullptr;
    }
    // The tables describe the external list of the file just released; RegisterExternalReferences
    // rebuilds them at the next open.
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
}

// Null means only that the index is out of range. A path that is empty, missing or fails to open
// still yields its slot, with file left null, so callers must test both. Failures are not
// remembered as final: the next call tries to open the file again.
PersistentFileEntry* PersistentManager::GetFileEntry(const int32_t fileIndex)
{
    AutoLock lock(m_MainMutex);
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
    {
        return nullptr;
    }
    if (m_Files[fileIndex].file != nullptr)
    {
        return &m_Files[fileIndex];
    }

    const EngineString path = GetPathName(fileIndex);
    if (path.empty())
    {
        return &m_Files[fileIndex];
    }
    const EngineString remapped = RemapPath(path.c_str());
    if (!FileExistsAt(remapped.c_str()))
    {
        // openResult is not touched here, so a file that was never found still reads as 0, the
        // same value as a successful open.
        return &m_Files[fileIndex];
    }

    // The test uses the registered name, because remapping may have turned it into an absolute
    // path that no longer equals the built-in names.
    const uint32_t options = IsBuiltinResourcePath(path.c_str()) ? kBuiltinResourceFileOption : 0;
    SerializedFile* const file = SerializedFile::Create();
    ResourceImage* companions[SerializedFile::kCompanionCount] = {};
    for (int slot = 0; slot < SerializedFile::kCompanionCount; ++slot)
    {
        if (kCompanionExtensions[slot] == nullptr)
        {
            continue;
        }
        // The extension is appended to the full name: "data/level0" looks for "data/level0.resG"
        // and "data/level0.res". A missing companion leaves its slot null and does not stop the
        // open.
        const TempString companionPath = FormatTempString("%s.%s", remapped.c_str(), kCompanionExtensions[slot]);
        if (FileExistsAt(companionPath.c_str()))
        {
            companions[slot] = NewWithLabel<ResourceImage>(MemoryLabel::File, companionPath.c_str());
        }
    }

    const int result = file->Open(remapped.c_str(), companions, kSerializedFileBlockSize, options, 0, -1);
    PersistentFileEntry& entry = m_Files[fileIndex];
    entry.openResult = result;
    if (result != SerializedFile::kOpenSucceeded)
    {
        file->Release();
        return &entry;
    }
    entry.file = file;
    // The slot must already hold the file, since the registration reads it from there.
    RegisterExternalReferences(fileIndex, remapped.c_str());
    // Indexed anew instead of returning the reference above, because registering externals may
    // have added slots and moved the array.
    return &m_Files[fileIndex];
}

// Registers the path even when no such file exists, so a null result still leaves a slot behind.
// The pointer can be released by another thread once the main mutex is given up.
SerializedFile* PersistentManager::GetSerializedFile(const char* path)
{
    const int32_t index = InsertPathName(path, true);
    PersistentFileEntry* const entry = GetFileEntry(index);
    return entry != nullptr ? entry->file : nullptr;
}

bool PersistentManager::IsFileOpen(const char* path)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = FindPathIndex(path);
    return index >= 0 && m_Files[index].file != nullptr;
}

bool PersistentManager::IsLoadedFromLocation(const char* path)
{
    AutoLock lock(m_LocationMutex);
    return m_Locations.find(EngineString(path)) != m_Locations.end();
}

// Registers the file under path but reads its contents from locationPath. Later lookups by path
// find the slot already open and never search for a file of that name.
bool PersistentManager::OpenFileFromLocation(const char* path, const char* locationPath, const uint32_t options,
                                             const uint64_t startOffset, const int64_t size)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = InsertPathName(path, true);
    // A second open would overwrite the file pointer without releasing it and leave tables built
    // from the earlier file.
    ErrorAndReturnValueIf(m_Files[index].file != nullptr, "Tryng to load a stream which is already loaded.", false);
    if (!FileExistsAt(locationPath))
    {
        return false;
    }

    SerializedFile* const file = SerializedFile::Create();
    const int result = file->Open(locationPath, nullptr, kSerializedFileBlockSize, options, startOffset, size);
    PersistentFileEntry& entry = m_Files[index];
    entry.openResult = result;
    if (result != SerializedFile::kOpenSucceeded)
    {
        file->Release();
        return false;
    }
    file->SetStreamOpened(true);
    entry.file = file;
    // Must be set before the registration below, which reads the flag to decide which externals it
    // may accept.
    entry.restrictExternals = true;
    RegisterExternalReferences(index, locationPath);
    {
        AutoLock locationLock(m_LocationMutex);
        m_Locations.emplace(path);
    }
    return true;
}

// Decides whether one external of a restricted file may be resolved. Empty paths, paths with a
// parent component and the lack of a file system are refused outright; the rest depends on the
// handler that serves the path and on what is already registered.
bool PersistentManager::IsExternalAllowedForArchive(const char* path, const char* locationPath)
{
    FileSystem* const fileSystem = GetFileSystem();
    if (path[0] == '\0' || HasParentDirectoryComponent(path) || fileSystem == nullptr)
    {
        return false;
    }
    const FileSystemHandlerReference found = fileSystem->FindHandler(path);
    FileSystemHandler* const handler = found.Get();
    FileSystemHandler* const rootHandler = fileSystem->GetRootHandler();
    const bool local = handler == rootHandler || handler == fileSystem->GetLocalFileSystem();
    // Comes before the registry lookup, so an absolute local path is refused even if its file is
    // already registered.
    if (local && handler->IsAbsolutePath(path))
    {
        return false;
    }

    // A file the player data registered.
    const int32_t known = FindPathIndex(path);
    // A known path that is itself restricted does not pass here; it can still qualify through the
    // handler comparison below.
    if (known >= 0 && !m_Files[known].restrictExternals)
    {
        return true;
    }
    // A node of the archive file system that serves the archive itself.
    return !local && handler == fileSystem->FindHandler(locationPath).Get();
}

// Builds both file ID tables of a newly opened file. It indexes the containers afresh at each
// step, because every newly registered external can make them grow and move.
void PersistentManager::RegisterExternalReferences(const int32_t fileIndex, const char* locationPath)
{
    SerializedFile* const file = m_Files[fileIndex].file;
    const bool restrict = m_Files[fileIndex].restrictExternals;
    for (size_t external = 0; external < file->GetExternalCount(); ++external)
    {
        const ExternalReference& reference = file->GetExternal(external);
        if (restrict && !IsExternalAllowedForArchive(reference.pathName.c_str(), locationPath))
        {
            // Pointers through this file ID resolve to nothing.
            continue;
        }
        // Has to be asked before the insertion below, after which the path would be known in every
        // case.
        const bool known = FindPathIndex(reference.pathName.c_str()) >= 0;
        const int32_t globalIndex = InsertExternalReferencePath(reference, true);
        if (restrict && !known)
        {
            // The restriction is inherited. Without it, a path first named by a restricted file
            // would count as registered player data at the next check.
            m_Files[globalIndex].restrictExternals = true;
        }
        // File IDs are 1-based positions in the external list, and skipped entries keep their
        // number. With three externals of which the second is refused, IDs 1 and 3 are mapped and
        // 2 resolves to nothing.
        const int32_t fileID = static_cast<int32_t>(external + 1);
        SetFileIDMapping(m_GlobalToLocal[fileIndex], globalIndex, fileID);
        SetFileIDMapping(m_LocalToGlobal[fileIndex], fileID, globalIndex);
    }
    // Written last so that an external naming this very file cannot displace it: the file's own
    // index always translates to file ID 0.
    SetFileIDMapping(m_GlobalToLocal[fileIndex], fileIndex, 0);
    SetFileIDMapping(m_LocalToGlobal[fileIndex], 0, fileIndex);
}

// Does nothing for a path that is unknown or not open. Identities in the remapper are kept, so
// existing instance IDs still lead back to this file.
void PersistentManager::UnloadFile(const char* path, const bool deleteDetached)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = FindPathIndex(path);
    if (index < 0 || m_Files[index].file == nullptr)
    {
        return;
    }
    CloseFileEntry(index, deleteDetached);
    AutoLock locationLock(m_LocationMutex);
    m_Locations.erase(EngineString(path));
}

void PersistentManager::UnloadUnusedFiles()
{
    AutoLock lock(m_MainMutex);
    int closed = 0;
    int stillOpen = 0;
    for (size_t index = 0; index < m_Files.size(); ++index)
    {
        PersistentFileEntry& entry = m_Files[index];
        if (entry.file == nullptr)
        {
            continue;
        }
        const bool fromLocation = entry.file->IsStreamOpened();
        const bool hasDetached = entry.detached != nullptr && !entry.detached->empty();
        // Files opened from a location stay, since their slot does not record where to read them
        // again. Files with detached objects stay because closing them here would drop the list
        // and make those objects loadable once more.
        if (fromLocation || hasDetached)
        {
            ++stillOpen;
            continue;
        }
        CloseFileEntry(static_cast<int32_t>(index), true);
        ++closed;
    }
    // With five files open, one from a location and one with detached objects, this prints 3
    // closed and 2 still loaded.
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d)\n", closed, stillOpen);
}

void PersistentManager::SetPathRemap(const char* from, const char* to)
{
    AutoLock lock(m_MainMutex);
    const auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), from, PathRemapLess);
    const bool present = found != m_PathRemaps.end() && StrICmp(found->first.c_str(), from) == 0;
    // An empty target removes the mapping; removing one that was never set has no effect.
    if (to[0] == '\0')
    {
        if (present)
        {
            m_PathRemaps.erase(found);
        }
        return;
    }
    if (!present)
    {
        // Insertion at the lower bound keeps the list in the order that the searches here and in
        // RemapPath depend on.
        m_PathRemaps.emplace(found, EngineString(from), EngineString(to));
    }
}

// A remapped target is returned exactly as it was registered. Other paths are made absolute by the
// file system, or returned unchanged while there is none.
EngineString PersistentManager::RemapPath(const char* path)
{
    AutoLock lock(m_MainMutex);
    const auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), path, PathRemapLess);
    if (found != m_PathRemaps.end() && StrICmp(found->first.c_str(), path) == 0)
    {
        return found->second;
    }
    FileSystem* const fileSystem = GetFileSystem();
    return fileSystem != nullptr ? EngineString(fileSystem->ToAbsolutePath(path)) : EngineString(path);
}

// Tries to open the file if it is not open, then words the recorded result. An empty string means
// no recorded failure, which includes a file that was never found.
EngineString PersistentManager::GetLoadErrorMessage(const char* path)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = InsertPathName(path, true);
    PersistentFileEntry* const entry = GetFileEntry(index);
    if (entry == nullptr)
    {
        return EngineString(FormatTempString("Unknown error occurred while loading '%s'.", path));
    }
    if (entry->openResult == SerializedFile::kOpenTooNew)
    {
        return EngineString(FormatTempString("Failed to load '%s' because its serialized file version is higher than "
                                             "what this version of Deroz supports.",
                                             path));
    }
    if (entry->openResult == SerializedFile::kOpenInvalid)
    {
        return EngineString(FormatTempString("Unknown error occurred while loading '%s'.", path));
    }
    return EngineString();
}

// Identities

int32_t PersistentManager::GetInstanceIDFromPathAndLocalID(const char* path, const int64_t localIdentifier)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = InsertPathName(path, true);
    return m_Remapper->IdentifierToInstanceID(SerializedObjectIdentifier{index, localIdentifier});
}

bool PersistentManager::InstanceIDToIdentifier(const int32_t instanceID, SerializedObjectIdentifier& identifier)
{
    AutoLock lock(m_MainMutex);
    return m_Remapper->InstanceIDToIdentifier(instanceID, identifier);
}

// May open the file as a side effect. Gives -1 when the ID has no identity, the file cannot be
// opened, or the object is absent or detached.
int32_t PersistentManager::GetSerializedClassID(const int32_t instanceID)
{
    AutoLock lock(m_MainMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return -1;
    }
    SerializedFile* const file =
        GetFileContainingObject(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    return file != nullptr ? file->GetClassID(identifier.localIdentifierInFile) : -1;
}

int32_t PersistentManager::GetSerializedClassIDFromPath(const char* path, const int64_t localIdentifier)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* const file = GetFileContainingObject(index, localIdentifier);
    return file != nullptr ? file->GetClassID(localIdentifier) : -1;
}

// Being stored in the file is not enough: the class must also be registered and not abstract, or
// no instance could be created.
bool PersistentManager::IsObjectAvailableInFile(const int32_t instanceID)
{
    const ClassInfo* const info = Object::FindClassInfo(GetSerializedClassID(instanceID));
    return info != nullptr && !info->isAbstract;
}

bool PersistentManager::IsDetached(const PersistentFileEntry& entry, const int64_t localIdentifier) const
{
    return entry.detached != nullptr &&
           std::find(entry.detached->begin(), entry.detached->end(), localIdentifier) != entry.detached->end();
}

// The common gate for stored objects: the file must open, contain the identifier and not have it
// detached. The caller should keep the main mutex while using the result, since closing the file
// releases it.
SerializedFile* PersistentManager::GetFileContainingObject(const int32_t fileIndex, const int64_t localIdentifier)
{
    AutoLock lock(m_MainMutex);
    PersistentFileEntry* const entry = GetFileEntry(fileIndex);
    if (entry == nullptr || entry->file == nullptr || !entry->file->HasObject(localIdentifier) ||
        IsDetached(*entry, localIdentifier))
    {
        return nullptr;
    }
    return entry->file;
}

bool PersistentManager::ReportMissingFileOfObject(const int32_t instanceID)
{
    AutoLock lock(m_MainMutex);
    SerializedObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return false;
    }
    const int32_t fileIndex = identifier.serializedFileIndex;
    // Looks at the slot directly instead of through GetFileEntry, so asking never opens a file.
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size() || m_Files[fileIndex].file != nullptr)
    {
        return false;
    }
    const EngineString path = GetPathName(fileIndex);
    // A file that exists but failed to open is not missing; GetLoadErrorMessage covers that case.
    if (path.empty() || FileExistsAt(RemapPath(path.c_str()).c_str()))
    {
        return false;
    }
    // Only the message is limited to once per file; the result is true on every call while the
    // file is absent.
    if (!m_Files[fileIndex].missingReported)
    {
        m_Files[fileIndex].missingReported = true;
        ErrorString(FormatString("The file '%s' is missing: the objects it holds cannot be loaded", path.c_str()));
    }
    return true;
}

// Appends to the caller's array without clearing it, and adds nothing if the file cannot be
// opened.
void PersistentManager::ListLoadableObjects(const int32_t fileIndex, dynamic_array<int64_t>& localIdentifiers)
{
    PersistentFileEntry* const entry = GetFileEntry(fileIndex);
    if (entry == nullptr || entry->file == nullptr)
    {
        return;
    }
    dynamic_array<int64_t> creatable(MemoryLabel::TempAlloc);
    entry->file->ListCreatableObjects(creatable);
    for (const int64_t localIdentifier : creatable)
    {
        if (!IsDetached(*entry, localIdentifier))
        {
            localIdentifiers.push_back(localIdentifier);
        }
    }
}

void PersistentManager::ListLoadableObjectsInFile(const char* path, dynamic_array<int64_t>& localIdentifiers)
{
    AutoLock lock(m_MainMutex);
    ListLoadableObjects(InsertPathName(path, true), localIdentifiers);
}

// Adds one class ID for each identifier appended by this call. The two arrays pair up by position
// only if they had equal lengths on entry.
void PersistentManager::ListObjectsAndClassIDsInFile(const char* path, dynamic_array<int64_t>& localIdentifiers,
                                                     dynamic_array<int32_t>& classIDs)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = InsertPathName(path, true);
    // Marks where the new entries begin: with 4 identifiers already present and 3 added, the loop
    // below covers positions 4 to 6.
    const size_t first = localIdentifiers.size();
    ListLoadableObjects(index, localIdentifiers);
    // If something was appended the file must be open; otherwise the pointer stays null and the
    // loop does not run.
    SerializedFile* const file = first < localIdentifiers.size() ? m_Files[index].file : nullptr;
    for (size_t i = first; i < localIdentifiers.size(); ++i)
    {
        classIDs.push_back(file->GetClassID(localIdentifiers[i]));
    }
}

// Resolves a pointer as stored in the given file; the caller holds the main mutex. A path ID of 0
// is the null pointer. The target file is not opened, so the result does not show that the object
// exists.
int32_t PersistentManager::LocalIdentifierToInstanceIDInFile(const int32_t fileIndex,
                                                             const PPtrFileIdentifier& identifier)
{
    if (identifier.m_PathID == 0 || fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Files.size())
    {
        return 0;
    }
    int32_t globalIndex = fileIndex;
    // File ID 0 means the file itself and skips the table. Other IDs go through it: if ID 2 maps
    // to index 9, the identity becomes file 9 with the same path ID.
    if (identifier.m_FileID != 0 && !FindFileIDMapping(m_LocalToGlobal[fileIndex], identifier.m_FileID, globalIndex))
    {
        return 0;
    }
    return m_Remapper->IdentifierToInstanceID(SerializedObjectIdentifier{globalIndex, identifier.m_PathID});
}

int32_t PersistentManager::LocalIdentifierToInstanceID(const PPtrFileIdentifier& identifier)
{
    AutoLock lock(m_MainMutex);
    // Outside a file read the index is -1, which the range check turns into a result of 0.
    return LocalIdentifierToInstanceIDInFile(m_FileBeingRead, identifier);
}

// Selects the file that InstanceIDToLocalIdentifier answers for. An index with no slot, such as
// -1, makes it return null identifiers.
void PersistentManager::SetFileBeingWritten(const int32_t fileIndex)
{
    AutoLock lock(m_MainMutex);
    m_FileBeingWritten = fileIndex;
}

// The reverse of LocalIdentifierToInstanceID, but with a side effect: a target in a file not
// referenced so far is added to the external list of the file being written.
PPtrFileIdentifier PersistentManager::InstanceIDToLocalIdentifier(const int32_t instanceID)
{
    AutoLock lock(m_MainMutex);
    PPtrFileIdentifier result;
    SerializedObjectIdentifier identifier;
    const int32_t written = m_FileBeingWritten;
    if (instanceID == 0 || written < 0 || static_cast<size_t>(written) >= m_Files.size() ||
        !m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        return result;
    }

    int32_t fileID = 0;
    if (!FindFileIDMapping(m_GlobalToLocal[written], identifier.serializedFileIndex, fileID))
    {
        SerializedFile* const file = m_Files[written].file;
        if (file == nullptr)
        {
            return result;
        }
        file->AddExternal(GetExternalReference(identifier.serializedFileIndex));
        // Taken after the addition, the count is the new entry's 1-based ID: a file with two
        // externals gets a third, whose file ID is 3.
        fileID = static_cast<int32_t>(file->GetExternalCount());
        // Recording both directions lets the next pointer to the same target reuse this ID instead
        // of adding the external again.
        SetFileIDMapping(m_GlobalToLocal[written], identifier.serializedFileIndex, fileID);
        SetFileIDMapping(m_LocalToGlobal[written], fileID, identifier.serializedFileIndex);
    }
    result.m_FileID = fileID;
    result.m_PathID = identifier.localIdentifierInFile;
    return result;
}

// Works even when the file cannot be opened, since the slot exists either way. The list is created
// on first use and holds each identifier once.
void PersistentManager::AddDetachedLocalIdentifier(const int32_t fileIndex, const int64_t localIdentifier)
{
    PersistentFileEntry* const entry = GetFileEntry(fileIndex);
    if (entry == nullptr)
    {
        return;
    }
    if (entry->detached == nullptr)
    {
        entry->detached = NewWithLabel<dynamic_array<int64_t>>(MemoryLabel::Serialization, MemoryLabel::Serialization);
    }
    if (!IsDetached(*entry, localIdentifier))
    {
        entry->detached->push_back(localIdentifier);
    }
}

// Cuts the tie between an instance ID and its file. An object that is live but not persistent is
// left alone; an ID with no live object still loses its identity.
void PersistentManager::MakeObjectUnpersistent(const int32_t instanceID, const int mode)
{
    Object* const live = Object::IDToPointer(instanceID);
    if (live != nullptr && !live->IsPersistent())
    {
        return;
    }

    AutoLock lock(m_MainMutex);
    SerializedObjectIdentifier identifier;
    // Must come before Remove, which discards the identity that the detaching needs.
    if (m_Remapper->InstanceIDToIdentifier(instanceID, identifier) && mode == 1)
    {
        AddDetachedLocalIdentifier(identifier.serializedFileIndex, identifier.localIdentifierInFile);
    }
    m_Remapper->Remove(instanceID);
    if (live != nullptr)
    {
        live->SetIsPersistent(false);
    }
}

// False for an unknown path, which is not registered by asking. The open file, if any, is not
// closed.
bool PersistentManager::ForgetFileIdentities(const char* path)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = FindPathIndex(path);
    return index >= 0 && m_Remapper->RemoveFile(index);
}

// Adds to the set the instance IDs of the file that have an object in the ID map; identities whose
// object is not loaded are left out.
void PersistentManager::CollectLiveObjectsOfFile(const char* path, InstanceIDSet& instanceIDs)
{
    AutoLock lock(m_MainMutex);
    const int32_t index = FindPathIndex(path);
    if (index < 0)
    {
        return;
    }
    // Held across the whole walk so that the lookups in the callback can use the variant without
    // locking. It follows the main mutex, as the lock order requires.
    AutoLock idLock(GetInstanceIDMapMutex());
    m_Remapper->ForEachInstanceIDOfFile(index,
                                        [&instanceIDs](const int32_t instanceID)
                                        {
                                            if (Object::IDToPointerNoLock(instanceID) != nullptr)
                                            {
                                                instanceIDs.insert(instanceID);
                                            }
                                        });
}

// Raises the highest instance ID to at least 10000: 350 becomes 10000, while 10000 or 12480 stays
// as it is.
void PersistentManager::SkipReservedInstanceIDs()
{
    {
        AutoLock lock(m_MainMutex);
        if (m_Remapper->GetHighestInstanceID() <= 9999)
        {
            m_Remapper->SetHighestInstanceID(10000);
        }
    }
    // Called after the inner block has released the main mutex.
    LowerRuntimeInstanceIDCounter();
}
