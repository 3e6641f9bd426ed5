#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// The key/value preference store. The platform layer installs its persistent
// store at start-up; until then values live in memory.
struct PreferenceStore
{
    EngineString (*getString)(std::string_view key, std::string_view defaultValue);
    void (*setString)(std::string_view key, std::string_view value);
    // The stored value when the entry is an integer, else the default.
    int32_t (*getInt)(std::string_view key, int32_t defaultValue);
};

void SetPreferenceStore(const PreferenceStore* store);

EngineString GetPreferenceString(std::string_view key, std::string_view defaultValue);
void SetPreferenceString(std::string_view key, std::string_view value);
int32_t GetPreferenceInt(std::string_view key, int32_t defaultValue);
