/*
 * Holds the key/value preferences in memory and writes them to one JSON file on request. Scripts
 * and the engine's own preference functions reach the same store through PlayerPrefs, whose
 * methods lock it, open it on first use and look keys up in their encoded form. Reads fall back
 * from the application's entries to read-only global ones; writes and deletes touch only the
 * application's. Changes reach the disk only through Sync, which the life-cycle hook calls when
 * the pause state is set.
 */
#include "Runtime/Platform/PlayerPrefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <unistd.h>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/System/Preferences.h"
#include "Runtime/Core/Utilities/BoundedFileRead.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Platform/PlayerPrefsFile.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
// One instance serves the whole process. The mutex guards all the other members, and opened tells
// whether path and entries have been set up.
struct PrefStore
{
    std::mutex mutex;
    bool opened = false;
    EngineString path;
    EngineString globalPath;
    PrefMap entries;
    PrefMap globalEntries;
};

PrefStore& Store()
{
    static PrefStore store;
    return store;
}

// Two keys differing only by "@" against "_" name one entry.
EngineString EncodeKey(const std::string_view key)
{
    EngineString encoded(key);
    // "a@b" and "a_b" both become "a_b". Lookups, writes and deletes must all encode, or a value
    // stored under one spelling would not be found under the other.
    for (char& c : encoded)
    {
        if (c == '@')
            c = '_';
    }
    return encoded;
}

// The store's text stays a std::string: the JSON library parses from and
// serializes to its own string type, so a labelled copy would only add one.
// A store past this size is refused unread: parsing it would take many
// times its size.
constexpr size_t kMaxPreferencesFileBytes = 16 * 1024 * 1024;

BoundedFileRead ReadStoreFile(const EngineString& path, std::string& out)
{
    return ReadBoundedFile(path.c_str(), kMaxPreferencesFileBytes, out);
}

// Reads the application's file; a file that is not a store is renamed aside
// and reported, and the store starts empty.
void LoadApplicationEntries(PrefStore& store)
{
    store.entries.clear();
    std::string text;
    const BoundedFileRead fileRead = ReadStoreFile(store.path, text);
    // No file is the normal state before the first Sync, so it is not reported.
    if (fileRead == BoundedFileRead::kMissing)
        return;
    // Other read failures leave the file where it is; only one that is too large or does not parse
    // is moved aside below.
    ErrorAndReturnIf(fileRead != BoundedFileRead::kRead && fileRead != BoundedFileRead::kTooLarge,
                     FormatString("Preferences file '%s' could not be read: it %s", store.path.c_str(),
                                  DescribeBoundedFileRead(fileRead)));
    if (fileRead == BoundedFileRead::kRead && ParsePlayerPrefsEntries(text, store.entries))
        return;
    // "prefs.json" becomes "prefs.json.corrupt", replacing an earlier one of that name. Moving it
    // keeps its bytes from the next Sync, which renames a new file over the store's path.
    const EngineString aside = store.path + ".corrupt";
    const bool kept = std::rename(store.path.c_str(), aside.c_str()) == 0;
    const EngineString what = fileRead == BoundedFileRead::kTooLarge
                                  ? EngineString("is too large (more than 16 MiB)")
                                  : FormatString("is damaged (%zu bytes)", text.size());
    // The temporary string made for the "kept as" part lives until this whole expression ends, so
    // its c_str() stays valid while the outer message is formatted.
    ErrorString(FormatString("Preferences file '%s' %s; it was %s and the preferences start "
                             "empty",
                             store.path.c_str(), what.c_str(),
                             kept ? FormatString("kept as '%s'", aside.c_str()).c_str() : "left in place, unreadable"));
}

void LoadGlobalEntries(PrefStore& store)
{
    store.globalEntries.clear();
    if (store.globalPath.empty())
        return;
    std::string text;
    const BoundedFileRead fileRead = ReadStoreFile(store.globalPath, text);
    if (fileRead == BoundedFileRead::kMissing)
        return;
    // Unlike the application's file, this one is neither renamed nor written: a failure costs a
    // warning and nothing on disk changes.
    if (fileRead != BoundedFileRead::kRead || !ParsePlayerPrefsEntries(text, store.globalEntries))
        WarningString(FormatString("Global preferences file '%s' is damaged; it is ignored", store.globalPath.c_str()));
}

// Opens the default store on first use when start-up did not.
PrefStore& OpenedStore()
{
    // Takes no lock itself: the caller must already hold store.mutex, and since std::mutex is not
    // recursive, locking here would deadlock. Opening this way loads no global entries and uses
    // the path for an empty bundle identifier.
    PrefStore& store = Store();
    if (!store.opened)
    {
        store.path = PlayerPrefs::DefaultPath({});
        LoadApplicationEntries(store);
        store.opened = true;
    }
    return store;
}

// Expects an encoded key and a held lock; the pointer refers into a map and must not be used after
// the lock is released. An application entry hides a global one of the same key even when their
// kinds differ.
const PrefValue* FindValue(const PrefStore& store, const EngineString& key)
{
    auto found = store.entries.find(key);
    if (found != store.entries.end())
        return &found->second;
    found = store.globalEntries.find(key);
    return found != store.globalEntries.end() ? &found->second : nullptr;
}

void Put(const std::string_view key, PrefValue value)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    // Replaces the earlier value together with its kind: after an int 5 under "score", storing a
    // string there makes GetInt("score") return its default.
    OpenedStore().entries[EncodeKey(key)] = std::move(value);
}

// The bytes go to a ".tmp" file beside the target and take its name only when complete, so a
// failure on the way leaves the previous file untouched.
bool WriteFileReplacing(const EngineString& path, const std::string& bytes)
{
    // A bare file name, or a file directly under "/", has no folder to create.
    const size_t slash = path.rfind('/');
    ErrorAndReturnValueIf(slash != EngineString::npos && slash > 0 &&
                              !CreateDirectoryRecursive(path.substr(0, slash).c_str()),
                          FormatString("Preferences folder for '%s' could not be created", path.c_str()), false);
    const EngineString temporary = path + ".tmp";
    FILE* const file = std::fopen(temporary.c_str(), "wb");
    ErrorAndReturnValueIf(
        file == nullptr,
        FormatString("Preferences file '%s' could not be written: %s", temporary.c_str(), std::strerror(errno)), false);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The call stands before "&& ok" in each step, so a failed write does not skip the later ones;
    // fclose in particular must run to release the file.
    ok = std::fflush(file) == 0 && ok;
    // The data is forced out before the rename, so that the final name does not come to stand for
    // contents still waiting in the system's cache.
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    ErrorString(FormatString("Preferences file '%s' could not be written: %s", path.c_str(), std::strerror(errno)));
    std::remove(temporary.c_str());
    return false;
}

// A folder name taken from the bundle: nothing that leaves the data home.
bool IsPlainFolderName(const std::string_view name)
{
    // "com.example.game" passes, while "../x" fails on its slash. A NUL is refused because it
    // would cut the path short once passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The engine's string and integer preferences go to the same store, each as its kind.
EngineString PlatformGetPreferenceString(const std::string_view key, const std::string_view defaultValue)
{
    return PlayerPrefs::GetString(key, defaultValue);
}

void PlatformSetPreferenceString(const std::string_view key, const std::string_view value)
{
    PlayerPrefs::SetString(key, value);
}

int32_t PlatformGetPreferenceInt(const std::string_view key, const int32_t defaultValue)
{
    return PlayerPrefs::GetInt(key, defaultValue);
}

const PreferenceStore kPlatformPreferenceStore = {&PlatformGetPreferenceString, &PlatformSetPreferenceString,
                                                  &PlatformGetPreferenceInt};

// Drops Sync's result to serve as a hook; a failed write has already been logged by then.
void SyncPreferences()
{
    PlayerPrefs::Sync();
}

// DerozEngine.PlayerPrefs.

bool PlayerPrefs_TrySetInt(ScriptingStringArg key, const int32_t value)
{
    return PlayerPrefs::SetInt(key.ToCpp(), value);
}

bool PlayerPrefs_TrySetFloat(ScriptingStringArg key, const float value)
{
    return PlayerPrefs::SetFloat(key.ToCpp(), value);
}

int32_t PlayerPrefs_GetInt(ScriptingStringArg key, const int32_t defaultValue)
{
    return PlayerPrefs::GetInt(key.ToCpp(), defaultValue);
}

float PlayerPrefs_GetFloat(ScriptingStringArg key, const float defaultValue)
{
    return PlayerPrefs::GetFloat(key.ToCpp(), defaultValue);
}

bool PlayerPrefs_HasKey(ScriptingStringArg key)
{
    return PlayerPrefs::HasKey(key.ToCpp());
}

void PlayerPrefs_DeleteKey(ScriptingStringArg key)
{
    PlayerPrefs::DeleteKey(key.ToCpp());
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}

} // namespace

// True means stored in memory; it says nothing about the file, which changes at the next Sync.
bool PlayerPrefs::SetInt(const std::string_view key, const int32_t value)
{
    PrefValue stored;
    stored.kind = PrefKind::Int;
    stored.intValue = value;
    Put(key, std::move(stored));
    return true;
}

bool PlayerPrefs::SetFloat(const std::string_view key, const float value)
{
    PrefValue stored;
    stored.kind = PrefKind::Float;
    stored.floatValue = value;
    Put(key, std::move(stored));
    return true;
}

bool PlayerPrefs::SetString(const std::string_view key, const std::string_view value)
{
    PrefValue stored;
    stored.kind = PrefKind::String;
    stored.text = value;
    Put(key, std::move(stored));
    return true;
}

int32_t PlayerPrefs::GetInt(const std::string_view key, const int32_t defaultValue)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const PrefValue* const value = FindValue(OpenedStore(), EncodeKey(key));
    // The kind must match and nothing is converted: a key holding the float 2.5 gives GetInt's
    // default, not 2.
    return value != nullptr && value->kind == PrefKind::Int ? value->intValue : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string_view key, const float defaultValue)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const PrefValue* const value = FindValue(OpenedStore(), EncodeKey(key));
    return value != nullptr && value->kind == PrefKind::Float ? value->floatValue : defaultValue;
}

EngineString PlayerPrefs::GetString(const std::string_view key, const std::string_view defaultValue)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const PrefValue* const value = FindValue(OpenedStore(), EncodeKey(key));
    // The result is built before the lock is released, so the caller gets its own string and no
    // reference into the map.
    return value != nullptr && value->kind == PrefKind::String ? value->text : EngineString(defaultValue);
}

bool PlayerPrefs::HasKey(const std::string_view key)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    // True for a value of any kind, so a key can exist while a getter of another kind still
    // returns its default.
    return FindValue(OpenedStore(), EncodeKey(key)) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string_view key)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    const auto found = OpenedStore().entries.find(EncodeKey(key));
    // OpenedStore returns this same store, so the iterator and end() belong to one map. A global
    // entry under the erased key becomes visible again, and HasKey then stays true.
    if (found != store.entries.end())
        store.entries.erase(found);
}

void PlayerPrefs::DeleteAll()
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    // Of the keys both domains show, only the application's can go.
    OpenedStore().entries.clear();
}

bool PlayerPrefs::Sync()
{
    PrefStore& store = Store();
    std::string bytes;
    EngineString path;
    {
        const std::lock_guard<std::mutex> lock(store.mutex);
        // Only the snapshot is taken under the lock. Writing to disk happens after it, so other
        // threads can use the preferences meanwhile.
        bytes = SerializePlayerPrefsEntries(OpenedStore().entries);
        path = store.path;
    }
    return WriteFileReplacing(path, bytes);
}

void PlayerPrefs::Open(const std::string_view path, const std::string_view globalDomainPath)
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    store.path = path;
    store.globalPath = globalDomainPath;
    // Loading clears the entries first, so opening again discards changes that were not synced. An
    // empty global path leaves the global entries empty.
    LoadApplicationEntries(store);
    LoadGlobalEntries(store);
    store.opened = true;
}

EngineString PlayerPrefs::DefaultPath(const std::string_view bundleIdentifier)
{
    EngineString dataHome;
    const char* const xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored. With "/data" and "com.example.game" the result is
    // "/data/com.example.game/prefs.json"; without either variable and with an empty identifier it
    // is "/.local/share/Deroz/prefs.json".
    if (xdg != nullptr && xdg[0] == '/')
    {
        dataHome = xdg;
    }
    else
    {
        const char* const home = std::getenv("HOME");
        dataHome = home != nullptr ? home : "";
        dataHome += "/.local/share";
    }
    const std::string_view folder = IsPlainFolderName(bundleIdentifier) ? bundleIdentifier : "Deroz";
    dataHome += "/";
    dataHome.append(folder.data(), folder.size());
    dataHome += "/prefs.json";
    return dataHome;
}

EngineString PlayerPrefs::GetPath()
{
    PrefStore& store = Store();
    const std::lock_guard<std::mutex> lock(store.mutex);
    return OpenedStore().path;
}

void InstallPlatformPreferences(const std::string_view bundleIdentifier)
{
    // Opened before the engine gets the store: a preference read coming earlier would open the
    // default folder instead of the bundle's.
    PlayerPrefs::Open(PlayerPrefs::DefaultPath(bundleIdentifier), {});
    SetPreferenceStore(&kPlatformPreferenceStore);
    PlayerLifecycleHooks hooks = GetPlayerLifecycleHooks();
    hooks.writePreferences = &SyncPreferences;
    SetPlayerLifecycleHooks(hooks);
}

void UninstallPlatformPreferences()
{
    // Detached first, so that engine preference calls no longer arrive here and reopen the store
    // while it is emptied.
    SetPreferenceStore(nullptr);
    {
        // Nothing of the store outlives the engine's memory check; what was
        // not synced is dropped, as on the device.
        PrefStore& store = Store();
        const std::lock_guard<std::mutex> lock(store.mutex);
        // Swapping with a temporary hands the old contents to it, and its destructor frees them at
        // once; clear() on a string may keep its buffer.
        PrefMap().swap(store.entries);
        PrefMap().swap(store.globalEntries);
        EngineString().swap(store.path);
        EngineString().swap(store.globalPath);
        // A later access opens the default path again instead of using the emptied one.
        store.opened = false;
    }
    PlayerLifecycleHooks hooks = GetPlayerLifecycleHooks();
    hooks.writePreferences = nullptr;
    SetPlayerLifecycleHooks(hooks);
}

// The registered adapters convert the script's key with ToCpp before PlayerPrefs takes the lock.
void RegisterPlayerPrefsBindings()
{
    RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetInt", &PlayerPrefs_TrySetInt);
    RegisterInternalCall("DerozEngine.PlayerPrefs::TrySetFloat", &PlayerPrefs_TrySetFloat);
    RegisterInternalCall("DerozEngine.PlayerPrefs::GetInt", &PlayerPrefs_GetInt);
    RegisterInternalCall("DerozEngine.PlayerPrefs::GetFloat", &PlayerPrefs_GetFloat);
    RegisterInternalCall("DerozEngine.PlayerPrefs::HasKey", &PlayerPrefs_HasKey);
    RegisterInternalCall("DerozEngine.PlayerPrefs::DeleteKey", &PlayerPrefs_DeleteKey);
    RegisterInternalCall("DerozEngine.PlayerPrefs::DeleteAll", &PlayerPrefs_DeleteAll);
}
