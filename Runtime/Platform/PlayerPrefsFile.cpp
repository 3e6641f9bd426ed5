#include "Runtime/Platform/PlayerPrefsFile.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace
{
constexpr const char* kKindNames[] = {"int", "float", "string"};
} // namespace

bool ParsePlayerPrefsEntries(const std::string& text, PrefMap& out)
{
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return false;
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_object())
        return false;
    PrefMap parsed;
    for (auto member = entries->begin(); member != entries->end(); ++member)
    {
        const nlohmann::json& entry = *member;
        if (!entry.is_object())
            return false;
        const auto type = entry.find("type");
        const auto value = entry.find("value");
        if (type == entry.end() || !type->is_string() || value == entry.end())
            return false;
        const std::string& kind = type->get_ref<const std::string&>();
        PrefValue parsedValue;
        if (kind == "int" && value->is_number_integer())
        {
            const int64_t number = value->get<int64_t>();
            if (number < INT32_MIN || number > INT32_MAX)
                return false;
            parsedValue.kind = PrefKind::Int;
            parsedValue.intValue = static_cast<int32_t>(number);
        }
        else if (kind == "float" && value->is_number())
        {
            // A number past the float range has no float to read as (and the
            // writer could not write one back), like an int past 32 bits.
            const double number = value->get<double>();
            if (!(std::fabs(number) <= std::numeric_limits<float>::max()))
                return false;
            parsedValue.kind = PrefKind::Float;
            parsedValue.floatValue = static_cast<float>(number);
        }
        else if (kind == "string" && value->is_string())
        {
            parsedValue.kind = PrefKind::String;
            const std::string& text = value->get_ref<const std::string&>();
            parsedValue.text.assign(text.data(), text.size());
        }
        else
        {
            return false;
        }
        parsed[EngineString(member.key().data(), member.key().size())] = std::move(parsedValue);
    }
    out.swap(parsed);
    return true;
}

std::string SerializePlayerPrefsEntries(const PrefMap& entries)
{
    nlohmann::json document = nlohmann::json::object();
    nlohmann::json& out = document["entries"] = nlohmann::json::object();
    for (const auto& [key, value] : entries)
    {
        // JSON has no number for an infinity or NaN (it would be written as
        // null, which refuses the whole file when it is read): such an entry
        // is left out, and reads as the caller's default after a restart.
        if (value.kind == PrefKind::Float && !std::isfinite(value.floatValue))
            continue;
        nlohmann::json entry = nlohmann::json::object();
        entry["type"] = kKindNames[static_cast<int>(value.kind)];
        switch (value.kind)
        {
        case PrefKind::Int:
            entry["value"] = value.intValue;
            break;
        case PrefKind::Float:
            entry["value"] = value.floatValue;
            break;
        case PrefKind::String:
            entry["value"] = std::string(value.text.c_str(), value.text.size());
            break;
        }
        out[std::string(key.c_str(), key.size())] = std::move(entry);
    }
    // Invalid UTF-8 in a key or string is written escaped rather than refused.
    return document.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}
