/*
 * Readies GLSL text for the driver and ties vertex inputs to fixed attribute locations. Fragment
 * text is split after its leading directives, given a default float precision and a define where
 * the device calls for them, optionally has its cube lookups renamed, and is then compiled. Vertex
 * inputs are found by searching the vertex text for known names, which fills both the GL program's
 * locations and the caller's channel bindings. Device differences come from the graphics caps, and
 * GL calls go through the current call layer.
 */
#include "Runtime/Graphics/Backends/GLES/GlslPatchingGLES.h"

#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// The closing newline is needed: the define is inserted directly before shader code, which must
// start on its own line.
constexpr const char* kAdrenoES3Define = "#define DEROZ_ADRENO_ES3 1\n";

// One vertex input: the slot used in the channel bindings, the GL location, and the two names a
// shader may use for it.
struct GlslAttributeEntry
{
    int32_t slot;
    const char* legacyName; // hand-written GLSL
    const char* crossName;  // cross-compiled GLSL
    int32_t location;
    const char* channelName;
};

// Slot 3 is a placeholder without a location or channel.
constexpr int32_t kUnusedAttributeSlot = 3;
// Slots 0 to 2 equal their locations. Slot 3 has none, so from slot 4 on the location is the slot
// minus one: slot 6 goes to location 5. The tangent code in BindVertexAttributes relies on the
// same offset.
constexpr GlslAttributeEntry kGlslAttributes[] = {
    {0, "_glesVertex", "in_POSITION0", 0, "Vertex"},
    {1, "_glesColor", "in_COLOR0", 1, "Color"},
    {2, "_glesNormal", "in_NORMAL0", 2, "Normal"},
    {3, "_gles_unused__", "_gles_unused__", -1, ""},
    {4, "_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord"},
    {5, "_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1"},
    {6, "_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2"},
    {7, "_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3"},
    {8, "_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4"},
    {9, "_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5"},
    {10, "_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6"},
    {11, "_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7"},
};

constexpr int kTangentChannel = 7;
constexpr int kFirstTangentSlot = 6;
constexpr int kLastTangentSlot = 26;

bool IsGlslHeadSpace(const char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' || character == '\f' ||
           character == '\r';
}

bool GlslTextContains(const std::string_view text, const std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

// The mesh channel of an attribute's channel name, compared upper-cased.
int GlslAttributeChannel(const char* const channelName)
{
    char upper[16] = {};
    // Stops after 15 characters, so the zeroed last byte always ends the string. An empty name
    // gives -1 without a lookup.
    for (size_t i = 0; channelName[i] != '\0' && i + 1 < sizeof(upper); ++i)
    {
        const char character = channelName[i];
        upper[i] = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
    }
    return upper[0] != '\0' ? GetVertexChannelFromName(upper) : -1;
}

// GL applies a bound location at the next link, so this has to run before the program is linked.
void BindGlslAttribute(const uint32_t program, const int32_t location, const char* const name)
{
    GetCurrentGLCallLayer()->gl.glBindAttribLocation(program, static_cast<GLuint>(location), name);
}
} // namespace

// The head is the leading run of whitespace and # lines; a comment ends it too. For "#version 300
// es\nin vec4 a;" the head is the first 16 characters, newline included, and the body starts at
// "in". Both parts are views into the text and live no longer than it does.
GlslHeadSplit SplitGLSLHead(const std::string_view text)
{
    size_t position = 0;
    while (position < text.size())
    {
        const char character = text[position];
        if (IsGlslHeadSpace(character))
        {
            ++position;
        }
        else if (character == '#')
        {
            while (position < text.size() && text[position] != '\n' && text[position] != '\r')
                ++position;
        }
        else
        {
            break;
        }
    }
    return GlslHeadSplit{text.substr(0, position), text.substr(position)};
}

bool AddAdrenoES3Define(TempString& text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (!gles.isAdreno || gles.level != kGLESLevelES3)
        return false;
    // Inserting after the head keeps #version first, as GLSL requires, and leaves leading
    // #extension lines ahead of the define.
    const size_t headSize = SplitGLSLHead(text).head.size();
    text.insert(headSize, kAdrenoES3Define);
    return true;
}

TempString PrepareFragmentShaderText(const std::string_view text)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (!IsESLevel(gles.level))
        return TempString(text);

    const GlslHeadSplit split = SplitGLSLHead(text);
    std::string_view statement;
    // GLSL ES fragment shaders have no default float precision, so one is supplied unless the text
    // already holds either statement anywhere. Without it, floats declared with no precision fail
    // to compile.
    if (!GlslTextContains(text, "precision highp float") && !GlslTextContains(text, "precision mediump float"))
        statement = gles.hasFragmentHighp ? "precision highp float;\n" : "precision mediump float;\n";
    TempString prepared;
    prepared.reserve(text.size() + statement.size());
    prepared.append(split.head).append(statement).append(split.body);
    // The added precision statement is not a directive, so the head still ends where it did. The
    // final order is head, define, precision, body.
    AddAdrenoES3Define(prepared);
    return prepared;
}

void RewriteCubeLodFunctions(TempString& text)
{
    if (!GlslTextContains(text, "textureCubeLodEXT") && !GlslTextContains(text, "textureCubeGradEXT"))
        return;
    ConsolePrintf("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
    ConsolePrintf("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
    ConsolePrintf("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a "
                  "workaround.\n");
    constexpr std::string_view kCube = "textureCube";
    // Each replacement has the same length as what it overwrites, so the text never reallocates
    // and this view and its offsets stay valid during the loop.
    const std::string_view view(text);
    char* const data = text.data();
    for (size_t at = view.find(kCube); at != std::string_view::npos; at = view.find(kCube, at + 1))
    {
        const std::string_view rest = view.substr(at + kCube.size());
        // "textureCube" is 11 characters, so the suffix EXT starts at offset 14 after Lod and 15
        // after Grad. Lod gets three spaces, which are harmless before the parenthesis.
        if (rest.starts_with("LodEXT"))
            std::memcpy(data + at + kCube.size() + 3, "   ", 3);
        else if (rest.starts_with("GradEXT"))
            std::memcpy(data + at + kCube.size() + 4, "ARB", 3);
    }
}

uint32_t PrepareAndCompileFragmentShader(const std::string_view text, const bool rewriteCubeLod)
{
    // The rewrite below works on this prepared copy; the caller's text is unchanged.
    TempString prepared = PrepareFragmentShaderText(text);
    if (kGlslDriverHasBuggyCubeLod && rewriteCubeLod)
        RewriteCubeLodFunctions(prepared);
    return GetCurrentGLCallLayer()->CreateShader(kGlslStageFragment, prepared.c_str());
}

// Call before linking. A false return leaves the attributes bound so far in place, in both the
// program and the bindings.
bool BindVertexAttributes(const std::string_view vertexText, VertexChannelBindings& bindings, const uint32_t program)
{
    const int32_t maxAttributes = GetGraphicsCaps().maxVertexAttribs;
    for (const GlslAttributeEntry& entry : kGlslAttributes)
    {
        // The placeholder's location -1 is no location GL accepts.
        if (entry.slot == kUnusedAttributeSlot)
            continue;
        for (const char* const name : {entry.legacyName, entry.crossName})
        {
            if (!GlslTextContains(vertexText, name))
                continue;
            // Only attributes named in the text are checked. With a maximum of 8, location 7
            // passes and location 8 returns false.
            ErrorAndReturnValueIf(entry.location >= maxAttributes,
                                  "Shader uses too many vertex attributes for this platform", false);
            BindGlslAttribute(program, entry.location, name);
            const int channel = GlslAttributeChannel(entry.channelName);
            if (channel >= 0)
                bindings.Bind(channel, entry.slot);
        }
    }

    // The tessellation position shares slot 0 and location 0 with the ordinary vertex position.
    if (GlslTextContains(vertexText, "INTERNALTESSPOS"))
    {
        bindings.Bind(0, 0);
        BindGlslAttribute(program, 0,
                          GlslTextContains(vertexText, "in_INTERNALTESSPOS0") ? "in_INTERNALTESSPOS0"
                                                                              : "_glesInternalTessPos");
    }

    // A tangent declared and used names "TANGENT" at least twice.
    const size_t firstTangent = vertexText.find("TANGENT");
    if (firstTangent != std::string_view::npos &&
        vertexText.find("TANGENT", firstTangent + 1) != std::string_view::npos)
    {
        // Must follow the table loop, which marks the slots in use. The tangent takes the first
        // free slot: if slot 6 is taken by TexCoord2 and 7 is free, it gets slot 7 and location 6.
        for (int slot = kFirstTangentSlot; slot <= kLastTangentSlot; ++slot)
        {
            if (bindings.slotChannels[slot] != -1)
                continue;
            bindings.Bind(kTangentChannel, slot);
            BindGlslAttribute(program, slot - 1,
                              GlslTextContains(vertexText, "in_TANGENT0") ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}
