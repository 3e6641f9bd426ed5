#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassState.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

class Shader;
class ShaderMessageList;

namespace ShaderLab
{
template <typename T>
using ParserList = std::vector<T, STLLabelAllocator<T, MemoryLabel::Shader>>;

// Mesh channels bound to vertex inputs: source channel per target slot.
using ParserChannelBindings = GpuProgramRecord::ChannelBindings;

// Binds the source channel to the target slot (-1: only marks the source);
// with validation a pair ValidateChannelBinding refuses changes nothing.
void BindChannel(ParserChannelBindings& bindings, int32_t source, int32_t target, bool validate,
                 ShaderMessageList* messages);
// Copies every bound slot of the source set.
void MergeChannelBindings(ParserChannelBindings& destination, const ParserChannelBindings& source);
// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1"-"TEXCOORD3", "TANGENT"
// in any letter case; -1 for any other name.
int32_t FindSourceChannel(const char* name);

// Stencil values of one face group.
struct ParserStencilOps
{
    StateValue pass;
    StateValue fail;
    StateValue zFail;
    StateValue compare;
};

// The render state of the open scope. Fixed-function fields are kept for
// the dump only; the conversion reads the others.
struct ParserShaderState
{
    ParserShaderState();
    void SetDefaults();

    EngineString name;
    StateValue zTest;
    StateValue zWrite;
    int32_t alphaTestFunc;
    StateValue alphaTestRef;
    StateValue cull;
    StateValue offsetFactor;
    StateValue offsetUnits;
    bool lighting;
    StateValue alphaToMask;
    StateValue srcBlend;
    StateValue dstBlend;
    StateValue srcBlendAlpha;
    StateValue dstBlendAlpha;
    StateValue blendOp;
    StateValue blendOpAlpha;
    StateValue colorMask;
    bool separateSpecular;
    // Both faces, front, back.
    ParserStencilOps stencil[3];
    StateValue stencilReadMask;
    StateValue stencilWriteMask;
    StateValue stencilRef;
    int32_t fogMode;
    int32_t gpuProgramID;
    int32_t colorMaterial;
    ParserChannelBindings channelBindings;
    TagMap tags;
    int32_t lod;

    // Writes the values the runtime pass reads (literals {value, -1},
    // properties {0, name}); the stencil reference, when a user property,
    // joins the property-name list.
    void FillPassState(PassState& state, SortedIntVector& propertyNames) const;
};

// SubProgram records of one program slot.
class ParserProgram
{
public:
    ParserProgram() = default;
    ~ParserProgram();
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;

    // Takes ownership.
    void AddSubProgram(ParserSubProgram* record) { subPrograms.push_back(record); }
    // The runtime program of the slot, holding one reference.
    Program* CreateProgram(int slot, int32_t gpuProgramID, SortedIntVector* propertyNames,
                           const BinaryShaderData& binaryData) const;

    ParserList<ParserSubProgram*> subPrograms;
};

class ParserBasePass
{
public:
    enum Kind : int32_t
    {
        kNormal = 0,
        kUse = 1,
        kGrab = 2,
    };

    explicit ParserBasePass(const Kind passKind) : kind(passKind) {}
    virtual ~ParserBasePass() = default;
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;

    Kind kind;
};

class ParserPass final : public ParserBasePass
{
public:
    static constexpr int kProgramSlots = 6;

    explicit ParserPass(const ParserShaderState& current) : ParserBasePass(kNormal), state(current) {}
    // Takes over a scope's state that is closed with the pass.
    explicit ParserPass(ParserShaderState&& closing) : ParserBasePass(kNormal), state(std::move(closing)) {}
    ~ParserPass() override;

    // Null when the pass cannot run here (a deferred pass without deferred
    // shading).
    Pass* CreatePass(const BinaryShaderData& binaryData) const;

    ParserShaderState state;
    // Slot 0 stays empty; 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
    ParserProgram* programs[kProgramSlots] = {};
    int32_t textureStageCount = 0;
};

class ParserUsePass final : public ParserBasePass
{
public:
    explicit ParserUsePass(EngineString passName) : ParserBasePass(kUse), name(std::move(passName)) {}

    EngineString name;
};

class ParserGrabPass final : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kGrab) {}

    Pass* CreatePass() const;

    EngineString name;
    EngineString textureName;
    TagMap tags;
};

class ParserSubShader
{
public:
    ParserSubShader() = default;
    ~ParserSubShader();
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;

    // Null when a UsePass yields no pass; the dependency list gets the
    // shaders that UsePass names resolve to.
    SubShader* CreateSubShader(dynamic_array<int32_t>& dependencies, bool useListOnly, ShaderMessageList& messages,
                               const BinaryShaderData& binaryData) const;

    ParserList<ParserBasePass*> passes;
    TagMap tags;
    int32_t lod = 0;
};

struct ParserProperty
{
    enum Type : int32_t
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4,
    };
    enum Flag : int32_t
    {
        kHideInInspector = 1 << 0,
        kPerRendererData = 1 << 1,
        kNoScaleOffset = 1 << 2,
        kNormal = 1 << 3,
        kHDR = 1 << 4,
        kGamma = 1 << 5,
    };

    EngineString name;
    EngineString description;
    ParserList<EngineString> attributes;
    int32_t type = kFloat;
    int32_t flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};
    EngineString defaultTexture;
    int32_t textureDimension = 5;
};

class ParserShader
{
public:
    ParserShader() = default;
    ~ParserShader();
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;

    // The runtime shader of the parse: default properties, subshaders,
    // fallback and dependencies resolved. `dependencies` is emptied first
    // unless useListOnly is set.
    RuntimeShader* CreateRuntimeShader(dynamic_array<int32_t>& dependencies, bool useListOnly,
                                       ShaderMessageList& messages, const BinaryShaderData& binaryData) const;

    ParserList<ParserProperty> properties;
    ParserList<ParserSubShader*> subShaders;
    EngineString name;
    EngineString customEditor;
    EngineString fallbackName;
    ParserList<std::pair<EngineString, EngineString>> dependencies;
    bool fallbackOff = false;
};

// Parses one shader text. Null when the parse failed (the messages say why);
// errors that do not stop the parse are only listed. One parse at a time in
// the process; the name read from the text becomes the current shader name.
ParserShader* ParseShaderText(const char* text, size_t length, GfxDeviceRenderer renderer, ShaderMessageList& messages);
void DeleteParserShader(ParserShader* shader);

// Parse, then convert (see ParserShader::CreateRuntimeShader). Null when the
// parse failed, an error was listed, or no subshader is left (a warning says
// so, unless the text said "Fallback Off": the empty shader is then handed
// back). The parser shader is handed back whatever the result (null when the
// parse failed); the caller deletes it. `runtimeCreatedAsset`: the shader
// asset was made at run time, not loaded from a file.
RuntimeShader* CreateRuntimeShaderFromText(const char* text, size_t length, dynamic_array<int32_t>& dependencies,
                                           bool useListOnly, ParserShader*& outParserShader,
                                           ShaderMessageList& messages, GfxDeviceRenderer renderer,
                                           const BinaryShaderData& binaryData, bool runtimeCreatedAsset);
} // namespace ShaderLab
