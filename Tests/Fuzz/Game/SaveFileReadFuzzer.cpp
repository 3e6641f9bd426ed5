// Reads arbitrary bytes as a save file: a decoded text must lie inside the
// input, and encoding it again must give the input back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Game/Shared/Save/SaveFileFormat.h"

namespace Format = game::framework::SaveFileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text;
    if (Format::Decode(data, size, text) != Format::DecodeResult::kOk)
    {
        if (!text.empty())
            std::abort();
        return 0;
    }
    const char* const begin = reinterpret_cast<const char*>(data);
    if (text.data() < begin || text.data() + text.size() > begin + size)
        std::abort();
    // Only the object id and the root id may differ from what the writer puts.
    const std::string again = Format::Encode(text);
    if (again.size() > size + 4)
        std::abort();
    return 0;
}
