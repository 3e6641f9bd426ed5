/*
 * Forwards each preference call to the installed table of functions, which starts as an in-memory
 * map of strings guarded by one mutex. Installing another store copies nothing across, so values
 * set earlier stay behind in memory. The table is kept by pointer and must outlive its use.
 */
#include "Runtime/Core/System/Preferences.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>

#include "Runtime/Core/Memory/STLLabelAllocator.h"

namespace
{

// Keys are looked up by view, without a copy.
using MemoryPreferenceMap =
    std::map<EngineString, EngineString, std::less<>,
             STLLabelAllocator<std::pair<const EngineString, EngineString>, MemoryLabel::Utility>>;

std::mutex g_MemoryStoreMutex;
// The map is built on first use, so it is ready even for calls made during static initialisation.
// Callers hold g_MemoryStoreMutex while they use the reference.
MemoryPreferenceMap& MemoryStore()
{
    static MemoryPreferenceMap store;
    return store;
}

EngineString MemoryGetString(const std::string_view key, const std::string_view defaultValue)
{
    const std::lock_guard<std::mutex> lock(g_MemoryStoreMutex);
    const auto found = MemoryStore().find(key);
    // The returned string is built before the lock is released, so a later write cannot affect it.
    return found != MemoryStore().end() ? found->second : EngineString(defaultValue);
}

void MemorySetString(const std::string_view key, const std::string_view value)
{
    const std::lock_guard<std::mutex> lock(g_MemoryStoreMutex);
    MemoryPreferenceMap& store = MemoryStore();
    const auto found = store.find(key);
    if (found != store.end())
        found->second = value;
    else
        store.emplace(EngineString(key), EngineString(value));
}

// Memory holds text only: an entry is an integer when its whole text is one.
int32_t MemoryGetInt(const std::string_view key, const int32_t defaultValue)
{
    // The mutex is taken and released inside this call; holding it here as well would deadlock. An
    // empty stored value is treated like a missing one.
    const EngineString text = MemoryGetString(key, {});
    if (text.empty())
        return defaultValue;
    char* end = nullptr;
    // strtol reports overflow through errno and does not reset it on success, so an old error must
    // be cleared first.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // "12" is accepted; "12px" stops at "p" and gives the default. "3000000000" fits a 64-bit long
    // but exceeds INT32_MAX, so it gives the default too.
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(value);
}

const PreferenceStore kMemoryStore = {MemoryGetString, MemorySetString, MemoryGetInt};
// This is a plain pointer without a lock, so a store has to be installed before other threads use
// preferences.
const PreferenceStore* g_Store = &kMemoryStore;

} // namespace

void SetPreferenceStore(const PreferenceStore* store)
{
    g_Store = store != nullptr ? store : &kMemoryStore;
}

EngineString GetPreferenceString(const std::string_view key, const std::string_view defaultValue)
{
    return g_Store->getString(key, defaultValue);
}

void SetPreferenceString(const std::string_view key, const std::string_view value)
{
    g_Store->setString(key, value);
}

int32_t GetPreferenceInt(const std::string_view key, const int32_t defaultValue)
{
    return g_Store->getInt(key, defaultValue);
}
