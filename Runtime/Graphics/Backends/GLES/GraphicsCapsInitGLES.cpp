/*
 * Questions the current GL context and turns its level, version text, limits and extensions into
 * the fields of GraphicsCaps. InitGraphicsCapsGLES comes first and works from top to bottom, later
 * rules reading fields that earlier ones set. InitRenderTextureFormatCapsGLES follows and builds
 * on the level, the clamped flag, the sample limit and the depth and shadow fields left by the
 * first. Most features are granted by the level or else by an extension, and the "force-clamped"
 * argument shuts off much of the extension route. Render texture formats are also tried out on
 * real GL objects, so both steps need a live context.
 */
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Points into the process-wide GraphicsCaps once the set-up ran.
GraphicsCapsGLES* gGraphicsCapsGLES = nullptr;

// The shader channels a vertex declaration may always include: normal,
// colour and tangent (of vertex, normal, colour, texcoord 0-3, tangent).
constexpr uint32_t kAlwaysPresentChannelsGLES = 134;

// IMG's sample-count query, used with its render-to-texture extension.
constexpr GLenum kMaxSamplesIMG = 0x9135;

// Both ends are included. The comparison leans on the numeric order of the GLESLevel values, so a
// level inserted among them changes the ranges tested here.
bool LevelIn(const uint32_t level, const uint32_t first, const uint32_t last)
{
    return level >= first && level <= last;
}

// Extension questions of one capability set-up.
class ExtensionQuery
{
public:
    ExtensionQuery(const GLCallLayerGLES& callLayer, const bool clamped) : m_CallLayer(callLayer), m_Clamped(clamped) {}

    // Has and Any ignore clamped mode. A rule that should respect it goes through Feature or tests
    // the flag itself.
    bool Has(const char* const name) const { return m_CallLayer.HasExtension(name); }
    // Stops at the first extension present; an empty list answers false.
    bool Any(const std::initializer_list<const char*> names) const
    {
        for (const char* const name : names)
        {
            if (Has(name))
                return true;
        }
        return false;
    }
    // Granted by the level, else (outside clamped mode) by any extension.
    bool Feature(const bool granted, const std::initializer_list<const char*> names) const
    {
        // With granted true no extension is looked up. Passing false for granted makes a feature
        // depend on extensions alone, so clamped mode turns it off.
        return granted || (!m_Clamped && Any(names));
    }
    // The same, but the extensions are also asked in clamped mode when
    // askWhenClamped holds.
    bool FeatureAsking(const bool granted, const bool askWhenClamped,
                       const std::initializer_list<const char*> names) const
    {
        // With askWhenClamped set to the test for one level, that level may still ask its
        // extensions in clamped mode while the others may not.
        return granted || ((!m_Clamped || askWhenClamped) && Any(names));
    }
    bool Clamped() const { return m_Clamped; }
    const GLCallLayerGLES& CallLayer() const { return m_CallLayer; }

private:
    // Held by reference, so a query object must not outlive the call layer it was made from.
    const GLCallLayerGLES& m_CallLayer;
    bool m_Clamped;
};

// Cuts a name that is too long and writes the terminator itself, since memcpy copies the
// characters without it.
void SetProgramRendererName(GraphicsCaps& caps, const char* const name)
{
    const size_t length = std::min(std::strlen(name), sizeof(caps.programRendererName) - 1);
    std::memcpy(caps.programRendererName, name, length);
    caps.programRendererName[length] = '\0';
}

// Reads digits up to the first other character: "3.2" gives 3, while an empty text or "ES" gives
// 0.
int32_t LeadingInteger(const std::string_view text)
{
    int32_t value = 0;
    for (const char character : text)
    {
        if (character < '0' || character > '9')
            break;
        value = value * 10 + (character - '0');
        // Ends the loop before the number can overflow: value is at most 1000000 ahead of the
        // multiplication, so it stays at or below 10000009.
        if (value > 1000000)
            break;
    }
    return value;
}

// The level a desktop context of this version supports at most.
uint32_t DesktopLevelOfVersion(const int32_t major, const int32_t minor)
{
    // Counts up from the 4.0 level, so the 4.x levels must stay consecutive: 4.3 gives
    // kGLESLevelGLCore40 + 3. A minor version past the last known level gives a larger number,
    // which the caller's minimum with the requested level takes care of.
    if (major == 4)
        return kGLESLevelGLCore40 + static_cast<uint32_t>(std::max(minor, 0));
    if (major == 3)
        return minor <= 2 ? kGLESLevelGLCore32 : kGLESLevelGLCore33;
    // Other major versions answer the highest level, so the caller's minimum leaves the requested
    // level as it was.
    return kGLESLevelGLCore45;
}

// The ranges do not overlap, so the order of the tests does not matter. ES 2 and any level not
// listed end at 30.
int32_t ShaderLevelOf(const uint32_t level)
{
    if (LevelIn(level, kGLESLevelGLCore43, kGLESLevelGLCore45))
        return 50;
    if (LevelIn(level, kGLESLevelGLCore41, kGLESLevelGLCore42))
        return 41;
    if (LevelIn(level, kGLESLevelGLCore32, kGLESLevelGLCore40))
        return 40;
    if (LevelIn(level, kGLESLevelES31, kGLESLevelES31AEP))
        return 50;
    if (level == kGLESLevelES3)
        return 40;
    return 30;
}

// Fills the texts the later steps search, and reads the clamped flag. It therefore has to run
// before the GPU family is detected and before the ExtensionQuery is built.
void InitVersionTexts(const GLCallLayerGLES& callLayer, GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    SetGraphicsCapsText(caps.vendorText, callLayer.GetString(0));
    SetGraphicsCapsText(caps.rendererText, callLayer.GetString(1));
    SetGraphicsCapsText(caps.versionText, callLayer.GetString(2));

    gles.isForceClamped = HasCommandLineArgument("force-clamped");
    SetGraphicsCapsText(caps.driverText, "n/a");
    gles.esMajorVersion = 0;

    // "OpenGL ES 3.2 Mesa 22.3.6": the fourth piece keeps the rest of the text.
    EngineStringList pieces;
    // The example gives "OpenGL", "ES", "3.2" and "Mesa 22.3.6", hence major version 3 and the
    // last piece as driver text. A desktop text such as "4.1 Core" does not start with "OpenGL
    // ES", so the major version stays 0 and the driver text "n/a".
    SplitStringLimited(caps.versionText, ' ', pieces, 4);
    if (pieces.size() >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        gles.esMajorVersion = LeadingInteger(pieces[2]);
        if (pieces.size() == 4)
            SetGraphicsCapsText(caps.driverText, pieces[3].c_str());
    }
    // Adds the "OpenGL" in front where the context's own text lacks it, so "4.1 Core" becomes
    // "OpenGL 4.1 Core" and an ES text is not given the word twice.
    if (!pieces.empty() && pieces[0] == "OpenGL")
        SetGraphicsCapsText(caps.fullVersionText, caps.versionText);
    else
        SetGraphicsCapsText(caps.fullVersionText, FormatString("OpenGL %s", caps.versionText).c_str());
}

// Plain case-sensitive searches in the renderer and vendor texts. More than one flag can be set at
// once, so rules that read them must not assume a single family.
void InitGPUFamily(GraphicsCaps& caps)
{
    GraphicsCapsGLES& gles = caps.gles;
    const auto rendererHas = [&](const char* const text) { return std::strstr(caps.rendererText, text) != nullptr; };
    const auto vendorHas = [&](const char* const text) { return std::strstr(caps.vendorText, text) != nullptr; };

    gles.isPowerVR = rendererHas("PowerVR");
    gles.isMali = rendererHas("Mali");
    gles.isAdreno = rendererHas("Adreno");
    gles.isTegra = rendererHas("Tegra");
    gles.isIntel = rendererHas("Intel");
    gles.isAMD = rendererHas("AMD") || rendererHas("ATI");
    gles.isVivante = vendorHas("Vivante");
    gles.isNvidia = vendorHas("NVIDIA");

    // Every GPU of the platform is treated as a tile-based PowerVR.
    caps.hasPartialClear = false;
    // Overwrites the result of the renderer search above, so usePowerVRMaliWorkarounds below comes
    // out true whatever the renderer text says.
    gles.isPowerVR = true;
    caps.isTileBasedGPU = true;
    caps.hasHiddenSurfaceRemoval = true;
    gles.useAdrenoWorkarounds = gles.isAdreno;
    gles.usePowerVRMaliWorkarounds = gles.isPowerVR || gles.isMali;
    gles.hasRenderToMipLevels = true;
}

// The context's whole extension list is logged only with DEROZ_GL_VERBOSE=1
// in the environment: it runs to some hundred names.
bool IsGLVerboseLogging()
{
    const char* const value = std::getenv("DEROZ_GL_VERBOSE");
    // The value has to be exactly "1"; an unset variable, "true" or "01" leaves the list out of
    // the log.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Prints the texts and the ES major version as stored in the caps, so it belongs after
// InitVersionTexts. The extension list is asked for even when it is not printed, to report a
// context that returns none.
void PrintContextDescription(const GLCallLayerGLES& callLayer, const GraphicsCaps& caps)
{
    ConsolePrintf("Renderer: %s\n", caps.rendererText);
    ConsolePrintf("Vendor:   %s\n", caps.vendorText);
    ConsolePrintf("Version:  %s\n", caps.versionText);
    ConsolePrintf("GLES:     %d\n", caps.gles.esMajorVersion);
    const EngineString extensions = callLayer.GetExtensionsString();
    if (extensions.empty())
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure\n");
    else if (IsGLVerboseLogging())
        ConsolePrintLongText(extensions.c_str(), -1);
}

// Reads isAMD and textureSwizzleMode from the caps, so both must be settled before this is called.
// Each entry of the table is written as 0 or 1, and formats not named here keep the value they
// had.
void InitTextureFormatCaps(const ExtensionQuery& ext, GraphicsCaps& caps, const GLESLevel level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    const bool clamped = ext.Clamped();
    const bool es3 = IsES3Level(level);
    const bool desktop = IsDesktopGLLevel(level);

    const bool pvrtc = !clamped && ext.Any({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    const bool atc = !clamped && ext.Any({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                                          "WEBGL_compressed_texture_atc"});
    // No level grants ASTC by itself. At kGLESLevelES31AEP the extensions are asked even in
    // clamped mode, at other levels just outside it.
    const bool astc = ext.FeatureAsking(false, level == kGLESLevelES31AEP,
                                        {"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    // The isAMD test comes before the level, so such a GPU is refused ETC2 even at a level that
    // would grant it.
    const bool etc2 = !gles.isAMD && ext.Feature(LevelIn(level, kGLESLevelGLCore43, kGLESLevelGLCore45) || es3,
                                                 {"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"});
    const bool etc1 = !clamped && ext.Any({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"});
    const bool rg = HasTextureRGSupport(ext.CallLayer(), level, clamped);
    const bool floats = ext.Feature(desktop || es3, {"GL_OES_texture_float", "GL_ARB_texture_float"});
    const bool halfs = ext.Feature(desktop || es3, {"GL_OES_texture_half_float", "GL_ARB_texture_float"});
    // Desktop levels have 16-bit normalised textures in core. ES needs the extension, which is
    // asked in clamped mode too; Format9 additionally requires swizzle mode 2.
    const bool norm16 = IsESLevel(level) ? ext.Has("GL_EXT_texture_norm16") : true;

    uint8_t* const supported = caps.supportsTextureFormat;
    const auto set = [supported](const TextureFormat format, const bool value)
    { supported[ToInt(format)] = value ? 1 : 0; };
    // Both ends are included and the steps follow the enum's numbers, so a format inserted between
    // first and last is switched along with the rest.
    const auto setRange = [supported](const TextureFormat first, const TextureFormat last, const bool value)
    {
        for (int32_t format = ToInt(first); format <= ToInt(last); ++format)
            supported[format] = value ? 1 : 0;
    };

    set(TextureFormat::DXT1,
        !clamped && ext.Any({"GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1"}));
    set(TextureFormat::DXT3,
        !clamped && ext.Any({"GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3"}));
    set(TextureFormat::DXT5,
        !clamped && ext.Any({"GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5"}));
    setRange(TextureFormat::PVRTC_RGB2, TextureFormat::PVRTC_RGBA4, pvrtc);
    set(TextureFormat::ATC_RGB4, atc);
    set(TextureFormat::ATC_RGBA8, atc);
    set(TextureFormat::ETC_RGB4, etc1 || etc2);
    // The same etc2 flag also switches on ETC_RGB4 above, because an ETC2 decoder reads ETC1 data
    // as well.
    setRange(TextureFormat::EAC_R, TextureFormat::ETC2_RGBA8, etc2);
    setRange(TextureFormat::ASTC_RGB_4x4, TextureFormat::ASTC_RGBA_12x12, astc);
    set(TextureFormat::RHalf, rg && halfs);
    set(TextureFormat::RGHalf, rg && halfs);
    set(TextureFormat::RGBAHalf, halfs);
    set(TextureFormat::RFloat, rg && floats);
    set(TextureFormat::RGFloat, rg && floats);
    set(TextureFormat::RGBAFloat, floats);
    set(TextureFormat::Format9, norm16 && gles.textureSwizzleMode == 2);
    set(TextureFormat::ARGB4444, false);
    set(TextureFormat::ARGB32, false);
    set(TextureFormat::ARGBFloat, false);
    set(TextureFormat::RGB565, true);
    set(TextureFormat::BGR24, desktop);
    set(TextureFormat::BGRA32, gles.textureSwizzleMode != 0);
}

// Clears the whole table before the compute test, so a context without compute shaders ends with
// no format marked and nothing left from an earlier set-up.
void InitRandomWriteFormatCaps(GraphicsCaps& caps, const GLESLevel level)
{
    for (uint8_t& entry : caps.supportsRandomWriteFormat)
        entry = 0;
    if (!caps.hasComputeShaders)
        return;
    for (const RenderTextureFormat format :
         {kRTFormatARGB32, kRTFormatARGBHalf, kRTFormatARGBFloat, kRTFormatRFloat, kRTFormatARGBInt, kRTFormatRInt})
        caps.supportsRandomWriteFormat[format] = 1;
    // Desktop GL accepts these as image formats in core, while the ES levels get just the shorter
    // list above.
    if (IsDesktopGLLevel(level))
    {
        for (const RenderTextureFormat format :
             {kRTFormatA2R10G10B10, kRTFormatRGFloat, kRTFormatRGHalf, kRTFormatRHalf, kRTFormatR8, kRTFormatRGInt})
            caps.supportsRandomWriteFormat[format] = 1;
    }
}
} // namespace

// Order carries meaning throughout. The level is settled first, then the texts and the clamped
// flag, then the GPU family, and after those the features and limits. The level is passed by
// reference and may come back lower than requested.
void InitGraphicsCapsGLES(GLCallLayerGLES& callLayer, GraphicsCaps& caps, GLESLevel& level)
{
    GraphicsCapsGLES& gles = caps.gles;
    gGraphicsCapsGLES = &gles;

    // --- Level and version
    if (level == kGLESLevelES2)
    {
        // An ES 2 context does not know the integer version queries, so its version is written
        // down instead of asked for.
        gles.majorVersion = 2;
        gles.minorVersion = 0;
    }
    else
    {
        gles.majorVersion = callLayer.GetInteger(GL_MAJOR_VERSION);
        gles.minorVersion = callLayer.GetInteger(GL_MINOR_VERSION);
    }
    // Lowers a requested desktop level to what the context can do and leaves a modest request
    // alone: level 4.5 on a 4.1 context becomes 4.1, level 3.3 on the same context stays 3.3.
    if (IsDesktopGLLevel(level))
        level = static_cast<GLESLevel>(
            std::min<uint32_t>(level, DesktopLevelOfVersion(gles.majorVersion, gles.minorVersion)));
    gles.level = level;
    // The process-wide caps get the level as well, because code below and in the helpers reads it
    // from there and not from the caps argument.
    GetGraphicsCaps().gles.level = level;
    const GLESLevel L = level;
    const bool desktop = IsDesktopGLLevel(L);
    const bool es = IsESLevel(L);
    const bool es3 = IsES3Level(L);
    const bool es31 = LevelIn(L, kGLESLevelES31, kGLESLevelES31AEP);
    const bool aep = L == kGLESLevelES31AEP;
    // True from the given desktop level up to 4.5, and false for every ES level, provided the ES
    // values lie outside that range.
    const auto desktopFrom = [L](const uint32_t first) { return LevelIn(L, first, kGLESLevelGLCore45); };

    caps.alwaysPresentChannels = kAlwaysPresentChannelsGLES;
    caps.shaderLevel = ShaderLevelOf(L);

    // --- Texts and GPU family
    InitVersionTexts(callLayer, caps);
    // Valid just from here on, since InitVersionTexts has only now read the command line.
    const bool clamped = gles.isForceClamped;
    const ExtensionQuery ext(callLayer, clamped);
    caps.keepsTexelSizeSign = true;
    gles.backBufferRTFormat = 0;
    // The bit depths are asked on ES levels alone. A 5-6-5 back buffer is recorded as such; any
    // other layout leaves the 0 set above.
    if (!desktop)
    {
        const int32_t red = callLayer.GetInteger(GL_RED_BITS);
        const int32_t green = callLayer.GetInteger(GL_GREEN_BITS);
        const int32_t blue = callLayer.GetInteger(GL_BLUE_BITS);
        if (red == 5 && green == 6 && blue == 5)
            gles.backBufferRTFormat = kRTFormatRGB565;
    }
    InitGPUFamily(caps);

    // --- Memory and stereo
    caps.videoMemoryMB = VideoMemoryEstimateMB(GetPhysicalMemoryMB());
    // The desktop test comes first, so an ES context is not asked for GL_STEREO, which it does not
    // know.
    caps.hasStereo = desktop && callLayer.GetInteger(GL_STEREO) == 1;

    // --- Debug output: loaded, never used.
    gles.hasKHRDebug = false;
    gles.hasDebugOutput = false;
    gles.hasDebugLabel = ext.Has("GL_EXT_debug_label");
    gles.hasDepthNonlinear = !clamped && ext.Has("GL_NV_depth_nonlinear");
    gles.hasCoverageSample = !clamped && ext.Has("GL_NV_coverage_sample");
    gles.useBindBufferWorkaround = false;

    // --- Features granted by the level or, outside clamped mode, by extensions
    caps.hasComputeShaders =
        desktopFrom(kGLESLevelGLCore43) || es31 ||
        (!clamped && ext.Has("GL_ARB_compute_shader") && ext.Has("GL_ARB_shader_image_load_store") &&
         ext.Has("GL_ARB_shader_storage_buffer_object"));
    // These limits exist just where compute shaders do; elsewhere the two fields are left as they
    // were. The minimum keeps bindings within the number of slots the call layer provides.
    if (caps.hasComputeShaders)
    {
        caps.maxShaderStorageBufferBindings = std::min(callLayer.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS),
                                                       GLCallLayerGLES::kMaxShaderStorageBindings);
        caps.maxAtomicCounterBufferBindings = std::min(callLayer.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS),
                                                       GLCallLayerGLES::kMaxAtomicCounterBindings);
    }
    gles.hasDrawIndirect = ext.Feature(desktopFrom(kGLESLevelGLCore40) || es31, {"GL_ARB_draw_indirect"});
    gles.hasDrawBaseVertex =
        ext.Feature(desktop, {"GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
                              "GL_ARB_draw_elements_base_vertex"});
    gles.hasMultiDrawIndirect =
        ext.Feature(desktopFrom(kGLESLevelGLCore43), {"GL_EXT_multi_draw_indirect", "GL_ARB_multi_draw_indirect"});
    caps.hasInstancing =
        ext.Feature(desktop || es3, {"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced"});
    PrintContextDescription(callLayer, caps);
    gles.hasDirectStateAccess = ext.Feature(L == kGLESLevelGLCore45, {"GL_ARB_direct_state_access"});
    gles.copyBufferMode = ext.Feature(desktop || es3, {"GL_ARB_copy_buffer"}) ? 2 : 1;
    gles.hasSRGB = ext.Feature(desktop || es3, {"GL_EXT_sRGB", "GL_EXT_texture_sRGB"});
    gles.hasSRGBDecode = ext.Feature(false, {"GL_EXT_texture_sRGB_decode"});
    gles.hasTextureMultisample = ext.Feature(desktop || es31, {"GL_ARB_texture_multisample"});
    // With no level granting it, this and the other rules that pass false come out false in
    // clamped mode.
    caps.hasSparseTextures = ext.Feature(false, {"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"});
    gles.hasStencilTexturing = ext.Feature(desktopFrom(kGLESLevelGLCore43) || es31, {"GL_ARB_stencil_texturing"});
    gles.hasSamplerObjects = ext.Feature(desktopFrom(kGLESLevelGLCore33) || es3, {"GL_ARB_sampler_objects"});
    gles.hasInternalFormatQuery = ext.Feature(desktopFrom(kGLESLevelGLCore43), {"GL_ARB_internalformat_query2"});
    gles.hasInvalidateFramebuffer = ext.Feature(desktopFrom(kGLESLevelGLCore43) || es3,
                                                {"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"});
    gles.hasBlitScaled = ext.Feature(false, {"GL_EXT_framebuffer_multisample_blit_scaled"});
    gles.hasSRGBWriteControl = ext.Feature(desktop, {"GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB"});
    gles.hasES2Compatibility = ext.Feature(desktopFrom(kGLESLevelGLCore41) || es, {"GL_ARB_ES2_compatibility"});
    gles.hasMapBuffer = ext.Feature(desktop, {"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"});
    gles.hasMapBufferRange = ext.Feature(desktop || es3, {"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"});
    gles.hasCopyBuffer = ext.Feature(desktop || es3, {"GL_ARB_copy_buffer"});
    caps.hasHalfFloatVertex = ext.Feature(desktop || es3, {"GL_OES_vertex_half_float"});
    gles.hasIndirectParameters = ext.Feature(false, {"GL_ARB_indirect_parameters"});
    gles.hasQueryBufferObject =
        ext.Feature(desktopFrom(kGLESLevelGLCore44), {"GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object"});
    gles.hasClearBufferObject = ext.Feature(desktopFrom(kGLESLevelGLCore44), {"GL_ARB_clear_buffer_object"});
    // At kGLESLevelES31AEP the geometry and tessellation extensions are asked even in clamped
    // mode; desktop gets geometry shaders from the level, and tessellation from 4.0 on.
    gles.hasGeometryShaders = ext.FeatureAsking(
        desktop, aep, {"GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader"});
    gles.hasTessellation =
        ext.FeatureAsking(desktopFrom(kGLESLevelGLCore40), aep,
                          {"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader"});
    gles.hasBufferStorage =
        ext.Feature(desktopFrom(kGLESLevelGLCore44), {"GL_ARB_buffer_storage", "GL_EXT_buffer_storage"});
    gles.hasUniformBuffers = ext.Feature(desktop || es3, {"GL_ARB_uniform_buffer_object"});
    // The limits may be asked only where uniform buffers exist. maxUniformBlockSize is taken as
    // reported, while the binding count is held to the call layer's slots.
    if (gles.hasUniformBuffers)
    {
        gles.maxUniformBlockSize = callLayer.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
        caps.maxUniformBufferBindings =
            std::min(callLayer.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), GLCallLayerGLES::kMaxUniformBufferBindings);
    }
    caps.hasAdvancedBlend =
        ext.FeatureAsking(false, aep, {"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasAdvancedBlendCoherent =
        ext.Feature(false, {"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    caps.hasTimerQuery =
        ext.Feature(desktopFrom(kGLESLevelGLCore33),
                    {"GL_ARB_timer_query", "GL_NV_timer_query", "GL_EXT_disjoint_timer_query", "GL_INTEL_timer_query"});
    gles.hasDisjointTimerQuery = ext.Feature(false, {"GL_EXT_disjoint_timer_query"});
    caps.npotSupport = ext.Feature(desktop || es3, {"GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two"}) ? 2 : 1;

    // --- Rules of other shapes, each after the fields it reads
    gles.isAMDGL45 = gles.majorVersion * 10 + gles.minorVersion >= 45 && gles.isAMD;
    // Settled before the renderbuffer rule below, which accepts multisampled render-to-texture as
    // one of its grounds.
    caps.hasMultisampleAutoResolve = HasMultisampledRenderToTexture(callLayer, clamped);
    if (desktop || es3)
        caps.hasMultisampleRenderbuffers = true;
    else if (clamped)
        caps.hasMultisampleRenderbuffers = false;
    else
        caps.hasMultisampleRenderbuffers =
            caps.hasMultisampleAutoResolve ||
            ext.Any({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}) ||
            (ext.Has("GL_NV_framebuffer_multisample") && ext.Has("GL_NV_framebuffer_blit"));
    // One sample is the answer when neither kind of multisampling is available and the query below
    // is skipped.
    gles.maxAASamples = 1;
    if (caps.hasMultisampleRenderbuffers || caps.hasMultisampleAutoResolve)
    {
        // The IMG extension has an enum of its own for the limit, so it is preferred where that
        // extension is listed.
        const GLenum query = ext.Has("GL_IMG_multisampled_render_to_texture") ? kMaxSamplesIMG : GL_MAX_SAMPLES;
        gles.maxAASamples = callLayer.GetInteger(query);
        // A context that reports 0 samples loses both multisampling flags, and the limit returns
        // to 1. Without this, later code would see multisampling as present with no usable sample
        // count.
        if (gles.maxAASamples == 0)
        {
            caps.hasMultisampleRenderbuffers = false;
            caps.hasMultisampleAutoResolve = false;
            gles.maxAASamples = 1;
        }
    }
    gles.hasSRGBCompressedS3TC = (desktop && HasS3TCSupport(callLayer, clamped)) || ext.Has("GL_NV_sRGB_formats");
    gles.hasSRGBPVRTC = es && ext.Has("GL_EXT_pvrtc_sRGB");
    caps.hasMipLevelBias = desktop;
    caps.isDesktopLevel = desktop;
    gles.isDesktop = desktop;
    // A pattern used again below: ES 2 has to list the extension, all other levels have the
    // feature in core. Clamped mode makes no difference to such rules.
    caps.hasTextureMaxLevel = L == kGLESLevelES2 ? ext.Has("GL_APPLE_texture_max_level") : true;
    gles.hasMipMaxLevel = caps.hasTextureMaxLevel;
    caps.isNotES2 = L != kGLESLevelES2;
    caps.hasRGBMLightmaps = caps.isNotES2;
    gles.isNotES2Level = caps.isNotES2;
    gles.hasTextureStorage = HasTextureStorageSupport(callLayer, L, clamped);
    // Equal to hasTextureStorage at ES 2 and false at all other levels, which lets a reader tell
    // the extension's path from the core one.
    gles.hasTextureStorageES2 = L == kGLESLevelES2 && HasTextureStorageSupport(callLayer, kGLESLevelES2, clamped);

    // These are prefixes of model numbers, so "Radeon HD 4" catches each model whose number starts
    // with that digit.
    const bool oldRadeon = std::strstr(caps.rendererText, "Radeon HD 2") != nullptr ||
                           std::strstr(caps.rendererText, "Radeon HD 3") != nullptr ||
                           std::strstr(caps.rendererText, "Radeon HD 4") != nullptr;
    // The first match wins, so the order matters: an old GPU is refused before its level could
    // grant mode 2, and clamped mode stops the chain before extensions are asked.
    // InitTextureFormatCaps later needs a mode other than 0 for BGRA32 and mode 2 for Format9.
    if (oldRadeon)
        gles.textureSwizzleMode = 0;
    else if (es3 || desktopFrom(kGLESLevelGLCore33))
        gles.textureSwizzleMode = 2;
    else if (L == kGLESLevelGLCore32)
        gles.textureSwizzleMode = 1;
    else if (clamped)
        gles.textureSwizzleMode = 0;
    else if (ext.Any({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"}))
        gles.textureSwizzleMode = 2;
    else if (ext.Any({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                      "GL_IMG_texture_format_BGRA8888"}))
        gles.textureSwizzleMode = 1;
    else
        gles.textureSwizzleMode = 0;

    gles.isNotDesktopGL = !desktop;
    caps.has3DTextures = L == kGLESLevelES2 ? ext.Has("GL_OES_texture_3D") : true;
    gles.hasHalfFloatFilter =
        L == kGLESLevelES2 ? ext.Any({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"}) : true;
    // Unlike the half-float rule above, ES 3 does not grant filtering of full floats, so all ES
    // levels have to list an extension.
    gles.hasFloatFilter = desktop ? true : ext.Any({"GL_OES_texture_float_linear", "GL_ARB_texture_float"});
    gles.isNotESLevel = !es;
    gles.useDesktopContext = desktop || HasCommandLineArgument("force-desktop-glcontext");

    // One combined limit is held to the call layer's unit count and stored in all three fields: a
    // driver that reports more units than the layer tracks is cut to the layer's number.
    const int32_t textureUnits =
        std::min(callLayer.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), GLCallLayerGLES::kMaxTextureUnits);
    caps.maxTextureUnits = textureUnits;
    caps.maxTextureUnitsVS = textureUnits;
    caps.maxTextureBinds = textureUnits;
    gles.hasVertexTextures = callLayer.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = callLayer.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = callLayer.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // 1 stands for no anisotropy. The limit is asked only when an extension defines the enum, so
    // in clamped mode the value stays 1 and hasAnisotropicFilter false.
    caps.maxAnisotropy = 1;
    if (!clamped && ext.Any({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisotropy = callLayer.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    caps.hasAnisotropicFilter = caps.maxAnisotropy > 1;
    caps.supportsRenderTextures = true;
    caps.hasMipmappedRenderTextures = true;
    caps.supportsRenderToTexture = true;
    // Every level attaches a cube face to a framebuffer as a 2D image
    // (glFramebufferTexture2D with a face target is core from ES 2 on).
    caps.hasRenderToCubemap = caps.supportsRenderTextures;
    // Needs has3DTextures and hasComputeShaders, both decided further up.
    caps.has3DRandomWrite = caps.has3DTextures && caps.hasComputeShaders;

    // At ES 2 a GPU with isAdreno set must list the cube depth extension, while other GPUs are
    // accepted without a question.
    if (L == kGLESLevelES2)
        caps.hasDepthStencilAttachment = !gles.isAdreno || ext.Has("GL_OES_depth_texture_cube_map");
    else
        caps.hasDepthStencilAttachment = es3 || desktop;
    caps.hasDepthTextures = L == kGLESLevelES2
                                ? ext.Any({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture", "WEBGL_depth_texture",
                                           "GL_WEBGL_depth_texture", "GL_ARB_depth_texture"})
                                : true;
    if (es3 || desktop)
        gles.hasPackedDepthStencil = true;
    else if (L == kGLESLevelES2)
        gles.hasPackedDepthStencil = ext.Any({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"});
    else
        gles.hasPackedDepthStencil = false;
    // All three must hold: depth textures, an attachment for depth with stencil, and the packed
    // format that stores them together.
    caps.hasDepthStencilTextures =
        caps.hasDepthTextures && caps.hasDepthStencilAttachment && gles.hasPackedDepthStencil;
    caps.hasTwoSidedStencil = true;
    caps.hasStencil = true;

    // The extension route needs both names, as blitting from a framebuffer takes a separate read
    // binding as well as the blit itself.
    if (desktop || es3 || (!clamped && ext.Has("GL_NV_framebuffer_blit") && ext.Has("GL_NV_read_buffer")))
    {
        gles.hasBlitFramebuffer = true;
        gles.hasMSAAResolve = true;
    }
    else
    {
        gles.hasBlitFramebuffer = !clamped && ext.Has("GL_ARB_framebuffer_blit");
        // Resolving can be present without blitting, through GL_APPLE_framebuffer_multisample, so
        // the two flags may differ on this branch.
        gles.hasMSAAResolve = gles.hasBlitFramebuffer || ext.Has("GL_APPLE_framebuffer_multisample");
    }
    // True on desktop when the extension is not listed, and also on GPUs flagged isIntel or isAMD
    // even if it is.
    gles.useNoES2Compatibility = desktop && (!ext.Has("GL_ARB_ES2_compatibility") || gles.isIntel || gles.isAMD);
    gles.hasDrawBuffers = HasDrawBuffersSupport(callLayer, L);
    gles.hasDepth24 = L == kGLESLevelES2 ? ext.Has("GL_OES_depth24") : true;
    // Kept between 1 and 8: a report of 16 gives 8, a report of 0 still gives one target. Without
    // draw buffers the limit is not asked and stays 1.
    caps.maxMRTs = gles.hasDrawBuffers ? std::clamp(callLayer.GetInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 8) : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    // Image effects render to screen-sized textures: they need render textures
    // of any size.
    caps.imageEffectCount = caps.npotRenderTextureSupport;
    caps.isES2 = GetGraphicsCaps().gles.level == kGLESLevelES2;
    // ES has the implementation read format in core. A desktop context needs level 4.1 or the ES 2
    // compatibility extension, and is refused when isIntel is set.
    if (es)
        gles.hasImplementationReadFormat = true;
    else
        gles.hasImplementationReadFormat =
            (desktopFrom(kGLESLevelGLCore41) || (!clamped && ext.Has("GL_ARB_ES2_compatibility"))) && !gles.isIntel;
    // The whole "and" is the condition, so the draw framebuffer target is chosen just for a
    // Vivante GPU that can resolve.
    gles.resolveFramebufferTarget = gles.hasMSAAResolve && gles.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    caps.hasSRGBReadWrite = false;
    if (caps.supportsRenderTextures)
    {
        caps.maxRenderBufferSize = callLayer.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
        // A render texture is a texture and a renderbuffer at once: both
        // limits bound its sides.
        caps.maxRenderTextureSize = std::min(caps.maxTextureSize, caps.maxRenderBufferSize);
    }
    caps.hasShadowCompare = L == kGLESLevelES2 ? ext.Has("GL_EXT_shadow_samplers") : true;
    caps.hasShadowCompareSampler = caps.hasShadowCompare;
    // Depth and shadow-map render textures are GL depth textures: a depth
    // format on a colour attachment leaves the framebuffer incomplete.
    caps.hasDepthRenderTextureAsDepthTexture = caps.hasDepthTextures;
    // A shadow map must be both a depth texture and comparable in the shader, so either one
    // missing switches this off.
    caps.hasShadowMapRenderTextureAsDepthTexture = caps.hasDepthTextures && caps.hasShadowCompare;
    // ES 3 samples a depth texture without comparison only with nearest
    // filtering; GL filters it.
    caps.hasDepthRenderTextureFiltering = desktop;
    gles.isES31OrDesktop = es31 || desktop;
    caps.hasES3Compatibility = desktop && ext.Has("GL_ARB_ES3_compatibility");
    caps.hasES31Compatibility = desktop && ext.Has("GL_ARB_ES3_1_compatibility");
    gles.hasFragmentHighp = true;
    // Levels above ES 2 guarantee high precision in fragment shaders, so the question is put at ES
    // 2 alone, and only if the function was loaded.
    if (L == kGLESLevelES2 && callLayer.gl.glGetShaderPrecisionFormat != nullptr)
    {
        GLint range[2] = {0, 0};
        GLint precision = 0;
        callLayer.gl.glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
        // GL reports an unsupported precision as all zeros, so a single value other than 0 is
        // enough to count highp as present.
        gles.hasFragmentHighp = range[0] != 0 || range[1] != 0 || precision != 0;
    }
    caps.isESLevel = es;
    gles.hasShaderTextureLod = L == kGLESLevelES2 ? ext.Has("GL_EXT_shader_texture_lod") : true;
    gles.isES3OrDesktop = es3 || desktop;
    gles.useVivanteWorkarounds = gles.isVivante;

    // Chosen from the level in the process-wide caps, written near the top. Each name ends in a
    // space, which belongs to the string.
    const uint32_t capsLevel = GetGraphicsCaps().gles.level;
    if (IsDesktopGLLevel(capsLevel))
        SetProgramRendererName(caps, "glcore ");
    else if (capsLevel == kGLESLevelES2)
        SetProgramRendererName(caps, "gles ");
    else if (IsES3Level(capsLevel))
        SetProgramRendererName(caps, "gles3 ");
    else
        caps.programRendererName[0] = '\0';
    gles.useProgramBinaryCache = false;

    // A function and not a value, so the limit is asked only on the branches that call it; an ES 2
    // context would not know the enum.
    const auto maxFeedbackBuffers = [&callLayer]
    {
        return std::min(callLayer.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS),
                        GLCallLayerGLES::kMaxTransformFeedbackBindings);
    };
    // ES 2 has no transform feedback. Desktop 4.0 and up, or a context with
    // GL_ARB_transform_feedback3, reports its own limit, held to the call layer's slots. ES 3 and
    // older desktop levels get 1.
    if (L == kGLESLevelES2)
        caps.maxTransformFeedbackBuffers = 0;
    else if (desktopFrom(kGLESLevelGLCore40))
        caps.maxTransformFeedbackBuffers = maxFeedbackBuffers();
    else if (!clamped && ext.Has("GL_ARB_transform_feedback3"))
        caps.maxTransformFeedbackBuffers = maxFeedbackBuffers();
    else
        caps.maxTransformFeedbackBuffers = (es3 || desktop) ? 1 : 0;
    caps.hasTransformFeedback = caps.maxTransformFeedbackBuffers > 0;
    // Skinned meshes may skin on the GPU wherever transform feedback exists.
    caps.hasGPUSkinning = caps.hasTransformFeedback;
    // ES 2 counts in vectors of four components, the other levels in single components. A report
    // of 256 vectors is stored as 1024, so the field has one unit at all levels.
    gles.maxVertexUniformComponents = L == kGLESLevelES2 ? callLayer.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                                         : callLayer.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    // Whether to use uniform buffers is kept apart from whether they exist: with isAdreno set,
    // hasUniformBuffers can be true while this is false.
    gles.useUniformBuffers = gles.hasUniformBuffers && !gles.isAdreno;
    caps.maxVertexAttribs = std::min(callLayer.GetInteger(GL_MAX_VERTEX_ATTRIBS), GLCallLayerGLES::kMaxVertexAttribs);
    gles.useMaliWorkarounds = gles.isMali;
    caps.hasExtendedBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = L == kGLESLevelES2 ? ext.Has("GL_EXT_blend_minmax") : true;
    caps.hasS3TC = HasS3TCSupport(callLayer, clamped);

    // The format tables come last because they read fields set above: isAMD, textureSwizzleMode
    // and hasComputeShaders.
    InitTextureFormatCaps(ext, caps, L);
    InitRandomWriteFormatCaps(caps, L);
}

// Decides per format in two stages: level or extension first, then a trial framebuffer. Because
// "&&" stops early, a format refused by the first stage costs no GL objects. It takes its level
// and flags from caps, so InitGraphicsCapsGLES must have run.
void InitRenderTextureFormatCapsGLES(GLCallLayerGLES& callLayer, GraphicsCaps& caps)
{
    const GLESLevel level = caps.gles.level;
    const bool clamped = caps.gles.isForceClamped;
    const bool fullLevel = IsDesktopGLLevel(level) || IsES3Level(level);
    const ExtensionQuery ext(callLayer, clamped);

    const bool rg = HasTextureRGSupport(callLayer, level, clamped);
    const bool floatRenderable =
        ext.Feature(fullLevel, {"GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float"});
    const bool halfRenderable = ext.Feature(fullLevel, {"GL_EXT_color_buffer_half_float", "GL_ARB_texture_float"});
    // ES 2 has to list the packed 10-bit type before the probe may use it; the other levels have
    // it in core.
    const bool packed1010102 = level == kGLESLevelES2 ? ext.Has("GL_EXT_texture_type_2_10_10_10_REV") : true;

    uint8_t* const supported = caps.supportsRenderTextureFormat;
    const auto set = [supported](const RenderTextureFormat format, const bool value)
    { supported[format] = value ? 1 : 0; };
    const auto probe = [&callLayer](const RenderTextureFormat format)
    { return ProbeRenderTextureFormat(callLayer, format); };

    set(kRTFormatARGB32, true);
    caps.defaultRenderTextureFormat = kRTFormatARGB32;
    set(kRTFormatDepth, caps.hasDepthTextures);
    set(kRTFormatARGBHalf, halfRenderable && probe(kRTFormatARGBHalf));
    set(kRTFormatShadowMap, caps.hasShadowCompare);
    set(kRTFormatRGB565, probe(kRTFormatRGB565));
    set(kRTFormatARGB4444, probe(kRTFormatARGB4444));
    set(kRTFormatARGB1555, probe(kRTFormatARGB1555));
    set(kRTFormatA2R10G10B10, packed1010102 && probe(kRTFormatA2R10G10B10));
    set(kRTFormatARGB64, false);
    set(kRTFormatARGBFloat, floatRenderable && probe(kRTFormatARGBFloat));
    set(kRTFormatRGFloat, rg && floatRenderable && probe(kRTFormatRGFloat));
    set(kRTFormatRFloat, rg && floatRenderable && probe(kRTFormatRFloat));
    set(kRTFormatRGHalf, rg && halfRenderable && probe(kRTFormatRGHalf));
    set(kRTFormatRHalf, rg && halfRenderable && probe(kRTFormatRHalf));
    set(kRTFormatR8, rg);
    // ES 2 has no integer textures, so the three formats below are not even probed there.
    const bool integers = level != kGLESLevelES2;
    set(kRTFormatARGBInt, integers && probe(kRTFormatARGBInt));
    set(kRTFormatRGInt, integers && probe(kRTFormatRGInt));
    set(kRTFormatRInt, integers && probe(kRTFormatRInt));
    // The two default formats stand for what textures of them are made as:
    // ARGB32, and for HDR half floats when renderable, else ARGB32.
    set(kRTFormatDefault, true);
    set(kRTFormatDefaultHDR, true);

    // Sample counts: bit n for n samples. One sample always; with multisampled
    // renderbuffers every power of two up to the context's maximum, for each
    // renderable colour format and each depth format.
    uint32_t sampleMask = 1u << 1;
    // Either kind of multisampling is enough to offer more than one sample.
    if (caps.hasMultisampleRenderbuffers || caps.hasMultisampleAutoResolve)
    {
        // With a maximum of 4 the mask is 2 + 4 + 16 = 22, that is bits 1, 2 and 4. A maximum of 6
        // gives the same mask, since 8 is above it, and a maximum of 16 stops at 8 samples.
        for (int32_t samples = 2; samples <= std::min(caps.gles.maxAASamples, 8); samples *= 2)
            sampleMask |= 1u << samples;
    }
    for (int format = 0; format < kRTFormatCount; ++format)
    {
        // An unsupported format gets 0, without even the bit for one sample, so the mask alone
        // tells that it cannot be used.
        caps.sampleCountMask[format] = supported[format] != 0 ? sampleMask : 0;
        caps.sampleCountMaskSRGB[format] = supported[format] != 0 ? sampleMask : 0;
    }
    // Depth formats take the mask without a support test, unlike the colour formats above.
    for (int format = 0; format < kDepthFormatCount; ++format)
        caps.depthSampleCountMask[format] = sampleMask;
}

// Clamped mode blocks just the extension route; desktop and ES 3 levels answer true before it is
// looked at.
bool HasTextureRGSupport(const GLCallLayerGLES& callLayer, const GLESLevel level, const bool clamped)
{
    if (IsDesktopGLLevel(level) || IsES3Level(level))
        return true;
    if (clamped)
        return false;
    return callLayer.HasExtension("GL_EXT_texture_rg") || callLayer.HasExtension("GL_ARB_texture_rg");
}

// No level grants this, so clamped mode alone is enough to answer false.
bool HasMultisampledRenderToTexture(const GLCallLayerGLES& callLayer, const bool clamped)
{
    return !clamped && (callLayer.HasExtension("GL_EXT_multisampled_render_to_texture") ||
                        callLayer.HasExtension("GL_IMG_multisampled_render_to_texture"));
}

bool HasS3TCSupport(const GLCallLayerGLES& callLayer, const bool clamped)
{
    return !clamped && (callLayer.HasExtension("GL_EXT_texture_compression_s3tc") ||
                        callLayer.HasExtension("WEBGL_compressed_texture_s3tc") ||
                        callLayer.HasExtension("WEBKIT_WEBGL_compressed_texture_s3tc"));
}

// Asks in order of strength: the level, then the ARB extension, then the EXT one with its extra
// condition at ES 2. That condition reads the ES major version from the process-wide caps, so the
// version text must be parsed before this is called.
bool HasTextureStorageSupport(const GLCallLayerGLES& callLayer, const GLESLevel level, const bool clamped)
{
    if (LevelIn(level, kGLESLevelGLCore42, kGLESLevelGLCore45) || IsES3Level(level))
        return true;
    if (clamped)
        return false;
    if (callLayer.HasExtension("GL_ARB_texture_storage"))
        return true;
    if (callLayer.HasExtension("GL_EXT_texture_storage"))
    {
        // At ES 2.0 the extension's immutable textures need a way to limit
        // their mip levels, unless the context really is ES 3 or later.
        if (level == kGLESLevelES2 && !callLayer.HasExtension("GL_APPLE_texture_max_level"))
            return GetGraphicsCaps().gles.esMajorVersion > 2;
        return true;
    }
    return false;
}

// Takes no clamped flag, so the ES 2 extensions count in clamped mode as well. The NV route needs
// both names: one for drawing to several buffers, the other for attaching them.
bool HasDrawBuffersSupport(const GLCallLayerGLES& callLayer, const GLESLevel level)
{
    if (IsES3Level(level) || IsDesktopGLLevel(level))
        return true;
    if (level != kGLESLevelES2)
        return false;
    return callLayer.HasExtension("WEBGL_draw_buffers") ||
           (callLayer.HasExtension("GL_NV_draw_buffers") && callLayer.HasExtension("GL_NV_fbo_color_attachments"));
}

// Tests by doing: creates a 16 x 16 texture of the format, attaches it to a new framebuffer and
// asks whether that is complete. Previous bindings are not restored: afterwards framebuffer 0 and
// texture 0 are bound, so callers must bind again what they need.
bool ProbeRenderTextureFormat(GLCallLayerGLES& callLayer, const RenderTextureFormat format)
{
    const GLEnumTablesGLES& tables = callLayer.GetEnumTables();
    const GLFormatIndex index = tables.FormatIndexFromRenderTextureFormat(format, false);
    // Returns before any GL object exists, so there is nothing to release on this path.
    if (index == kGLFormatInvalid || index == kGLFormatNone)
        return false;
    const GLFormatDesc& desc = tables.GetFormatDesc(index);
    const GLFunctionsGLES& gl = callLayer.gl;
    constexpr GLsizei kProbeSize = 16;

    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    callLayer.BindTextureOnActiveUnit(texture, kTexDim2D);
    // Immutable storage is used when the format is flagged for it and the function was loaded;
    // otherwise the texture is specified the older way.
    if ((desc.flags & kGLFormatImmutableStorage) != 0 && gl.glTexStorage2D != nullptr)
        gl.glTexStorage2D(GL_TEXTURE_2D, 1, desc.internalFormat, kProbeSize, kProbeSize);
    else
    {
        // At ES 2 glTexImage2D wants the internal format to equal the external one, so the sized
        // format from the table would be refused there.
        const GLenum internalFormat =
            GetGraphicsCaps().gles.level == kGLESLevelES2 ? desc.externalFormat : desc.internalFormat;
        // The null pointer allocates the image without uploading pixels; completeness does not
        // depend on the content.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), kProbeSize, kProbeSize, 0,
                        desc.externalFormat, desc.type, nullptr);
    }

    GLuint framebuffer = callLayer.GenFramebuffer();
    callLayer.BindFramebuffer(0, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = callLayer.CheckFramebuffer(framebuffer, false);

    // Both are unbound through the call layer before the plain GL calls delete them. GL resets the
    // binding of a deleted object on its own, which would happen without the call layer taking
    // part.
    callLayer.BindFramebuffer(0, 0);
    callLayer.BindTextureOnActiveUnit(0, kTexDim2D);
    gl.glDeleteTextures(1, &texture);
    gl.glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

// Rounds the memory up to a power of two and takes a quarter: 6000 MB becomes 8192 and gives 2048,
// while 4096 is kept and gives 1024. Zero or a negative size gives 0, and so do 1 and 2 MB,
// because the division is done in whole numbers.
float VideoMemoryEstimateMB(const int physicalMemoryMB)
{
    if (physicalMemoryMB <= 0)
        return 0.0f;
    uint64_t powerOfTwo = 1;
    // Counts in 64 bits, so doubling past the largest int cannot wrap round and leave the loop
    // running.
    while (powerOfTwo < static_cast<uint64_t>(physicalMemoryMB))
        powerOfTwo <<= 1;
    return static_cast<float>(powerOfTwo / 4);
}

// Null until InitGraphicsCapsGLES has run, so code that may run earlier has to test the result.
GraphicsCapsGLES* GetGraphicsCapsGLES()
{
    return gGraphicsCapsGLES;
}

// Clears the pointer alone; the values in the caps it pointed to stay as they are.
void ResetGraphicsCapsGLESPointerForTests()
{
    gGraphicsCapsGLES = nullptr;
}
