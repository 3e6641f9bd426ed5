#pragma once

#include <string>

// The key/value preference store. The platform layer installs its persistent
// store at start-up; until then values live in memory.
struct PreferenceStore
{
    std::string (*getString)(const std::string& key, const std::string& defaultValue);
    void (*setString)(const std::string& key, const std::string& value);
};

void SetPreferenceStore(const PreferenceStore* store);

std::string GetPreferenceString(const std::string& key, const std::string& defaultValue);
void SetPreferenceString(const std::string& key, const std::string& value);
