#include "Runtime/Serialize/TypeTrees/CommonString.h"

#include <cstring>

#include "Runtime/Serialize/TypeTrees/CommonStringIndex.h"

const char* CommonStringLookup(const char* text)
{
    if (const CommonStringIndex* const index = GetCommonStringIndex())
        return index->Find(text);

    // Outside the init pass (tools and tests that do not start the engine):
    // a scan of the buffer gives the same answers.
    if (text == nullptr)
        return nullptr;
    if (IsCommonString(text))
        return text;
    for (size_t offset = 0; offset < kCommonStringBufferSize;)
    {
        const char* const entry = kCommonStringBuffer + offset;
        if (std::strcmp(entry, text) == 0)
            return entry;
        offset += std::strlen(entry) + 1;
    }
    return nullptr;
}

bool CommonStringEquals(const char* a, const char* b)
{
    if (IsCommonString(a) && IsCommonString(b))
    {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}
