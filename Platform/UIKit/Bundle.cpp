/*
 * Keeps one process-wide record of the application folder and the top level of its Info.json,
 * along with framework counters and a small table of framework paths. Setting the path reads the
 * dictionary into a flat array, which the typed lookups then search by key and type tag. The
 * strings handed out point into this record, so they last only until the path is set again or the
 * bundle is reset.
 */
#include "Platform/UIKit/Bundle.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/BoundedFileRead.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// One top-level member of the dictionary. integer holds the number for type 1 and 0 or 1 for type
// 2. Type -1 marks a value of another kind, such as null, a fraction or an object; no lookup asks
// for it, so its key reads as absent.
struct InfoEntry
{
    EngineString key;
    EngineString text;
    long long integer = 0;
    // 0 string, 1 integer, 2 Boolean, 3 array of strings (text holds each
    // string followed by a zero byte)
    int type = 0;
};

struct MainBundleState
{
    EngineString path;
    // Few keys: a linear search is enough.
    InfoEntry* entries = nullptr;
    size_t entryCount = 0;
    int frameworkLoadAttempts = 0;
    int frameworkUnloads = 0;
    // Frameworks the stand-in system's fakes provide (at most a few).
    const char* systemFrameworks[4] = {};
};

MainBundleState& GetMainBundleState()
{
    static MainBundleState state;
    return state;
}

// The entries were built by placement new in raw memory, so each destructor is run by hand before
// the block goes back under its label. Clearing the pointer and the count makes a second call do
// nothing.
void FreeInfoEntries(MainBundleState& state)
{
    for (size_t i = 0; i < state.entryCount; ++i)
        state.entries[i].~InfoEntry();
    if (state.entries != nullptr)
        DeleteWithLabel(static_cast<void*>(state.entries), MemoryLabel::Default);
    state.entries = nullptr;
    state.entryCount = 0;
}

// A dictionary of a few keys: anything larger is not one.
constexpr size_t kMaxInfoDictionaryBytes = 1024 * 1024;

// False, with the reason logged, when the bundle holds an Info.json that
// cannot be read; a missing file is an empty dictionary.
bool ReadInfoDictionary(MainBundleState& state)
{
    // Dropping the old entries first means that each early return below leaves an empty
    // dictionary, not the one of the previous folder.
    FreeInfoEntries(state);
    const EngineString file = state.path + "/Info.json";
    std::string text;
    const BoundedFileRead fileRead = ReadBoundedFile(file.c_str(), kMaxInfoDictionaryBytes, text);
    if (fileRead == BoundedFileRead::kMissing)
        return true;
    if (fileRead != BoundedFileRead::kRead)
    {
        ErrorString(FormatString("The bundle's information dictionary '%s' %s%s", file.c_str(),
                                 DescribeBoundedFileRead(fileRead),
                                 fileRead == BoundedFileRead::kTooLarge ? " (more than 1 MiB)" : ""));
        return false;
    }
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the next test catches.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        ErrorString(FormatString("'%s' is not a JSON object: the information dictionary stays empty", file.c_str()));
        return true;
    }
    // The extra slot keeps the size above zero: an empty object {} still asks for room for one
    // InfoEntry.
    void* const memory = NewWithLabel(sizeof(InfoEntry) * (document.size() + 1), MemoryLabel::Default,
                                      alignof(InfoEntry), __FILE__, __LINE__);
    if (memory == nullptr)
        return true;
    state.entries = static_cast<InfoEntry*>(memory);
    for (auto member = document.begin(); member != document.end(); ++member)
    {
        InfoEntry* const entry = ::new (&state.entries[state.entryCount]) InfoEntry();
        // Raised as soon as the entry is constructed, because FreeInfoEntries destroys exactly
        // this many.
        ++state.entryCount;
        entry->key = member.key().c_str();
        if (member->is_string())
            entry->text = member->get_ref<const std::string&>().c_str();
        else if (member->is_boolean())
        {
            entry->type = 2;
            entry->integer = member->get<bool>() ? 1 : 0;
        }
        else if (member->is_number_integer())
        {
            entry->type = 1;
            entry->integer = member->get<long long>();
        }
        else if (member->is_array())
        {
            entry->type = 3;
            for (const nlohmann::json& item : *member)
            {
                if (!item.is_string())
                    continue;
                const std::string& text = item.get_ref<const std::string&>();
                // ["a", "bc"] is stored as the bytes a, 0, b, c, 0. Measuring with strlen ends an
                // item at its first embedded zero byte, so one item cannot turn into two.
                entry->text.append(text.c_str(), std::strlen(text.c_str()));
                entry->text.append(1, '\0');
            }
        }
        else
            entry->type = -1;
    }
    return true;
}

// The entry with the key decides: if its type differs the answer is null, so InfoInteger on a
// Boolean fails instead of giving 0 or 1.
const InfoEntry* FindInfoEntry(const char* key, const int type)
{
    const MainBundleState& state = GetMainBundleState();
    for (size_t i = 0; i < state.entryCount; ++i)
    {
        if (state.entries[i].key == key)
            return state.entries[i].type == type ? &state.entries[i] : nullptr;
    }
    return nullptr;
}
} // namespace

namespace NSBundle
{
bool SetMainBundlePath(const char* path)
{
    MainBundleState& state = GetMainBundleState();
    // Must come before the read, which builds the file name from state.path.
    state.path = path;
    return ReadInfoDictionary(state);
}

const char* bundlePath()
{
    return GetMainBundleState().path.c_str();
}

bool InfoString(const char* key, const char** value)
{
    const InfoEntry* const entry = FindInfoEntry(key, 0);
    if (entry == nullptr)
        return false;
    *value = entry->text.c_str();
    return true;
}

bool InfoInteger(const char* key, long long* value)
{
    const InfoEntry* const entry = FindInfoEntry(key, 1);
    if (entry == nullptr)
        return false;
    *value = entry->integer;
    return true;
}

bool InfoArrayContains(const char* key, const char* value)
{
    const InfoEntry* const entry = FindInfoEntry(key, 3);
    if (entry == nullptr)
        return false;
    // For the bytes a, 0, b, c, 0 the items start at offsets 0 and 2, and the walk stops at offset
    // 5. An empty array has no bytes and matches nothing.
    const char* const end = entry->text.data() + entry->text.size();
    for (const char* item = entry->text.data(); item < end; item += std::strlen(item) + 1)
    {
        if (std::strcmp(item, value) == 0)
            return true;
    }
    return false;
}

bool InfoBool(const char* key, bool* value)
{
    const InfoEntry* const entry = FindInfoEntry(key, 2);
    if (entry == nullptr)
        return false;
    *value = entry->integer != 0;
    return true;
}

// The attempt is counted whether or not it succeeds. A registered path answers true without a look
// at the disk; any other path must name a directory, so a plain file is refused.
bool LoadFramework(const char* path)
{
    ++GetMainBundleState().frameworkLoadAttempts;
    struct stat info
    {
    };
    return IsSystemFramework(path) || (stat(path, &info) == 0 && S_ISDIR(info.st_mode));
}

// Keeps the pointer, not a copy, in the first free slot. A path whose text is already listed takes
// no second slot, so one removal undoes repeated registrations. When all four slots are taken the
// path is not registered.
void AddSystemFramework(const char* path)
{
    MainBundleState& state = GetMainBundleState();
    if (IsSystemFramework(path))
        return;
    for (const char*& slot : state.systemFrameworks)
    {
        if (slot == nullptr)
        {
            slot = path;
            return;
        }
    }
}

void RemoveSystemFramework(const char* path)
{
    for (const char*& slot : GetMainBundleState().systemFrameworks)
    {
        if (slot != nullptr && std::strcmp(slot, path) == 0)
            slot = nullptr;
    }
}

bool IsSystemFramework(const char* path)
{
    // Removal leaves null gaps between used slots, so the search skips them and does not stop at
    // the first.
    for (const char* const slot : GetMainBundleState().systemFrameworks)
    {
        if (slot != nullptr && std::strcmp(slot, path) == 0)
            return true;
    }
    return false;
}

int GetFrameworkLoadAttempts()
{
    return GetMainBundleState().frameworkLoadAttempts;
}

void UnloadFramework(const char*)
{
    ++GetMainBundleState().frameworkUnloads;
}

int GetFrameworkUnloads()
{
    return GetMainBundleState().frameworkUnloads;
}

// Releases the entries and the path. The framework counters and the registered frameworks keep
// their values.
void ResetMainBundle()
{
    MainBundleState& state = GetMainBundleState();
    FreeInfoEntries(state);
    state.path = EngineString();
}
} // namespace NSBundle
