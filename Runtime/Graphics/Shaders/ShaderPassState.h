#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class Shader;
class ShaderPropertySheet;
class ShaderSubProgram;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
struct GfxBlendState;

namespace ShaderLab
{
class Program;

// A render-state value: the constant, or (name not -1) the float property of
// that name read at application time.
struct StateValue
{
    float value = 0.0f;
    FastPropertyName name;
};

// Where a looked-up value came from: {offset or index, source}.
enum ValueSource : int32_t
{
    kValueFromLocalSheet = 0,
    kValueFromGlobalSheet = 1,
    kValueFromBuiltin = 2,
    kValueNoName = 3,
    kValueNotFound = 4,
};
struct ValueSourceCode
{
    int32_t offset = 0;
    ValueSource source = kValueNotFound;
};

// The render states and programs of one pass.
class PassState
{
public:
    static constexpr int kProgramSlotCount = kShaderTypeCount;

    struct DeviceStates
    {
        int32_t key;
        const DeviceBlendState* blend;
        const DeviceDepthState* depth;
        const DeviceRasterState* raster;
        const DeviceStencilState* stencil;
    };

    enum BlendValue
    {
        kSrcBlend,
        kDstBlend,
        kSrcBlendAlpha,
        kDstBlendAlpha,
        kBlendOp,
        kBlendOpAlpha,
        kColorMask,
        kAlphaToMask,
        kBlendValueCount
    };
    enum DepthValue
    {
        kDepthWrite,
        kDepthFunc,
        kDepthValueCount
    };
    enum RasterValue
    {
        kCullMode,
        kOffsetUnits,
        kOffsetFactor,
        kRasterValueCount
    };
    // Stencil values: read mask, write mask, then {comparison, pass, fail,
    // depth-fail} for both faces, front faces and back faces.
    enum StencilValue
    {
        kStencilReadMask,
        kStencilWriteMask,
        kStencilBothFaces = 2,
        kStencilFront = 6,
        kStencilBack = 10,
        kStencilValueCount = 14
    };

    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // A null program changes nothing; one without variants marks the state
    // broken. Otherwise the state takes a reference.
    void SetProgram(int slot, Program* program);
    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    void PruneUnsupportedVariants();
    // Refills the names the state values read and adds them to the shader's
    // list; a name that is no float of the default sheet makes the state key
    // be computed at every application.
    void CollectPropertyNames(const ShaderPropertySheet* defaults, dynamic_array<int32_t>& shaderNames);
    bool UsesShadowKeywords() const;
    bool SupportsBlendState() const;
    // Makes the device states of the key unless they exist.
    void GetOrCreateDeviceStates(int32_t key, const ShaderPropertySheet* local, const ShaderPropertySheet* global);
    // The variant of every slot for the keywords. A variant that turns out
    // not to run restarts the search (at most ten times); the error shader's
    // programs stand in when no set of variants runs, and a repair of the
    // shader is queued. Returns whether the error shader was used.
    bool FindSubPrograms(Shader* shader, ShaderSubProgram* outPrograms[kProgramSlotCount],
                         const ShaderKeywordSet& keywords);
    // The entry of the key, else entry 0 (null when there is none).
    const DeviceStates* FindDeviceStates(int32_t key) const;

    dynamic_array<DeviceStates> deviceStates;
    StateValue stencilRef;
    dynamic_array<ShaderKeywordSet> unsupportedKeywordSets;
    bool broken;
    dynamic_array<int32_t> propertyNames;
    bool readsUndeclaredProperties;
    StateValue blend[kBlendValueCount];
    StateValue depth[kDepthValueCount];
    StateValue raster[kRasterValueCount];
    StateValue stencil[kStencilValueCount];

private:
    Program* m_Programs[kProgramSlotCount];
};

// The blend descriptor of the values (clamped), read against the sheets.
GfxBlendState BuildBlendDescriptor(const PassState& state, const ShaderPropertySheet* local,
                                   const ShaderPropertySheet* global);
} // namespace ShaderLab

// Value lookups for state values and program parameters: local sheet first,
// then the global sheet; tagged names read the device's built-ins. Missing
// values read as zero. The program-parameter siblings are in ShaderValueLookup.h.
float GetFloatValue(const ShaderPropertySheet* local, const ShaderPropertySheet* global, FastPropertyName name,
                    ShaderLab::ValueSourceCode* outSource = nullptr);
float GetStateValue(const ShaderLab::StateValue& value, const ShaderPropertySheet* local,
                    const ShaderPropertySheet* global);
// MurmurHash2 of the listed float properties; 0 for an empty list.
int32_t ComputeStateValuesHash(const dynamic_array<int32_t>& names, const ShaderPropertySheet* local,
                               const ShaderPropertySheet* global);
