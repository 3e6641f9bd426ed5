// Parsed shaders into runtime shaders: properties, subshaders, passes and
// their states, used passes borrowed from other shaders.

#include <cstring>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
using namespace ShaderLab;

// A UsePass shader name longer than this finds no shader.
constexpr size_t kMaxUsePassShaderName = 255;

// Literals keep their value; property references read as {0, name}.
StateValue ToPassValue(const StateValue& value)
{
    StateValue result;
    if (value.name.IsValid())
        result.name = value.name;
    else
        result.value = value.value;
    return result;
}

bool TagHasValue(const TagMap& tags, const int32_t tag, const int32_t value)
{
    const TagMap::const_iterator found = tags.find(tag);
    return found != tags.end() && found->second == value;
}

bool IsLiteral(const StateValue& value, const float literal)
{
    return !value.name.IsValid() && value.value == literal;
}

void AddUsedPasses(SubShader& subShader, const ParserUsePass& use, dynamic_array<int32_t>& dependencies,
                   const bool useListOnly, ShaderMessageList& messages, int& added)
{
    const char* const text = use.name.c_str();
    const char* const slash = std::strrchr(text, '/');
    if (slash == nullptr || slash == text)
    {
        messages.Add(
            (EngineString("UsePass: unable to separate shader/passname part in '") + use.name + EngineString("'"))
                .c_str(),
            -1, false);
        return;
    }
    const size_t shaderNameLength = size_t(slash - text);
    if (shaderNameLength > kMaxUsePassShaderName)
        return;
    const EngineString shaderName(text, shaderNameLength);
    Shader* const shader = FindShaderLabShader(shaderName.c_str(), dependencies, useListOnly);
    if (shader == nullptr)
        return;
    shader->ParseIfNeeded();
    const RuntimeShader* const runtime = shader->GetRuntimeShader();
    if (runtime == nullptr)
        return;
    const char* const passName = slash + 1;
    for (int i = 0; i < runtime->GetSubShaderCount(); ++i)
    {
        dynamic_array<Pass*> found(MemoryLabel::TempAlloc);
        runtime->GetSubShader(i).FindPassesByName(passName, found);
        if (found.empty())
            continue;
        for (Pass* const pass : found)
            subShader.AddPass(pass);
        added += int(found.size());
        return;
    }
}
} // namespace

namespace ShaderLab
{
void ParserShaderState::FillPassState(PassState& state, SortedIntVector& propertyNames) const
{
    state.raster[PassState::kCullMode] = ToPassValue(cull);
    state.raster[PassState::kOffsetFactor] = ToPassValue(offsetFactor);
    state.raster[PassState::kOffsetUnits] = ToPassValue(offsetUnits);
    state.blend[PassState::kSrcBlend] = ToPassValue(srcBlend);
    state.blend[PassState::kDstBlend] = ToPassValue(dstBlend);
    state.blend[PassState::kSrcBlendAlpha] = ToPassValue(srcBlendAlpha);
    state.blend[PassState::kDstBlendAlpha] = ToPassValue(dstBlendAlpha);
    state.blend[PassState::kBlendOp] = ToPassValue(blendOp);
    state.blend[PassState::kBlendOpAlpha] = ToPassValue(blendOpAlpha);
    state.blend[PassState::kColorMask] = ToPassValue(colorMask);
    state.blend[PassState::kAlphaToMask] = ToPassValue(alphaToMask);
    state.depth[PassState::kDepthFunc] = ToPassValue(zTest);
    state.depth[PassState::kDepthWrite] = ToPassValue(zWrite);
    state.stencilRef = ToPassValue(stencilRef);
    state.stencil[PassState::kStencilReadMask] = ToPassValue(stencilReadMask);
    state.stencil[PassState::kStencilWriteMask] = ToPassValue(stencilWriteMask);
    static const int kGroupStarts[3] = {PassState::kStencilBothFaces, PassState::kStencilFront,
                                        PassState::kStencilBack};
    for (int group = 0; group < 3; ++group)
    {
        StateValue* const values = state.stencil + kGroupStarts[group];
        values[0] = ToPassValue(stencil[group].compare);
        values[1] = ToPassValue(stencil[group].pass);
        values[2] = ToPassValue(stencil[group].fail);
        values[3] = ToPassValue(stencil[group].zFail);
    }

    // Offset 1, 1 in a shadow caster would double the caster bias.
    if (IsLiteral(offsetFactor, 1.0f) && IsLiteral(offsetUnits, 1.0f) &&
        TagHasValue(tags, ShaderTagRegistry::GetOrCreate("LIGHTMODE"), ShaderTagRegistry::GetOrCreate("SHADOWCASTER")))
    {
        state.raster[PassState::kOffsetFactor] = StateValue();
        state.raster[PassState::kOffsetUnits] = StateValue();
    }
    if (stencilRef.name.IsValid() && uint32_t(stencilRef.name.index) < FastPropertyName::kBuiltinVectorTag)
        propertyNames.InsertUnique(stencilRef.name.index);

    const ShaderPassContext* const context = GetDefaultPassContextPtr();
    const ShaderPropertySheet* const sheet = context != nullptr ? &context->properties : nullptr;
    state.GetOrCreateDeviceStates(0, sheet, sheet);
}

Program* ParserProgram::CreateProgram(const int slot, const int32_t gpuProgramID, SortedIntVector* propertyNames,
                                      const BinaryShaderData& binaryData) const
{
    return ShaderLab::CreateProgram(subPrograms.data(), subPrograms.size(), slot, gpuProgramID, propertyNames,
                                    binaryData);
}

Pass* ParserPass::CreatePass(const BinaryShaderData& binaryData) const
{
    // Deferred shading passes are kept only on devices with deferred shading.
    if (!GetGraphicsCaps().hasDeferredShading &&
        TagHasValue(state.tags, kShaderTagLightMode, ShaderTagRegistry::GetOrCreate("Deferred")))
        return nullptr;
    Pass* const pass = NewWithLabel<Pass>(MemoryLabel::Shader, Pass::kNormal);
    pass->programPropertyNames.clear();
    state.FillPassState(pass->state, pass->programPropertyNames);
    for (const std::pair<const int32_t, int32_t>& tag : state.tags)
        pass->tags.insert(tag);
    if (state.lighting && pass->tags.find(kShaderTagLightMode) == pass->tags.end())
        pass->tags[kShaderTagLightMode] = kShaderTagVertex;
    pass->name = state.name;
    for (int slot = 0; slot < kProgramSlots; ++slot)
    {
        if (programs[slot] == nullptr)
            continue;
        Program* const program =
            programs[slot]->CreateProgram(slot, state.gpuProgramID, &pass->programPropertyNames, binaryData);
        pass->state.SetProgram(slot, program);
        program->Release();
    }
    pass->state.PruneUnsupportedVariants();
    return pass;
}

Pass* ParserGrabPass::CreatePass() const
{
    Pass* const pass = NewWithLabel<Pass>(MemoryLabel::Shader, Pass::kGrabPass);
    pass->name = name;
    for (const std::pair<const int32_t, int32_t>& tag : tags)
        pass->tags.insert(tag);
    if (!textureName.empty())
        pass->grabTextureName.index = FastPropertyName::InternName(textureName.c_str());
    return pass;
}

SubShader* ParserSubShader::CreateSubShader(dynamic_array<int32_t>& dependencies, const bool useListOnly,
                                            ShaderMessageList& messages, const BinaryShaderData& binaryData) const
{
    SubShader* const subShader = NewWithLabel<SubShader>(MemoryLabel::Shader);
    subShader->passes.reserve(passes.size());
    for (const ParserBasePass* const parsed : passes)
    {
        switch (parsed->kind)
        {
        case ParserBasePass::kNormal:
            if (Pass* const pass = static_cast<const ParserPass*>(parsed)->CreatePass(binaryData))
                subShader->AddPass(pass);
            break;
        case ParserBasePass::kGrab:
            subShader->AddPass(static_cast<const ParserGrabPass*>(parsed)->CreatePass());
            break;
        case ParserBasePass::kUse:
        {
            int added = 0;
            AddUsedPasses(*subShader, *static_cast<const ParserUsePass*>(parsed), dependencies, useListOnly, messages,
                          added);
            if (added == 0)
            {
                DeleteWithLabel(subShader, MemoryLabel::Shader);
                return nullptr;
            }
            break;
        }
        }
    }
    for (const std::pair<const int32_t, int32_t>& tag : tags)
        subShader->tags.insert(tag);
    subShader->lod = lod;
    return subShader;
}

RuntimeShader* ParserShader::CreateRuntimeShader(dynamic_array<int32_t>& dependencyList, const bool useListOnly,
                                                 ShaderMessageList& messages, const BinaryShaderData& binaryData) const
{
    if (!useListOnly)
        dependencyList.clear();
    RuntimeShader* const shader = NewWithLabel<RuntimeShader>(MemoryLabel::Shader);
    shader->name = name;
    if (!fallbackName.empty() && fallbackName == name)
        messages.Add(FormatToEngineString("can't fallback to the same shader name '%s'", name.c_str()).c_str(), 0,
                     true);
    else
        shader->fallbackName = fallbackName;
    for (const std::pair<EngineString, EngineString>& dependency : dependencies)
        shader->dependencies.push_back(dependency);

    ShaderPropertySheet* const defaults = NewWithLabel<ShaderPropertySheet>(MemoryLabel::Shader, MemoryLabel::Shader);
    for (const ParserProperty& property : properties)
    {
        FastPropertyName propertyName;
        propertyName.index = FastPropertyName::InternName(property.name.c_str());
        const bool gamma = (property.flags & ParserProperty::kGamma) != 0;
        const Vector4f value(property.defaultValue[0], property.defaultValue[1], property.defaultValue[2],
                             property.defaultValue[3]);
        switch (property.type)
        {
        case ParserProperty::kColor:
            defaults->SetVector(propertyName, value, true);
            break;
        case ParserProperty::kVector:
            defaults->SetVector(propertyName, value, gamma);
            break;
        case ParserProperty::kFloat:
        case ParserProperty::kRange:
            defaults->SetFloat(propertyName, gamma, property.defaultValue[0]);
            break;
        case ParserProperty::kTexture:
        {
            const ShaderTextureDeclaration declaration = {property.textureDimension, property.defaultTexture.c_str()};
            defaults->AddTextureProperty(propertyName, &declaration);
            break;
        }
        default:
            break;
        }
    }
    shader->SetDefaultProperties(defaults);
    defaults->Release(MemoryLabel::Shader);

    shader->ReserveSubShaders(subShaders.size());
    for (const ParserSubShader* const parsed : subShaders)
        if (SubShader* const subShader = parsed->CreateSubShader(dependencyList, useListOnly, messages, binaryData))
            shader->AddSubShader(subShader);
    shader->ResolveFallback(dependencyList, useListOnly);
    shader->ResolveDependencies(dependencyList, useListOnly);
    return shader;
}

RuntimeShader* CreateRuntimeShaderFromText(const char* const text, const size_t length,
                                           dynamic_array<int32_t>& dependencies, const bool useListOnly,
                                           ParserShader*& outParserShader, ShaderMessageList& messages,
                                           const GfxDeviceRenderer renderer, const BinaryShaderData& binaryData,
                                           const bool runtimeCreatedAsset)
{
    messages.RemoveNonPersistent();
    outParserShader = ParseShaderText(text, length, renderer, messages);
    if (outParserShader == nullptr || messages.HasErrors())
        return nullptr;
    RuntimeShader* const shader = outParserShader->CreateRuntimeShader(dependencies, useListOnly, messages, binaryData);
    // With Fallback Off the empty shader is handed back: its asset reports
    // that it has no subshaders.
    if (shader->GetSubShaderCount() > 0 || outParserShader->fallbackOff)
        return shader;
    messages.Add(runtimeCreatedAsset
                     ? "Shader is not supported. Are you creating a fixed function shader using Material(string) "
                       "constructor?"
                     : "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)",
                 -1, true);
    DeleteWithLabel(shader, MemoryLabel::Shader);
    return nullptr;
}
} // namespace ShaderLab
