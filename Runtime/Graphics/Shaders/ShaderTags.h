#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

struct FastPropertyName;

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

// The first four fields of a sheet's texture slot.
struct ShaderTextureDefault
{
    int32_t textureID;
    int32_t assignedDimension;
    int32_t requiredDimension;
    int32_t defaultName;

    // Texture 0, the required dimension copied, the default texture's name
    // interned; the assigned dimension is left as it is.
    void Init(const char* defaultTextureName, int declaredDimension);
};

// a-z become A-Z, every other byte is kept.
void ToUpperAsciiInPlace(EngineString& text);
EngineString ToUpperAscii(EngineString text);
