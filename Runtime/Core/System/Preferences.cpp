#include "Runtime/Core/System/Preferences.h"

#include <map>
#include <mutex>

namespace
{

std::mutex g_MemoryStoreMutex;
std::map<std::string, std::string>& MemoryStore()
{
    static std::map<std::string, std::string> store;
    return store;
}

std::string MemoryGetString(const std::string& key, const std::string& defaultValue)
{
    const std::lock_guard<std::mutex> lock(g_MemoryStoreMutex);
    const auto found = MemoryStore().find(key);
    return found != MemoryStore().end() ? found->second : defaultValue;
}

void MemorySetString(const std::string& key, const std::string& value)
{
    const std::lock_guard<std::mutex> lock(g_MemoryStoreMutex);
    MemoryStore()[key] = value;
}

const PreferenceStore kMemoryStore = {MemoryGetString, MemorySetString};
const PreferenceStore* g_Store = &kMemoryStore;

} // namespace

void SetPreferenceStore(const PreferenceStore* store)
{
    g_Store = store != nullptr ? store : &kMemoryStore;
}

std::string GetPreferenceString(const std::string& key, const std::string& defaultValue)
{
    return g_Store->getString(key, defaultValue);
}

void SetPreferenceString(const std::string& key, const std::string& value)
{
    g_Store->setString(key, value);
}
