#include "Runtime/Graphics/Device/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/System/SystemInfo.h"

namespace
{
// Constant-initialised: the record exists before any code runs.
constinit GraphicsCaps gGraphicsCaps;

// Light pre-pass rendering needs this much memory unless the amount is unknown.
constexpr int kPrePassMinimumMemoryMB = 450;
} // namespace

GraphicsCaps& GetGraphicsCaps()
{
    return gGraphicsCaps;
}

void GraphicsCaps::ComputeDerivedFlags()
{
    ComputeDerivedFlags(GetPhysicalMemoryMB());
}

void GraphicsCaps::ComputeDerivedFlags(const int physicalMemoryMB)
{
    const bool enoughMemory = physicalMemoryMB == 0 || physicalMemoryMB >= kPrePassMinimumMemoryMB;
    hasPrePassRenderLoop = shaderLevel >= 30 && supportsRenderTextures &&
                           supportsRenderTextureFormat[kRTFormatDepth] != 0 && hasDepthTextures && hasStencil &&
                           enoughMemory;
    hasDeferredShading = false;
}

void SetGraphicsCapsText(char (&field)[GraphicsCaps::kTextSize], const char* const text)
{
    if (text == nullptr)
    {
        field[0] = '\0';
        return;
    }
    const size_t length = std::min(std::strlen(text), size_t(GraphicsCaps::kTextSize - 1));
    std::memcpy(field, text, length);
    field[length] = '\0';
}

void ResetGraphicsCapsForTests()
{
    gGraphicsCaps = GraphicsCaps();
    ClearGraphicsCapsGLES(gGraphicsCaps.gles);
}
