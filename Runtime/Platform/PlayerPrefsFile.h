#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// The preferences store's file: a JSON object whose "entries" map each key to
// {"type": "int" | "float" | "string", "value": ...}.
enum class PrefKind : uint8_t
{
    Int,
    Float,
    String,
};

struct PrefValue
{
    PrefKind kind = PrefKind::String;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    EngineString text;
};

using PrefMap = std::map<EngineString, PrefValue, std::less<>,
                         STLLabelAllocator<std::pair<const EngineString, PrefValue>, MemoryLabel::Utility>>;

// The entries of a store file; false when it is not one (nothing is taken
// from it then).
bool ParsePlayerPrefsEntries(const std::string& text, PrefMap& out);
// The file's text of the entries.
std::string SerializePlayerPrefsEntries(const PrefMap& entries);
