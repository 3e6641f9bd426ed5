#pragma once

#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// The key/value preference store. The platform layer installs its persistent
// store at start-up; until then values live in memory.
struct PreferenceStore
{
    EngineString (*getString)(std::string_view key, std::string_view defaultValue);
    void (*setString)(std::string_view key, std::string_view value);
};

void SetPreferenceStore(const PreferenceStore* store);

EngineString GetPreferenceString(std::string_view key, std::string_view defaultValue);
void SetPreferenceString(std::string_view key, std::string_view value);
