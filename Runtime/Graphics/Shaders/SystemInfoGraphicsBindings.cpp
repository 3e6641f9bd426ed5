/*
 * Answers script queries about render texture support from GetGraphicsCaps, read anew on each
 * call. RegisterSystemInfoGraphicsBindings ties each function to its managed method name, so those
 * calls reach this code only after it has run.
 */
#include "Runtime/Graphics/Shaders/SystemInfoGraphicsBindings.h"

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Mono/InternalCalls.h"

bool SystemInfo_get_supportsRenderTextures()
{
    return GetGraphicsCaps().supportsRenderTextures;
}

bool SystemInfo_get_supportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextures && caps.imageEffectCount > 0;
}

bool SystemInfo_SupportsRenderTextureFormat(const int32_t format)
{
    // Negative values would index before the table: refused like too large ones.
    if (format < 0 || format >= kRTFormatCount)
        RaiseArgumentException("%s", "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without render textures the answer is false whatever the format table says; otherwise a
    // nonzero entry means supported.
    return caps.supportsRenderTextures && caps.supportsRenderTextureFormat[format] != 0;
}

void RegisterSystemInfoGraphicsBindings()
{
    // Each string must match the managed namespace, class and method exactly, with "::" before the
    // method.
    RegisterInternalCall("DerozEngine.SystemInfo::get_supportsRenderTextures", &SystemInfo_get_supportsRenderTextures);
    RegisterInternalCall("DerozEngine.SystemInfo::get_supportsImageEffects", &SystemInfo_get_supportsImageEffects);
    RegisterInternalCall("DerozEngine.SystemInfo::SupportsRenderTextureFormat",
                         &SystemInfo_SupportsRenderTextureFormat);
}
