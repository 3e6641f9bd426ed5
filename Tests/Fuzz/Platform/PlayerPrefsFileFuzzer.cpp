// Parses arbitrary bytes as the preferences store's file: a store that parses
// is written and read back to the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Platform/PlayerPrefsFile.h"

namespace
{
bool SameEntries(const PrefMap& a, const PrefMap& b)
{
    if (a.size() != b.size())
        return false;
    // Entries are paired by position. The size check above lets the loop test only left against
    // its end, as right runs out at the same step.
    for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
    {
        if (left->first != right->first || left->second.kind != right->second.kind)
            return false;
        const PrefValue& x = left->second;
        const PrefValue& y = right->second;
        if (x.kind == PrefKind::Int && x.intValue != y.intValue)
            return false;
        // Compared as bits: with != a NaN would differ from itself, and 0.0 and -0.0 would pass as
        // equal.
        if (x.kind == PrefKind::Float && std::memcmp(&x.floatValue, &y.floatValue, sizeof(float)) != 0)
            return false;
        if (x.kind == PrefKind::String && x.text != y.text)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    PrefMap entries;
    if (!ParsePlayerPrefsEntries(text, entries))
    {
        // A refused parse must leave no entries behind, not even ones read before the error.
        if (!entries.empty())
            std::abort();
        return 0;
    }
    PrefMap again;
    // Entries are compared and not text, since the input may spell the same store differently from
    // the serializer.
    if (!ParsePlayerPrefsEntries(SerializePlayerPrefsEntries(entries), again) || !SameEntries(entries, again))
        std::abort();
    return 0;
}
