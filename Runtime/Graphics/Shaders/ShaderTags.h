#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

// The IDs fixed at start-up; further strings get IDs from 12 up.
enum BuiltinShaderTag : int
{
    kShaderTagLightMode = 0,
    kShaderTagShadowCaster = 1,
    kShaderTagShadowCollector = 2,
    kShaderTagVertex = 3,
    kShaderTagVertexLM = 4,
    kShaderTagVertexLMRGBM = 5,
    kShaderTagTrue = 6,
    kShaderTagQueue = 7,
    kShaderTagRequireOptions = 8,
    kShaderTagForceNoShadowCasting = 9,
    kShaderTagIgnoreProjector = 10,
    kShaderTagShadowSupport = 11,
    kBuiltinShaderTagCount = 12,
};

// ShaderLab tag names and values interned into one dense ID space, compared
// without regard to ASCII letter case. Main thread only.
class ShaderTagRegistry
{
public:
    static void Initialize();
    static void Cleanup();

    // Creates the registry (with the built-in IDs) when it does not exist.
    static int GetOrCreate(const char* tag);
    // A copy of the stored string, "<unknown tag>" when no entry has the ID.
    static EngineString GetName(int id);
};

// a-z become A-Z, every other byte is kept.
void ToUpperAsciiInPlace(EngineString& text);
EngineString ToUpperAscii(EngineString text);
