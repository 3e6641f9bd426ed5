#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

constexpr int kMaxShaderKeywords = 128;

// Built-in keyword indices other code relies on.
enum BuiltinShaderKeyword : int
{
    kShaderKeywordShadowsDepth = 6,
    kShaderKeywordShadowsScreen = 7,
    kShaderKeywordShadowsCube = 8,
    kBuiltinShaderKeywordCount = 32,
};

// The process-wide keyword registry: names interned into dense indices 0-127
// (letter case significant). Main thread only.
class ShaderKeywordRegistry
{
public:
    // Creates the registry with the 32 built-in keywords (does nothing when it
    // exists) and fills the GPU program loader's keyword hook.
    static void Initialize();
    static void Cleanup();
    static bool IsInitialized();

    // The index of the name, registering it when new. Past 128 names the
    // limit message is logged once and 127 returned, the name unregistered.
    static int GetOrCreate(const char* name);
    // The registered name, "" for an unknown index; creates the registry first
    // when it does not exist.
    static const char* GetName(int index);
    static int GetCount();
};

// A set of keywords as a 128-bit mask: index n is bit n % 64 of word n / 64.
struct ShaderKeywordSet
{
    uint64_t words[2] = {0, 0};

    void Enable(const int index) { words[index >> 6] |= uint64_t(1) << (index & 63); }
    void Disable(const int index) { words[index >> 6] &= ~(uint64_t(1) << (index & 63)); }
    bool IsEnabled(const int index) const { return (words[index >> 6] >> (index & 63)) & 1u; }
    void Reset() { words[0] = words[1] = 0; }
    bool IsEmpty() const { return (words[0] | words[1]) == 0; }
    int Count() const { return __builtin_popcountll(words[0]) + __builtin_popcountll(words[1]); }

    ShaderKeywordSet& operator|=(const ShaderKeywordSet& other)
    {
        words[0] |= other.words[0];
        words[1] |= other.words[1];
        return *this;
    }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

    // Clears the set, then enables every name of the string; only the space
    // character separates names, empty pieces are skipped, unknown names are
    // registered.
    void FromString(const char* text);
    // The names of the set, sorted byte-wise ascending.
    void GetNames(dynamic_array<const char*>& names) const;
    // GetNames joined with single spaces.
    EngineString ToString() const;
};
