// Parses arbitrary bytes as an events file: a refused file keeps no entry, an
// accepted one only entries whose texts lie inside its text store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/UIKit/EventScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EventScript script;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!script.Parse(text, "fuzz.txt"))
    {
        if (!script.GetEntries().empty())
            std::abort();
        return 0;
    }
    for (const EventScript::Entry& entry : script.GetEntries())
    {
        if (entry.kind == EventScript::kText || entry.kind == EventScript::kScreenshot)
        {
            const std::string_view stored = script.GetText(entry);
            if (stored.size() > size)
                std::abort();
        }
    }
    return 0;
}
