/*
 * Interns strings as consecutive integer IDs in one shared map that ignores letter case. A new
 * string's ID is the map's size at that moment, so the built-in strings must go in first, and
 * GetOrCreate runs Initialize itself when the map does not exist. Entries leave only all together,
 * in Cleanup.
 */
#include "Runtime/Graphics/Shaders/ShaderTags.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// A position here becomes the ID, so the order must match BuiltinShaderTag: "QUEUE" at index 7 is
// kShaderTagQueue. Two entries differing only in case would share an ID and shift all later ones.
constexpr const char* kBuiltinShaderTags[kBuiltinShaderTagCount] = {
    "LIGHTMODE", "SHADOWCASTER",   "SHADOWCOLLECTOR",      "Vertex",          "VertexLM",      "VertexLMRGBM", "true",
    "QUEUE",     "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
};

struct ShaderTagLess
{
    bool operator()(const EngineString& a, const EngineString& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

using ShaderTagMap = std::map<EngineString, int, ShaderTagLess,
                              STLLabelAllocator<std::pair<const EngineString, int>, MemoryLabel::Shader>>;

ShaderTagMap* gShaderTags = nullptr;
} // namespace

void ShaderTagRegistry::Initialize()
{
    if (gShaderTags != nullptr)
        return;
    // Set before the loop, because GetOrCreate calls Initialize while the pointer is null.
    gShaderTags = NewWithLabel<ShaderTagMap>(MemoryLabel::Shader);
    for (const char* const tag : kBuiltinShaderTags)
        GetOrCreate(tag);
}

void ShaderTagRegistry::Cleanup()
{
    DeleteWithLabel(gShaderTags, MemoryLabel::Shader);
    gShaderTags = nullptr;
}

int ShaderTagRegistry::GetOrCreate(const char* const tag)
{
    if (gShaderTags == nullptr)
        Initialize();
    // A null tag shares the entry of the empty string.
    EngineString key(tag != nullptr ? tag : "");
    const ShaderTagMap::const_iterator found = gShaderTags->find(key);
    // The first spelling stays stored: "Queue" returns 7, and GetName(7) still gives "QUEUE".
    if (found != gShaderTags->end())
        return found->second;
    const int id = int(gShaderTags->size());
    gShaderTags->emplace(std::move(key), id);
    return id;
}

EngineString ShaderTagRegistry::GetName(const int id)
{
    if (gShaderTags != nullptr)
    {
        // The map is ordered by string, so finding an ID takes a walk over the entries.
        for (const auto& entry : *gShaderTags)
        {
            if (entry.second == id)
                return entry.first;
        }
    }
    return EngineString("<unknown tag>");
}

void ToUpperAsciiInPlace(EngineString& text)
{
    char* const bytes = text.data();
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Comparing byte ranges keeps the result independent of the locale and leaves multi-byte
        // UTF-8 characters intact.
        if (bytes[i] >= 'a' && bytes[i] <= 'z')
            bytes[i] = char(bytes[i] - 'a' + 'A');
    }
}

EngineString ToUpperAscii(EngineString text)
{
    ToUpperAsciiInPlace(text);
    return text;
}
