#include "Runtime/Graphics/Shaders/ShaderLabDump.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderLabScanner.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
using namespace ShaderLab;

void AppendFormat(EngineString& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(EngineString& out, const char* const format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written > 0)
        out.append(buffer, size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1);
}

void AppendIndent(EngineString& out, const int depth)
{
    out.append(size_t(depth) * 2, ' ');
}

// "7" for literals, "[_Name]" for properties.
void AppendValue(EngineString& out, const StateValue& value)
{
    if (value.name.IsValid())
        AppendFormat(out, "[%s]", value.name.GetName());
    else
        AppendFormat(out, "%g", double(value.value));
}

void AppendNamedValue(EngineString& out, const char* const name, const StateValue& value)
{
    AppendFormat(out, " %s=", name);
    AppendValue(out, value);
}

void AppendTags(EngineString& out, const TagMap& tags, const int depth)
{
    if (tags.empty())
        return;
    AppendIndent(out, depth);
    out += "tags";
    for (const std::pair<const int32_t, int32_t>& tag : tags)
        AppendFormat(out, " %s=%s", ShaderTagRegistry::GetName(tag.first).c_str(),
                     ShaderTagRegistry::GetName(tag.second).c_str());
    out += "\n";
}

void AppendState(EngineString& out, const ParserShaderState& state, const int depth)
{
    AppendIndent(out, depth);
    AppendFormat(out, "state name=\"%s\" lod=%d gpuProgramID=%d lighting=%d\n", state.name.c_str(), state.lod,
                 state.gpuProgramID, state.lighting ? 1 : 0);
    AppendIndent(out, depth + 1);
    out += "render";
    AppendNamedValue(out, "zTest", state.zTest);
    AppendNamedValue(out, "zWrite", state.zWrite);
    AppendNamedValue(out, "cull", state.cull);
    AppendNamedValue(out, "offset", state.offsetFactor);
    out += ",";
    AppendValue(out, state.offsetUnits);
    AppendNamedValue(out, "alphaToMask", state.alphaToMask);
    AppendNamedValue(out, "colorMask", state.colorMask);
    out += "\n";
    AppendIndent(out, depth + 1);
    out += "blend";
    AppendNamedValue(out, "src", state.srcBlend);
    AppendNamedValue(out, "dst", state.dstBlend);
    AppendNamedValue(out, "srcA", state.srcBlendAlpha);
    AppendNamedValue(out, "dstA", state.dstBlendAlpha);
    AppendNamedValue(out, "op", state.blendOp);
    AppendNamedValue(out, "opA", state.blendOpAlpha);
    out += "\n";
    AppendIndent(out, depth + 1);
    out += "stencil";
    AppendNamedValue(out, "ref", state.stencilRef);
    AppendNamedValue(out, "read", state.stencilReadMask);
    AppendNamedValue(out, "write", state.stencilWriteMask);
    static const char* const kGroups[3] = {"both", "front", "back"};
    for (int group = 0; group < 3; ++group)
    {
        AppendFormat(out, " %s=", kGroups[group]);
        AppendValue(out, state.stencil[group].compare);
        out += "/";
        AppendValue(out, state.stencil[group].pass);
        out += "/";
        AppendValue(out, state.stencil[group].fail);
        out += "/";
        AppendValue(out, state.stencil[group].zFail);
    }
    out += "\n";
    AppendIndent(out, depth + 1);
    AppendFormat(out, "fixed alphaTest=%d,", state.alphaTestFunc);
    AppendValue(out, state.alphaTestRef);
    AppendFormat(out, " fogMode=%d colorMaterial=%d separateSpecular=%d channels=%08x\n", state.fogMode,
                 state.colorMaterial, state.separateSpecular ? 1 : 0, state.channelBindings.boundTargets);
    AppendTags(out, state.tags, depth + 1);
}

void AppendRecord(EngineString& out, const ParserSubProgram& record, const int depth)
{
    AppendIndent(out, depth);
    AppendFormat(out, "subprogram index=%d code=%u bytes channels=%08x/%08x", record.blobIndex,
                 unsigned(record.code.size()), record.channels.boundTargets, record.channels.usedSources);
    for (size_t i = 0; i < record.keywords.size(); ++i)
        if (record.keywords.test(i))
            AppendFormat(out, " kw:%s", ShaderKeywordRegistry::GetName(int(i)));
    out += "\n";
    for (const GpuProgramRecord::VectorParameter& vector : record.vectorParameters)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "vector %s type=%d index=%d components=%d\n", vector.name.c_str(), vector.index, vector.count,
                     vector.columns);
    }
    for (const GpuProgramRecord::MatrixParameter& matrix : record.matrixParameters)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "matrix %s type=%d index=%d rows=%d\n", matrix.name.c_str(), matrix.index, matrix.count,
                     matrix.rows);
    }
    for (const GpuProgramRecord::TextureParameter& texture : record.textureParameters)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "texture %s index=%d sampler=%d dimension=%d\n", texture.name.c_str(), texture.index,
                     texture.samplerIndex, texture.dimension);
    }
    for (const GpuProgramRecord::BufferParameter& buffer : record.bufferParameters)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "buffer %s index=%d\n", buffer.name.c_str(), buffer.index);
    }
    for (const GpuProgramRecord::ConstantBuffer& buffer : record.constantBuffers)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "cbuffer %s size=%d vectors=%u matrices=%u\n", buffer.name.c_str(), buffer.size,
                     unsigned(buffer.vectorParameters.size()), unsigned(buffer.matrixParameters.size()));
    }
    for (const GpuProgramRecord::ConstantBufferBinding& binding : record.constantBufferBindings)
    {
        AppendIndent(out, depth + 1);
        AppendFormat(out, "bindcb %s %d\n", binding.name.c_str(), binding.index);
    }
}

void AppendPass(EngineString& out, const ParserBasePass& base, const int depth)
{
    AppendIndent(out, depth);
    switch (base.kind)
    {
    case ParserBasePass::kUse:
        AppendFormat(out, "usepass \"%s\"\n", static_cast<const ParserUsePass&>(base).name.c_str());
        return;
    case ParserBasePass::kGrab:
    {
        const ParserGrabPass& grab = static_cast<const ParserGrabPass&>(base);
        AppendFormat(out, "grabpass name=\"%s\" texture=\"%s\"\n", grab.name.c_str(), grab.textureName.c_str());
        AppendTags(out, grab.tags, depth + 1);
        return;
    }
    case ParserBasePass::kNormal:
        break;
    }
    const ParserPass& pass = static_cast<const ParserPass&>(base);
    AppendFormat(out, "pass stages=%d\n", pass.textureStageCount);
    AppendState(out, pass.state, depth + 1);
    static const char* const kSlotNames[ParserPass::kProgramSlots] = {"-", "vp", "fp", "gp", "hp", "dp"};
    for (int slot = 0; slot < ParserPass::kProgramSlots; ++slot)
    {
        if (pass.programs[slot] == nullptr)
            continue;
        AppendIndent(out, depth + 1);
        AppendFormat(out, "program %s\n", kSlotNames[slot]);
        for (const ParserSubProgram* const record : pass.programs[slot]->subPrograms)
            AppendRecord(out, *record, depth + 2);
    }
}
} // namespace

namespace ShaderLab
{
EngineString DumpShaderLabTokens(const char* const text, const size_t length)
{
    EngineString out;
    ShaderMessageList messages;
    StackAllocator strings(32768, MemoryLabel::Shader, "ALLOC_TEMP_STRINGS");
    Scanner scanner;
    scanner.Begin(text, length, &strings, &messages);
    for (;;)
    {
        TokenValue value;
        const int token = scanner.Next(value);
        AppendFormat(out, "%d %s", scanner.GetLine(), GetTokenName(token));
        if (token == kTokenNumber)
            AppendFormat(out, " %g", double(value.number));
        else if (value.text != nullptr)
            AppendFormat(out, " \"%s\"", value.text);
        else if (token >= kTokenCompareValue && token < kTokenLast)
            AppendFormat(out, " %d", value.integer);
        out += "\n";
        scanner.ReleaseText(value.text);
        if (token == kTokenEnd)
            break;
    }
    scanner.End();
    out += DumpShaderMessages(messages);
    return out;
}

EngineString DumpParserShader(const ParserShader* const shader)
{
    if (shader == nullptr)
        return EngineString("null\n");
    EngineString out;
    AppendFormat(out, "shader \"%s\"\n", shader->name.c_str());
    if (!shader->fallbackName.empty() || shader->fallbackOff)
        AppendFormat(out, "  fallback \"%s\" off=%d\n", shader->fallbackName.c_str(), shader->fallbackOff ? 1 : 0);
    if (!shader->customEditor.empty())
        AppendFormat(out, "  customEditor \"%s\"\n", shader->customEditor.c_str());
    for (const std::pair<EngineString, EngineString>& dependency : shader->dependencies)
        AppendFormat(out, "  dependency \"%s\" = \"%s\"\n", dependency.first.c_str(), dependency.second.c_str());
    for (const ParserProperty& property : shader->properties)
    {
        AppendFormat(out, "  property %s \"%s\" type=%d flags=%d default=%g,%g,%g,%g", property.name.c_str(),
                     property.description.c_str(), property.type, property.flags, double(property.defaultValue[0]),
                     double(property.defaultValue[1]), double(property.defaultValue[2]),
                     double(property.defaultValue[3]));
        if (property.type == ParserProperty::kTexture)
            AppendFormat(out, " texture=\"%s\" dimension=%d", property.defaultTexture.c_str(),
                         property.textureDimension);
        for (const EngineString& attribute : property.attributes)
            AppendFormat(out, " [%s]", attribute.c_str());
        out += "\n";
    }
    for (const ParserSubShader* const subShader : shader->subShaders)
    {
        AppendFormat(out, "  subshader lod=%d\n", subShader->lod);
        AppendTags(out, subShader->tags, 2);
        for (const ParserBasePass* const pass : subShader->passes)
            AppendPass(out, *pass, 2);
    }
    return out;
}

EngineString DumpShaderMessages(const ShaderMessageList& messages)
{
    EngineString out;
    for (const ShaderMessage& message : messages)
        AppendFormat(out, "%d %s: %s\n", message.line, message.warning ? "warning" : "error", message.text.c_str());
    return out;
}
} // namespace ShaderLab
