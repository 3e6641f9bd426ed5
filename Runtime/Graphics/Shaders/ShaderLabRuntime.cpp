/*
 * Decides which subshader of a shader draws on each render path, from light modes, tags, device
 * support and LOD limits. Passes are reference counted, so subshaders cloned from a fallback share
 * them with their source. ResolveFallback appends the clones, then ResolveDependencies strips what
 * cannot run and gathers property names from the survivors, and SelectSubShaders picks indices
 * from what is left. That order matters: light modes are resolved during the stripping, and the
 * indices go stale once the list changes. The global LOD limit is process-wide and applies to
 * shaders without their own maximum.
 */
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

namespace
{
struct LightModeRow
{
    const char* name;
    int renderPath;
};
// The row index is the light mode number, so the order must match the light mode constants and the
// bits of the mask below. Path 5 marks modes that select no lighting path; exactly those rows are
// left out of that mask.
const LightModeRow kLightModes[ShaderLab::kLightModeCount] = {
    {"ALWAYS", 5},       {"VERTEX", 0},          {"VERTEXLM", 1},    {"VERTEXLMRGBM", 1},
    {"FORWARDBASE", 2},  {"FORWARDADD", 2},      {"PREPASSBASE", 3}, {"PREPASSFINAL", 3},
    {"SHADOWCASTER", 5}, {"SHADOWCOLLECTOR", 5}, {"DEFERRED", 4},    {"META", 5},
};
// Light modes 1-7 and 10 serve a lighting path.
constexpr uint32_t kPathLightModeMask = 0x4FE;
// Vertex-lit, forward and light pre-pass.
constexpr uint32_t kLitPathMask = (1u << 0) | (1u << 2) | (1u << 3);

struct QueueRow
{
    const char* name;
    int32_t value;
};
// Names are in upper case because ParseQueueName raises its input before comparing. None is a
// prefix of another, so the row order does not affect the result.
const QueueRow kQueueNames[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

constexpr int32_t kDefaultQueue = 2000;

bool gGlobalMaximumLODInitialized = false;
// INT_MAX lets every subshader LOD through.
int32_t gGlobalMaximumLOD = INT_MAX;

// Returns the value id stored for the tag, or -1 when the map lacks it; callers rely on -1 never
// being a real value.
int32_t FindTag(const ShaderLab::TagMap& tags, const int32_t tag)
{
    const ShaderLab::TagMap::const_iterator found = tags.find(tag);
    return found != tags.end() ? found->second : -1;
}

// An absent tag matches nothing, not even when the value asked for is itself -1.
bool TagValueIs(const ShaderLab::TagMap& tags, const int32_t tag, const int32_t value)
{
    const int32_t found = FindTag(tags, tag);
    return found != -1 && found == value;
}

// Parses the "Queue" tag of the map into the output; logs an unknown value.
void ParseQueueTag(const ShaderLab::TagMap& tags, int32_t& queue)
{
    const int32_t value = FindTag(tags, kShaderTagQueue);
    if (value == -1)
        return;
    const EngineString text = ShaderTagRegistry::GetName(value);
    // On a missing or unknown queue the output keeps what the caller put there, so callers set
    // their default before the call.
    if (!ShaderLab::ParseQueueName(text.c_str(), queue))
    {
        TempString message("Undefined Queue: '");
        message += text.c_str();
        message += "'";
        ErrorString(message.c_str());
    }
}
} // namespace

namespace ShaderLab
{
const char* GetLightModeName(const int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModes[lightMode].name : "";
}

int GetLightModeRenderPath(const int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModes[lightMode].renderPath : kRenderPathNone;
}

// Accepts a queue name in any letter case, alone or followed by a signed offset. "Transparent+100"
// gives 3000 + 100 = 3100 and "Geometry-10" gives 1990. On false the output is untouched.
bool ParseQueueName(const char* const text, int32_t& outQueue)
{
    EngineString upper(text);
    ToUpperAsciiInPlace(upper);
    const size_t length = upper.size();
    for (const QueueRow& row : kQueueNames)
    {
        const size_t nameLength = std::strlen(row.name);
        if (length < nameLength || std::strncmp(upper.c_str(), row.name, nameLength) != 0)
            continue;
        if (length == nameLength)
        {
            outQueue = row.value;
            return true;
        }
        const char* const rest = upper.c_str() + nameLength;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // No digits were read, as in "Geometry+" or "GeometryLast", so the row does not match.
        // Text after a valid number is ignored: "Geometry+10x" still gives 2010.
        if (end == rest)
            continue;
        outQueue = row.value + static_cast<int32_t>(offset);
        return true;
    }
    return false;
}

// --- Pass

Pass::Pass(const Kind passKind)
    : lightMode(kLightModeAlways), kind(passKind), softVegetation(false), programPropertyNames(MemoryLabel::Shader),
      m_RefCount(1)
{
}

// The count starts at one for the creator, and the last Release deletes the pass. It must
// therefore have been allocated with the Shader label, and must not be touched after a Release
// that may be the last.
void Pass::Release()
{
    if (--m_RefCount == 0)
        DeleteWithLabel(this, MemoryLabel::Shader);
}

int32_t Pass::GetTag(const int32_t tag) const
{
    return FindTag(tags, tag);
}

// Turns the LightMode tag into an index of kLightModes, ignoring case. A missing tag means Always;
// an unknown one is logged and also ends as Always. Path removal and ComputeRenderPaths read the
// result, so this has to run before them.
void Pass::ResolveLightMode()
{
    lightMode = kLightModeAlways;
    const int32_t value = GetTag(kShaderTagLightMode);
    if (value != -1)
    {
        const EngineString text = ShaderTagRegistry::GetName(value);
        int found = -1;
        for (int i = 0; i < kLightModeCount && found < 0; ++i)
            if (StrICmp(text.c_str(), kLightModes[i].name) == 0)
                found = i;
        if (found < 0)
        {
            TempString message("Invalid lightMode: ");
            message += text.c_str();
            ErrorString(message.c_str());
        }
        else
            lightMode = found;
    }
    const int32_t options = GetTag(kShaderTagRequireOptions);
    if (options != -1)
    {
        EngineString text = ShaderTagRegistry::GetName(options);
        ToUpperAsciiInPlace(text);
        // A substring search, because the tag may list several options in one string. The flag is
        // only ever raised here, so a repeated call cannot clear it.
        if (std::strstr(text.c_str(), "SOFTVEGETATION") != nullptr)
            softVegetation = true;
    }
}

// A UsePass entry never counts as supported. A grab pass depends on device capabilities alone,
// while a normal pass needs both a vertex and a fragment program and a blend state the device can
// do.
bool Pass::IsSupported() const
{
    if (kind == kUsePass)
        return false;
    if (kind == kGrabPass)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.supportsRenderTextures && caps.imageEffectCount > 0;
    }
    if (state.GetProgram(kShaderVertex) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no vertex shader\n", GetCurrentShaderName().c_str(),
                      name.c_str());
        return false;
    }
    if (state.GetProgram(kShaderFragment) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no fragment shader\n", GetCurrentShaderName().c_str(),
                      name.c_str());
        return false;
    }
    return state.SupportsBlendState();
}

// --- SubShader

SubShader::SubShader()
    : passes(MemoryLabel::DynamicArray), passCount(0), lod(0), renderPathMask(0), hasForwardAdd(false),
      forwardAddShadows(false), hasLitPasses(false), castsShadows(true), shadowCasterPass(-1), queue(-1)
{
}

// Drops one reference per pass; a pass also held by a clone or by a FindPassesByName result lives
// on.
SubShader::~SubShader()
{
    for (Pass* const pass : passes)
        pass->Release();
}

// The copy has its own pass list but shares the pass objects, so removing a pass from the copy
// leaves the source's list intact. The path mask, queue and forward-add flags are not copied;
// ComputeRenderPaths derives them again.
SubShader* SubShader::Clone() const
{
    SubShader* const copy = NewWithLabel<SubShader>(MemoryLabel::Shader);
    copy->passes = passes;
    for (Pass* const pass : passes)
        pass->AddRef();
    copy->passCount = passCount;
    copy->tags = tags;
    copy->lod = lod;
    copy->castsShadows = castsShadows;
    copy->shadowCasterPass = shadowCasterPass;
    return copy;
}

// Takes over the caller's reference: no AddRef happens here, yet the destructor releases the pass.
void SubShader::AddPass(Pass* const pass)
{
    passes.push_back(pass);
    passCount = static_cast<int32_t>(passes.size());
}

// Appends every pass whose name matches exactly, including case. Each result carries an extra
// reference that the caller has to release or hand on, for example to AddPass.
void SubShader::FindPassesByName(const char* const passName, dynamic_array<Pass*>& out) const
{
    const size_t length = std::strlen(passName);
    for (Pass* const pass : passes)
    {
        if (pass->name.size() != length || std::memcmp(pass->name.c_str(), passName, length) != 0)
            continue;
        pass->AddRef();
        out.push_back(pass);
    }
}

int32_t SubShader::GetTag(const int32_t tag) const
{
    return FindTag(tags, tag);
}

// Later passes move down by one, so loops must not advance after a removal, and stored indices
// such as shadowCasterPass have to be looked up again.
void SubShader::RemovePassAt(const int index)
{
    passes[size_t(index)]->Release();
    passes.erase(passes.begin() + index);
    passCount = static_cast<int32_t>(passes.size());
}

// Returns false when the subshader as a whole is unusable; the caller then deletes it, so a pass
// list left half processed does not matter.
bool SubShader::RemoveUnsupportedPasses()
{
    uint32_t removedPaths = 0;
    bool removedAny = false;
    for (int i = 0; i < passCount;)
    {
        Pass* const pass = passes[size_t(i)];
        // Has to come before any removal, since the second loop reads the resolved light mode of
        // every remaining pass.
        pass->ResolveLightMode();
        if (pass->IsSupported())
        {
            ++i;
            continue;
        }
        const int32_t lightModeValue = pass->GetTag(kShaderTagLightMode);
        // A failing pass with no LightMode tag or with a vertex-lit one condemns the whole
        // subshader. Failures in other modes only cost their render path.
        if (lightModeValue == -1 || lightModeValue == kShaderTagVertex || lightModeValue == kShaderTagVertexLM ||
            lightModeValue == kShaderTagVertexLMRGBM)
            return false;
        // One bit per path: a failing DEFERRED pass sets 1 << 4 = 16, and the second loop then
        // drops the other DEFERRED passes, as a path with only part of its passes would draw
        // incompletely.
        removedPaths |= 1u << GetLightModeRenderPath(pass->lightMode);
        RemovePassAt(i);
        removedAny = true;
    }
    if (removedPaths != 0)
    {
        // A path that lost a pass loses the others of the path too.
        for (int i = 0; i < passCount;)
        {
            if ((removedPaths & (1u << GetLightModeRenderPath(passes[size_t(i)]->lightMode))) != 0)
                RemovePassAt(i);
            else
                ++i;
        }
    }
    if (shadowCasterPass != -1 && removedAny)
        shadowCasterPass = FindShadowCasterPass();
    if (passCount > 0)
        return true;
    ConsolePrintf("WARNING: Shader ");
    ConsolePrintf("Unsupported: '%s' - All passes removed\n", GetCurrentShaderName().c_str());
    return false;
}

int SubShader::FindShadowCasterPass() const
{
    for (int i = 0; i < passCount; ++i)
        if (passes[size_t(i)]->GetTag(kShaderTagLightMode) == kShaderTagShadowCaster)
            return i;
    return -1;
}

// Rebuilds everything derived from the passes and tags, so it can be run again after removals. The
// light modes must already be resolved.
void SubShader::ComputeRenderPaths()
{
    // The forward-add flag is recomputed as well: passes may have gone since.
    renderPathMask = 0;
    forwardAddShadows = false;
    hasLitPasses = false;
    hasForwardAdd = false;
    bool sawAlways = false;
    for (int i = 0; i < passCount; ++i)
    {
        const Pass& pass = *passes[size_t(i)];
        if ((kPathLightModeMask >> pass.lightMode) & 1u)
        {
            // FORWARDBASE and DEFERRED passes together give (1 << 2) | (1 << 4) = 20; a
            // SHADOWCASTER pass adds nothing. Of the two, only the forward bit also sets
            // hasLitPasses.
            renderPathMask |= 1u << GetLightModeRenderPath(pass.lightMode);
            if ((renderPathMask & kLitPathMask) != 0)
                hasLitPasses = true;
        }
        if (pass.lightMode == kLightModeAlways)
            sawAlways = true;
        if (pass.lightMode == kLightModeForwardAdd)
        {
            hasForwardAdd = true;
            if (pass.state.UsesShadowKeywords() || pass.GetTag(kShaderTagShadowSupport) != -1)
                forwardAddShadows = true;
        }
    }
    // A subshader with only Always passes, or Always beside modes without a path, is offered to
    // the vertex-lit and forward paths. This comes after the loop, so hasLitPasses stays false for
    // it.
    if (renderPathMask == 0 && sawAlways)
        renderPathMask = (1u << kRenderPathVertexLit) | (1u << kRenderPathForward);
    shadowCasterPass = FindShadowCasterPass();
    // Only ever cleared here, which is why Clone carries the flag over.
    if (TagValueIs(tags, kShaderTagForceNoShadowCasting, kShaderTagTrue))
        castsShadows = false;
    // Stays -1 without a valid Queue tag, which GetSubShaderQueue reads as "use the shader's
    // queue".
    queue = -1;
    ParseQueueTag(tags, queue);
}

// --- RuntimeShader

RuntimeShader::RuntimeShader()
    : activeSubShader(0), queue(kDefaultQueue), maximumLOD(-1), ignoreProjector(false), batchingMode(0),
      hasLitPasses(false), statePropertyNames(MemoryLabel::DynamicArray), defaultProperties(nullptr)
{
    for (int32_t& index : pathSubShaders)
        index = -1;
}

RuntimeShader::~RuntimeShader()
{
    SetDefaultProperties(nullptr);
    for (SubShader* const subShader : subShaders)
        DeleteWithLabel(subShader, MemoryLabel::Shader);
}

// Retaining the new sheet before releasing the old one keeps it alive when both are the same. Null
// just drops the current sheet, as the destructor does.
void RuntimeShader::SetDefaultProperties(ShaderPropertySheet* const sheet)
{
    if (sheet != nullptr)
        sheet->Retain();
    if (defaultProperties != nullptr)
        defaultProperties->Release(MemoryLabel::Shader);
    defaultProperties = sheet;
}

// Appends clones of the fallback's subshaders behind the shader's own, so selection by lowest
// index prefers the own ones. A fallback that is not found or has no runtime shader is logged and
// leaves the list unchanged.
void RuntimeShader::ResolveFallback(dynamic_array<int32_t>& searchList, const bool searchListOnly)
{
    if (fallbackName.empty())
        return;
    Shader* const fallback = FindShaderLabShader(fallbackName.c_str(), searchList, searchListOnly);
    if (fallback == nullptr)
    {
        ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", GetCurrentShaderName().c_str(),
                      fallbackName.c_str());
        return;
    }
    const RuntimeShader* const source = fallback->GetRuntimeShader();
    if (source == nullptr)
    {
        ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", GetCurrentShaderName().c_str(),
                      fallbackName.c_str());
        return;
    }
    subShaders.reserve(subShaders.size() + source->subShaders.size());
    for (const SubShader* const subShader : source->subShaders)
        subShaders.push_back(subShader->Clone());
}

void RuntimeShader::ResolveDependencies(dynamic_array<int32_t>& searchList, const bool searchListOnly)
{
    for (const std::pair<EngineString, EngineString>& dependency : dependencies)
    {
        // The lookup also matters for its side effect: outside list-only mode it adds the found
        // shader to the search list. A missing dependency is only logged.
        if (FindShaderLabShader(dependency.second.c_str(), searchList, searchListOnly) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", GetCurrentShaderName().c_str(),
                          dependency.first.c_str(), dependency.second.c_str());
    }
    // Stripping first keeps the property names of deleted subshaders out of statePropertyNames.
    // Fallback clones are covered only if ResolveFallback ran earlier.
    RemoveUnsupportedSubShaders();
    for (SubShader* const subShader : subShaders)
        for (int i = 0; i < subShader->passCount; ++i)
            subShader->passes[size_t(i)]->state.CollectPropertyNames(defaultProperties, statePropertyNames);
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    // Runs from the back so that erasing an entry does not shift those still to be visited.
    for (size_t i = subShaders.size(); i-- > 0;)
    {
        if (subShaders[i]->RemoveUnsupportedPasses())
            continue;
        DeleteWithLabel(subShaders[i], MemoryLabel::Shader);
        subShaders.erase(subShaders.begin() + static_cast<ptrdiff_t>(i));
    }
}

// Picks the active subshader and one per render path, the lowest index winning each time. Run it
// again after a change to the subshaders or to either LOD limit, since the results are stored.
void RuntimeShader::SelectSubShaders()
{
    hasLitPasses = false;
    for (SubShader* const subShader : subShaders)
    {
        subShader->ComputeRenderPaths();
        hasLitPasses = hasLitPasses || subShader->hasLitPasses;
    }
    // A maximum of -1 means the shader has none of its own and follows the global limit.
    const int32_t maxLOD = maximumLOD == -1 ? GetGlobalMaximumShaderLOD() : maximumLOD;
    const auto eligible = [&](const SubShader& s) { return s.passCount >= 1 && s.lod <= maxLOD; };

    // With LODs 600, 300, 100 and a limit of 300, index 1 becomes active. If nothing is eligible,
    // index 0 stays active regardless of its LOD.
    activeSubShader = 0;
    for (size_t i = 0; i < subShaders.size(); ++i)
    {
        if (eligible(*subShaders[i]))
        {
            activeSubShader = static_cast<int32_t>(i);
            break;
        }
    }
    for (int path = 0; path < kRenderPathCount; ++path)
    {
        pathSubShaders[path] = -1;
        for (size_t i = 0; i < subShaders.size(); ++i)
        {
            if (eligible(*subShaders[i]) && (subShaders[i]->renderPathMask & (1u << path)) != 0)
            {
                pathSubShaders[path] = static_cast<int32_t>(i);
                break;
            }
        }
        // A path is served only when no simpler path is served by an earlier subshader.
        if (path < kRenderPathForward)
            continue;
        for (int simpler = 0; simpler < path; ++simpler)
        {
            // If subshader 0 serves only forward and subshader 1 only deferred, deferred is reset
            // to -1, because 0 comes before 1. When one subshader serves both, the indices are
            // equal and both paths stay.
            if (pathSubShaders[simpler] != -1 && pathSubShaders[simpler] < pathSubShaders[path])
            {
                pathSubShaders[path] = -1;
                break;
            }
        }
    }

    // Defaults are written before the early return, so a shader without subshaders still ends with
    // defined values.
    queue = kDefaultQueue;
    ignoreProjector = false;
    batchingMode = 0;
    if (subShaders.empty())
        return;
    // Queue, projector and batching settings come from the active subshader alone.
    const TagMap& tags = subShaders[size_t(activeSubShader)]->tags;
    ParseQueueTag(tags, queue);
    ignoreProjector = TagValueIs(tags, kShaderTagIgnoreProjector, kShaderTagTrue);
    const int32_t batching = FindTag(tags, ShaderTagRegistry::GetOrCreate("DisableBatching"));
    if (batching != -1 && batching == kShaderTagTrue)
        batchingMode = 1;
    else if (batching != -1 && batching == ShaderTagRegistry::GetOrCreate("LodFading"))
        batchingMode = 2;
}

// With activeOnly unset, the first subshader that has the tag answers, even one over the LOD
// limit. The result is -1 when the tag is absent or no subshader exists.
int32_t RuntimeShader::GetTag(const int32_t tag, const bool activeOnly) const
{
    if (subShaders.empty())
        return -1;
    if (activeOnly)
        return subShaders[size_t(activeSubShader)]->GetTag(tag);
    for (const SubShader* const subShader : subShaders)
    {
        const int32_t value = subShader->GetTag(tag);
        if (value != -1)
            return value;
    }
    return -1;
}

// The index must be valid, and SelectSubShaders must have run, since it fills both values used
// here.
int32_t RuntimeShader::GetSubShaderQueue(const int index) const
{
    const int32_t own = subShaders[size_t(index)]->queue;
    return own == -1 ? queue : own;
}
} // namespace ShaderLab

// The list has two roles. Normally the script mapper does the search and the list collects the ids
// of found shaders, each once; in list-only mode the list is the sole place searched and is not
// changed.
Shader* FindShaderLabShader(const char* const name, dynamic_array<int32_t>& searchList, const bool searchListOnly)
{
    CurrentShaderNameScope keepName;
    if (!searchListOnly)
    {
        ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* const shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
        if (shader != nullptr &&
            std::find(searchList.begin(), searchList.end(), shader->GetInstanceID()) == searchList.end())
            searchList.push_back(shader->GetInstanceID());
        return shader;
    }
    const char* const renamed = GetRenamedLegacyShaderName(name);
    for (const int32_t instanceID : searchList)
    {
        Object* const object = Object::IDToPointer(instanceID);
        // Ids that no longer resolve to an object, or that belong to something other than a
        // shader, are skipped.
        if (object == nullptr || !object->IsDerivedFromClass(Shader::kClassID))
            continue;
        Shader* const shader = static_cast<Shader*>(object);
        const char* const shaderName = shader->GetParsedName().c_str();
        // A listed shader also matches under the replacement for a legacy name, so old references
        // still resolve.
        if (std::strcmp(shaderName, name) == 0 || (renamed != nullptr && std::strcmp(shaderName, renamed) == 0))
            return shader;
    }
    return nullptr;
}

// Only the first call after start or ResetShaderRuntimeState writes the limit; later calls keep a
// value set in between.
void InitGlobalMaximumLOD()
{
    if (gGlobalMaximumLODInitialized)
        return;
    gGlobalMaximumLODInitialized = true;
    gGlobalMaximumLOD = INT_MAX;
}

int32_t GetGlobalMaximumShaderLOD()
{
    return gGlobalMaximumLOD;
}

// Stores the limit only. Shaders keep their chosen subshaders until SelectSubShaders runs again.
void SetGlobalMaximumShaderLOD(const int32_t lod)
{
    gGlobalMaximumLOD = lod;
}

// Leaves the limit itself as it is; clearing the flag lets the next InitGlobalMaximumLOD put it
// back to INT_MAX.
void ResetShaderRuntimeState()
{
    gGlobalMaximumLODInitialized = false;
    SetCurrentShaderName(EngineString());
}
