#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"

namespace
{
constexpr const char* kBuiltinShaderKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "DEROZ_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "ETC1_EXTERNAL_ALPHA",
};

struct KeywordNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Keys are private copies (label Shader, alignment 16).
using KeywordMap = std::map<const char*, int, KeywordNameLess,
                            STLLabelAllocator<std::pair<const char* const, int>, MemoryLabel::Shader>>;

KeywordMap* gShaderKeywords = nullptr;

int RegisterKeywordCopy(KeywordMap& keywords, const char* const name, const size_t length)
{
    char* const copy = static_cast<char*>(MallocWithLabel(length + 1, 16, MemoryLabel::Shader, 0, __FILE__, __LINE__));
    std::memcpy(copy, name, length);
    copy[length] = '\0';
    const int index = int(keywords.size());
    keywords.emplace(copy, index);
    return index;
}

int GetOrCreateKeyword(const char* const name)
{
    if (gShaderKeywords == nullptr)
        ShaderKeywordRegistry::Initialize();
    KeywordMap& keywords = *gShaderKeywords;
    const KeywordMap::const_iterator found = keywords.find(name);
    if (found != keywords.end())
        return found->second;
    if (int(keywords.size()) < kMaxShaderKeywords)
        return RegisterKeywordCopy(keywords, name, std::strlen(name));

    EngineString message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some "
        "shaders or make them use less keywords.\nKeywords used in project now:",
        kMaxShaderKeywords, name);
    for (const auto& entry : keywords)
    {
        message += ' ';
        message += entry.first;
    }
    LogMessageOnce(message, kLogModeError, 0);
    return kMaxShaderKeywords - 1;
}

int ShaderKeywordFromLoader(const char* const name, const size_t length)
{
    TempString copy(name, length);
    return GetOrCreateKeyword(copy.c_str());
}
} // namespace

void ShaderKeywordRegistry::Initialize()
{
    if (gShaderKeywords == nullptr)
    {
        gShaderKeywords = NewWithLabel<KeywordMap>(MemoryLabel::Shader);
        for (const char* const name : kBuiltinShaderKeywords)
            RegisterKeywordCopy(*gShaderKeywords, name, std::strlen(name));
    }
    SetShaderKeywordHook(&ShaderKeywordFromLoader);
}

void ShaderKeywordRegistry::Cleanup()
{
    SetShaderKeywordHook(nullptr);
    if (gShaderKeywords == nullptr)
        return;
    for (const auto& entry : *gShaderKeywords)
        FreeWithLabel(const_cast<char*>(entry.first), MemoryLabel::Shader);
    DeleteWithLabel(gShaderKeywords, MemoryLabel::Shader);
    gShaderKeywords = nullptr;
}

bool ShaderKeywordRegistry::IsInitialized()
{
    return gShaderKeywords != nullptr;
}

int ShaderKeywordRegistry::GetOrCreate(const char* const name)
{
    return GetOrCreateKeyword(name != nullptr ? name : "");
}

const char* ShaderKeywordRegistry::GetName(const int index)
{
    if (gShaderKeywords == nullptr)
        Initialize();
    for (const auto& entry : *gShaderKeywords)
    {
        if (entry.second == index)
            return entry.first;
    }
    return "";
}

int ShaderKeywordRegistry::GetCount()
{
    return gShaderKeywords != nullptr ? int(gShaderKeywords->size()) : 0;
}

void ShaderKeywordSet::FromString(const char* const text)
{
    Reset();
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    // One scratch buffer for every piece: the stack for usual strings.
    char stackBuffer[2000];
    TempString heapBuffer;
    char* scratch = stackBuffer;
    if (length >= 1984)
    {
        heapBuffer.resize(length + 16);
        scratch = heapBuffer.data();
    }
    size_t start = 0;
    while (start <= length)
    {
        const char* const space = static_cast<const char*>(std::memchr(text + start, ' ', length - start));
        const size_t end = space != nullptr ? size_t(space - text) : length;
        if (end > start)
        {
            std::memcpy(scratch, text + start, end - start);
            scratch[end - start] = '\0';
            Enable(ShaderKeywordRegistry::GetOrCreate(scratch));
        }
        start = end + 1;
    }
}

void ShaderKeywordSet::GetNames(dynamic_array<const char*>& names) const
{
    names.clear();
    names.reserve(size_t(Count()));
    for (int i = 0; i < kMaxShaderKeywords; ++i)
    {
        if (IsEnabled(i))
            names.push_back(ShaderKeywordRegistry::GetName(i));
    }
    std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

EngineString ShaderKeywordSet::ToString() const
{
    dynamic_array<const char*> names(MemoryLabel::TempAlloc);
    GetNames(names);
    size_t total = 0;
    for (size_t i = 0; i < names.size(); ++i)
        total += std::strlen(names[i]) + (i > 0 ? 1 : 0);
    EngineString result;
    result.reserve(total);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            result += ' ';
        result += names[i];
    }
    return result;
}
