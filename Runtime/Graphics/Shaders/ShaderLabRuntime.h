#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Runtime/Graphics/Shaders/ShaderPassState.h"

class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;

namespace ShaderLab
{
// Render paths of passes and subshaders; bit n of a subshader's mask is path n.
enum RenderPath : int
{
    kRenderPathVertexLit = 0,
    kRenderPathVertexLitLightmaps = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathDeferred = 4,
    kRenderPathNone = 5,
    kRenderPathCount = 5, // paths with a subshader each (0-4)
};

enum LightMode : int
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount
};
const char* GetLightModeName(int lightMode);
int GetLightModeRenderPath(int lightMode);

using TagMap = std::map<int32_t, int32_t, std::less<int32_t>,
                        STLLabelAllocator<std::pair<const int32_t, int32_t>, MemoryLabel::Shader>>;

class Pass
{
public:
    enum Kind : int32_t
    {
        kNormal = 0,
        kUsePass = 1,
        kGrabPass = 2,
    };

    explicit Pass(Kind kind);
    ~Pass() = default;
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    // Deletes the pass at zero.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // From the "LightMode" and "REQUIREOPTIONS" tags.
    void ResolveLightMode();
    bool IsSupported() const;

    // Binds the programs of the context's keyword variant and the render
    // states (normal passes), or grabs the current target (grab passes).
    // The vertex variant's channel bindings, or null.
    const VertexChannelBindings* ApplyPass(int32_t stateKey, const ShaderPropertySheet* local,
                                           ShaderPassContext& context, Shader* shader, int passIndex);
    const VertexChannelBindings* ApplyStateAndPrograms(int32_t stateKey, const ShaderPropertySheet* local,
                                                       ShaderPassContext& context, Shader* shader);
    // Hash of the pass's program parameter values for the keywords.
    uint32_t ComputeValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* local,
                               const ShaderPropertySheet* global);

    // -1 when the pass has no such tag.
    int32_t GetTag(int32_t tag) const;
    void SetTag(int32_t tag, int32_t value) { tags[tag] = value; }

    PassState state;
    int32_t lightMode;
    EngineString name;
    Kind kind;
    bool softVegetation;
    TagMap tags;
    FastPropertyName grabTextureName;
    SortedIntVector programPropertyNames;

private:
    int32_t m_RefCount;
};

class SubShader
{
public:
    SubShader();
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    // The same passes (each referenced once more), tags, LOD and shadow
    // settings; the derived mask and flags start cleared.
    SubShader* Clone() const;
    // Takes the caller's reference.
    void AddPass(Pass* pass);
    void FindPassesByName(const char* name, dynamic_array<Pass*>& out) const;
    // False when the subshader cannot run here.
    bool RemoveUnsupportedPasses();
    int FindShadowCasterPass() const;
    void ComputeRenderPaths();
    int32_t GetTag(int32_t tag) const;
    void SetTag(int32_t tag, int32_t value) { tags[tag] = value; }

    Pass* GetPass(int index) const { return passes[index]; }
    int GetPassCount() const { return passCount; }

    dynamic_array<Pass*> passes;
    int32_t passCount;
    TagMap tags;
    int32_t lod;
    uint32_t renderPathMask;
    bool hasForwardAdd;
    bool forwardAddShadows;
    bool hasLitPasses;
    bool castsShadows;
    int32_t shadowCasterPass;
    int32_t queue;

private:
    void RemovePassAt(int index);
};

class RuntimeShader
{
public:
    using SubShaderList = std::vector<SubShader*, STLLabelAllocator<SubShader*, MemoryLabel::Shader>>;
    using DependencyList = std::vector<std::pair<EngineString, EngineString>,
                                       STLLabelAllocator<std::pair<EngineString, EngineString>, MemoryLabel::Shader>>;

    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void ReserveSubShaders(size_t count) { subShaders.reserve(count); }
    // Takes ownership.
    void AddSubShader(SubShader* subShader) { subShaders.push_back(subShader); }
    void ResolveFallback(dynamic_array<int32_t>& searchList, bool searchListOnly);
    void ResolveDependencies(dynamic_array<int32_t>& searchList, bool searchListOnly);
    void RemoveUnsupportedSubShaders();
    void SelectSubShaders();
    int32_t GetTag(int32_t tag, bool activeOnly) const;
    int32_t GetSubShaderQueue(int index) const;
    // The device states of the key for every pass.
    void PrepareDeviceStates(int32_t key, const ShaderPropertySheet* local, const ShaderPropertySheet* global);
    // Holds a reference of the sheet (null allowed).
    void SetDefaultProperties(ShaderPropertySheet* sheet);
    ShaderPropertySheet* GetDefaultProperties() const { return defaultProperties; }

    int GetSubShaderCount() const { return static_cast<int>(subShaders.size()); }
    SubShader& GetSubShader(int index) const { return *subShaders[size_t(index)]; }
    SubShader& GetActiveSubShader() const { return *subShaders[size_t(activeSubShader)]; }

    SubShaderList subShaders;
    int32_t pathSubShaders[kRenderPathCount];
    int32_t activeSubShader;
    int32_t queue;
    int32_t maximumLOD;
    bool ignoreProjector;
    int32_t batchingMode;
    bool hasLitPasses;
    dynamic_array<int32_t> statePropertyNames;
    EngineString name;
    EngineString fallbackName;
    DependencyList dependencies;

private:
    ShaderPropertySheet* defaultProperties;
};

// "BACKGROUND", "GEOMETRY", "ALPHATEST", "TRANSPARENT", "OVERLAY" with an
// optional signed offset, any letter case. False (output untouched) otherwise.
bool ParseQueueName(const char* text, int32_t& outQueue);
} // namespace ShaderLab

// Shader lookup for fallbacks, dependencies and used passes: from the name
// map (searchListOnly false; the found shader is added to the list), or only
// among the listed shaders. The current shader name is kept.
Shader* FindShaderLabShader(const char* name, dynamic_array<int32_t>& searchList, bool searchListOnly);

// The global maximum shader LOD: the largest 32-bit integer once initialised.
void InitGlobalMaximumLOD();
int32_t GetGlobalMaximumShaderLOD();
void SetGlobalMaximumShaderLOD(int32_t lod);
// Shader cleanup: the once-flag of the maximum LOD and the current shader name.
void ResetShaderRuntimeState();
