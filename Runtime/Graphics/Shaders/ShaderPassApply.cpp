/*
 * Turns a chosen shader pass into device calls: it picks a program variant for each stage, gathers
 * the parameter values, and sets the programs together with the blend, depth, raster and stencil
 * states. Grab passes take another path, where the current target is copied into a pooled texture
 * and bound in the context's properties. When no usable variant is found, the error shader's
 * programs stand in and a repair is queued through the hooks. One shared state holds the grab
 * textures until they are released or forgotten. The time and colour-space vectors are updated
 * separately.
 */
#include "Runtime/Graphics/Shaders/ShaderPassApply.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Nine failed choices restart the search; the tenth gives up and brings in the error shader.
constexpr int kMaxVariantRestarts = 10;
constexpr uint32_t kValuesHashSeed = 0x9747b28c;
// GLSL programs of the OpenGL ES backend.
constexpr int kGpuProgramKindGLSL = 6;
// Grab textures: depth format 2; default and default HDR colour formats.
constexpr int kGrabDepthFormat = 2;
constexpr int kGrabFormatDefault = 7;
constexpr int kGrabFormatDefaultHDR = 9;

// The texture is null when its acquisition failed; the entry then stays and is filled by a later
// grab of the same name.
struct NamedGrab
{
    int32_t name;
    RenderTexture* texture;
};

// The services pointer is borrowed, while the textures are held from the pool and must go back
// through ReleaseTemporary on the same services.
struct GrabPassState
{
    GrabPassServices* services = nullptr;
    RenderTexture* unnamedTexture = nullptr;
    dynamic_array<NamedGrab> namedGrabs{MemoryLabel::DynamicArray};
};

GrabPassState& GetGrabPassState()
{
    static GrabPassState state;
    return state;
}

ShaderRepairHooks gShaderRepairHooks;

// Interned when asked: the name table may be rebuilt between engine runs.
FastPropertyName GrabTextureProperty()
{
    FastPropertyName name;
    name.index = FastPropertyName::InternName("_GrabTexture");
    return name;
}

// An unnamed grab copies the target anew on each call, while a named one copies only when its name
// has no texture yet. Without services or a current target nothing is bound, and the sheet keeps
// what it had.
void ApplyGrabPass(const ShaderLab::Pass& pass, ShaderPassContext& context)
{
    GrabPassState& grabs = GetGrabPassState();
    GrabPassServices* const services = grabs.services;
    int width = 0;
    int height = 0;
    bool hdr = false;
    if (services == nullptr || !services->GetGrabTarget(width, height, hdr))
        return;
    const int format = hdr ? kGrabFormatDefaultHDR : kGrabFormatDefault;
    RenderTexture* texture = nullptr;
    bool grab = true;
    FastPropertyName bindName = pass.grabTextureName;
    if (pass.grabTextureName.index == -1)
    {
        if (grabs.unnamedTexture != nullptr)
            services->ReleaseTemporary(grabs.unnamedTexture);
        texture = services->AcquireTemporary(width, height, kGrabDepthFormat, format, "GrabPass Temp");
        // Stored even when null: the old texture is already back in the pool, and keeping its
        // pointer would release it a second time on the next unnamed grab.
        grabs.unnamedTexture = texture;
        bindName = GrabTextureProperty();
    }
    else
    {
        NamedGrab* entry = nullptr;
        for (NamedGrab& named : grabs.namedGrabs)
            if (named.name == pass.grabTextureName.index)
                entry = &named;
        if (entry != nullptr && entry->texture != nullptr)
        {
            // The first grab of the name this frame is what later ones see.
            texture = entry->texture;
            grab = false;
        }
        else
        {
            texture = services->AcquireTemporary(width, height, kGrabDepthFormat, format, "GrabPass Temp");
            // An entry whose acquisition failed earlier is replaced, not
            // shadowed by a second entry that would never be grabbed into.
            if (entry != nullptr)
                entry->texture = texture;
            else
                grabs.namedGrabs.push_back(NamedGrab{pass.grabTextureName.index, texture});
        }
    }
    if (texture == nullptr)
        return;
    if (grab)
        services->GrabPixels(texture);
    // A reused named texture is bound as well, because this context's sheet need not be the one it
    // was first bound in.
    services->BindGrabTexture(texture, context.properties, bindName);
}

// The first pass of the error shader's active subshader: the first variant
// of each slot.
void UseErrorShaderPrograms(ShaderSubProgram* outPrograms[ShaderLab::PassState::kProgramSlotCount])
{
    // Cleared before any early return, since the outputs may still point at variants that pruning
    // has just deleted. Without an error shader the caller gets nulls.
    for (int slot = 0; slot < ShaderLab::PassState::kProgramSlotCount; ++slot)
        outPrograms[slot] = nullptr;
    ShaderLab::RuntimeShader* const runtime =
        gShaderRepairHooks.getErrorShader != nullptr ? gShaderRepairHooks.getErrorShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetActiveSubShader().GetPassCount() == 0)
        return;
    const ShaderLab::Pass& pass = *runtime->GetActiveSubShader().GetPass(0);
    for (int slot = 0; slot < ShaderLab::PassState::kProgramSlotCount; ++slot)
    {
        ShaderLab::Program* const program = pass.state.GetProgram(slot);
        if (program == nullptr || program->GetSubProgramCount() == 0)
            continue;
        ShaderSubProgram* const subProgram = program->GetSubProgram(0);
        // This variant is taken by index and not through FindSubProgram, so its GPU program is
        // asked for here before anyone reads it.
        subProgram->EnsureGpuProgram();
        outPrograms[slot] = subProgram;
    }
}
} // namespace

void SetGrabPassServices(GrabPassServices* const services)
{
    GetGrabPassState().services = services;
}

void SetShaderRepairHooks(const ShaderRepairHooks& hooks)
{
    gShaderRepairHooks = hooks;
}

void ReleaseGrabPassTextures()
{
    GrabPassState& grabs = GetGrabPassState();
    if (grabs.services != nullptr)
    {
        if (grabs.unnamedTexture != nullptr)
            grabs.services->ReleaseTemporary(grabs.unnamedTexture);
        for (const NamedGrab& named : grabs.namedGrabs)
            if (named.texture != nullptr)
                grabs.services->ReleaseTemporary(named.texture);
    }
    // Forgetting the names is what makes the next named grab copy the target again; a kept entry
    // would be bound although its texture is back in the pool.
    grabs.unnamedTexture = nullptr;
    grabs.namedGrabs.clear();
}

void ResetGrabPassBookkeeping()
{
    GrabPassState& grabs = GetGrabPassState();
    grabs.unnamedTexture = nullptr;
    grabs.namedGrabs.clear();
}

void PreparePassProgramParams(dynamic_array<uint8_t>& values, GpuProgram* outPrograms[kShaderTypeCount],
                              const GpuProgramParamLayout* outLayouts[kShaderTypeCount],
                              const uint8_t* outValues[kShaderTypeCount],
                              ShaderSubProgram* const stages[kShaderTypeCount], const ShaderPropertySheet* const sheet,
                              const ShaderPassContext& context)
{
    // Offsets first: the buffer may move while it grows.
    size_t offsets[kShaderTypeCount] = {};
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        outPrograms[slot] = nullptr;
        outLayouts[slot] = nullptr;
        outValues[slot] = nullptr;
        ShaderSubProgram* const stage = stages[slot];
        if (stage == nullptr || stage->GetGpuProgram() == nullptr)
            continue;
        const GpuProgramParamLayout& layout = stage->GetParamLayout();
        layout.EnsureReady();
        // Values are appended after whatever the buffer already holds. If it starts empty and the
        // first stage takes 64 bytes, the second stage's offset is 64.
        offsets[slot] = values.size();
        bool needsTextureResolve = false;
        layout.PrepareValues(sheet, &context.properties, values, uint32_t(offsets[slot]), nullptr, needsTextureResolve);
        outPrograms[slot] = stage->GetGpuProgram();
        outLayouts[slot] = &layout;
    }
    // These pointers hold only as long as the caller neither grows nor destroys the buffer.
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
        if (outPrograms[slot] != nullptr)
            outValues[slot] = values.data() + offsets[slot];
}

void UpdateBuiltinTimeValues(const float time)
{
    GfxDevice* const device = PeekGfxDevice();
    if (device == nullptr)
        return;
    TimeManager* const timeManager = GetTimeManagerPtr();
    const float t = time >= 0.0f ? time : (timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f);
    // The bounds keep the reciprocals below finite and moderate: a delta of 0 becomes 0.005 with
    // reciprocal 200, and a delta of 0.5 becomes 0.2 with reciprocal 5.
    const auto clampDelta = [](const float value) { return std::min(std::max(value, 0.005f), 0.2f); };
    const float dt = clampDelta(timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f);
    const float sdt = clampDelta(timeManager != nullptr ? timeManager->GetSmoothDeltaTime() : 0.0f);
    const bool linear = GetActiveColorSpace() == 1;
    const float pi = 3.14159265358979f;

    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // For t = 10 this is (0.5, 10, 20, 30).
    values.GetVector(kShaderVecTime) = Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t);
    values.GetVector(kShaderVecSinTime) =
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.GetVector(kShaderVecCosTime) =
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple of the time is wrapped on its own, so the values stay below pi however long
    // the run lasts. For t = 4 they are about (0.858, 1.717, 2.575, 0.292).
    values.GetVector(kShaderVecPiTime) =
        Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi));
    values.GetVector(kShaderVecDeltaTime) = Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt);
    // Both branches write the same four vectors, so changing the colour space leaves no stale
    // value behind. In the dielectric vector the last component is one minus the others.
    if (linear)
    {
        values.GetVector(kShaderVecColorSpaceGrey) = Vector4f(0.21404114f, 0.21404114f, 0.21404114f, 0.5f);
        values.GetVector(kShaderVecColorSpaceDouble) = Vector4f(4.5947938f, 4.5947938f, 4.5947938f, 2.0f);
        values.GetVector(kShaderVecColorSpaceLuminance) = Vector4f(0.0396819152f, 0.45802179f, 0.00609653955f, 1.0f);
        values.GetVector(kShaderVecColorSpaceDielectricSpec) =
            Vector4f(0.0399999842f, 0.0399999842f, 0.0399999842f, 1.0f - 0.0399999842f);
    }
    else
    {
        values.GetVector(kShaderVecColorSpaceGrey) = Vector4f(0.5f, 0.5f, 0.5f, 0.5f);
        values.GetVector(kShaderVecColorSpaceDouble) = Vector4f(2.0f, 2.0f, 2.0f, 2.0f);
        values.GetVector(kShaderVecColorSpaceLuminance) = Vector4f(0.22f, 0.707f, 0.071f, 0.0f);
        values.GetVector(kShaderVecColorSpaceDielectricSpec) =
            Vector4f(0.2209163f, 0.2209163f, 0.2209163f, 1.0f - 0.2209163f);
    }
}

namespace ShaderLab
{
// Fills one variant per slot and returns true when the error shader's programs were put there
// instead. A slot without a program gives null. The call can change the pass for good, because
// failed keyword sets are recorded and their variants pruned.
bool PassState::FindSubPrograms(Shader* const shader, ShaderSubProgram* outPrograms[kProgramSlotCount],
                                const ShaderKeywordSet& keywords)
{
    int restarts = 0;
    bool useErrorShader = false;
    for (int slot = 0; slot < kProgramSlotCount;)
    {
        outPrograms[slot] = nullptr;
        Program* const program = m_Programs[slot];
        if (program == nullptr)
        {
            ++slot;
            continue;
        }
        ShaderKeywordSet chosen;
        int status = Program::kStatusOK;
        outPrograms[slot] = program->FindSubProgram(keywords, chosen, status);
        if (status == Program::kStatusUnsupported && !useErrorShader)
        {
            ++restarts;
            // Each stage has to avoid the failed combination, not just the one that reported it,
            // or the stages could settle on variants that do not belong together. The chosen set
            // is recorded too, as it can differ from the requested one.
            for (Program* const other : m_Programs)
            {
                if (other == nullptr)
                    continue;
                other->AddUnsupportedKeywordSet(keywords);
                other->AddUnsupportedKeywordSet(chosen);
            }
            if (restarts < kMaxVariantRestarts)
            {
                // Earlier slots were chosen before the new exclusions, so the whole search starts
                // over from slot 0.
                for (int i = 0; i < kProgramSlotCount; ++i)
                    outPrograms[i] = nullptr;
                slot = 0;
                continue;
            }
            // From here a failing slot no longer restarts, so the loop runs to its end; the
            // outputs are replaced below.
            useErrorShader = true;
        }
        ++slot;
    }

    if (restarts > 0)
    {
        for (Program* const program : m_Programs)
        {
            if (program == nullptr)
                continue;
            // The programs' lists are merged into the pass's own list, skipping sets it already
            // has, because pruning works from that list.
            for (const ShaderKeywordSet& set : program->GetUnsupportedKeywordSets())
                if (std::find(unsupportedKeywordSets.begin(), unsupportedKeywordSets.end(), set) ==
                    unsupportedKeywordSets.end())
                    unsupportedKeywordSets.push_back(set);
        }
        // Pruning deletes variants the outputs may point at: the outputs are
        // looked up again from what remains unless the error shader stands in.
        PruneUnsupportedVariants();
        // Pruning sets this when a program has lost its last variant, which leaves the pass
        // nothing to draw with in that stage.
        if (broken)
            useErrorShader = true;
        if (!useErrorShader)
        {
            for (int slot = 0; slot < kProgramSlotCount; ++slot)
            {
                ShaderKeywordSet chosen;
                int status = Program::kStatusOK;
                outPrograms[slot] =
                    m_Programs[slot] != nullptr ? m_Programs[slot]->FindSubProgram(keywords, chosen, status) : nullptr;
            }
        }
    }
    // A GLSL fragment program without a vertex program cannot be used as a pair, so it counts as a
    // failure even when no variant was reported unsupported.
    if (!useErrorShader && outPrograms[kShaderVertex] == nullptr && outPrograms[kShaderFragment] != nullptr)
    {
        const GpuProgram* const fragment = outPrograms[kShaderFragment]->GetGpuProgram();
        if (fragment != nullptr && fragment->GetProgramKind() == kGpuProgramKindGLSL)
            useErrorShader = true;
    }
    if (!useErrorShader)
        return false;

    UseErrorShaderPrograms(outPrograms);
    // The repair is only queued, as the shader is still being applied. Unsupported variants ask
    // for fewer sub-shaders; a failure without restarts asks for the default shader.
    if (shader != nullptr)
    {
        if (restarts > 0)
        {
            if (gShaderRepairHooks.queueReduceSubShaders != nullptr)
                gShaderRepairHooks.queueReduceSubShaders(shader);
        }
        else if (gShaderRepairHooks.queueResetToDefault != nullptr)
            gShaderRepairHooks.queueResetToDefault(shader);
    }
    return true;
}

// Returns the vertex program's channel bindings, or null when there is nothing to draw with, as
// after a grab pass.
const VertexChannelBindings* Pass::ApplyPass(const int32_t stateKey, const ShaderPropertySheet* const local,
                                             ShaderPassContext& context, Shader* const shader, int)
{
    if (kind == kNormal)
        return ApplyStateAndPrograms(stateKey, local, context, shader);
    if (kind == kGrabPass)
        ApplyGrabPass(*this, context);
    return nullptr;
}

const VertexChannelBindings* Pass::ApplyStateAndPrograms(int32_t stateKey, const ShaderPropertySheet* const local,
                                                         ShaderPassContext& context, Shader* const shader)
{
    ShaderSubProgram* programs[kShaderTypeCount] = {};
    state.FindSubPrograms(shader, programs, context.keywords);

    GfxDevice& device = GetGfxDevice();
    // The device's answer also decides whether the cast to GfxThreadableDevice below is valid.
    if (device.TakesThreadablePrograms())
    {
        GpuProgram* gpuPrograms[kShaderTypeCount] = {};
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        // The pointers in buffers lead into this array, so it has to stay alive until
        // SetShadersThreadable returns.
        dynamic_array<uint8_t> values(MemoryLabel::TempAlloc);
        PreparePassProgramParams(values, gpuPrograms, layouts, buffers, programs, local, context);
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(gpuPrograms, layouts, buffers);
    }
    else
    {
        const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
        for (int slot = 0; slot < kShaderTypeCount; ++slot)
            if (programs[slot] != nullptr)
                layouts[slot] = &programs[slot]->GetParamLayout();
        device.SetShadersMainThread(programs, layouts, local);
    }

    // Some property here has no declared default, so its value may come from the global sheet,
    // which the caller's key need not reflect. The key is recomputed from the values in force now,
    // and states are made if that key is new.
    if (state.readsUndeclaredProperties)
    {
        stateKey = ComputeStateValuesHash(state.propertyNames, local, &context.properties);
        state.GetOrCreateDeviceStates(stateKey, local, &context.properties);
    }
    if (state.deviceStates.empty())
        state.GetOrCreateDeviceStates(stateKey, local, &context.properties);
    // The list is not empty at this point, so the lookup cannot return null; a key it does not
    // know gives the first entry.
    const PassState::DeviceStates& entry = *state.FindDeviceStates(stateKey);
    device.SetBlendState(entry.blend);
    device.SetDepthState(entry.depth);
    device.SetRasterState(entry.raster);
    // The reference is not part of the cached states, so it is read afresh on each application and
    // may change without a new key.
    const int stencilRef = static_cast<int>(GetStateValue(state.stencilRef, local, &context.properties));
    if (context.applyStencilState)
        device.SetStencilState(entry.stencil, stencilRef);
    else
        device.SetStencilRefBits(stencilRef);
    return programs[kShaderVertex] != nullptr ? &programs[kShaderVertex]->GetChannelBindings() : nullptr;
}

// Hashes the pass's identity, the keywords and the parameter values of each stage's variant, so
// equal inputs give equal hashes. A hash collision is still possible, so equality is a strong hint
// and not a proof.
uint32_t Pass::ComputeValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* const local,
                                 const ShaderPropertySheet* const global)
{
    dynamic_array<uint8_t> bytes(MemoryLabel::TempAlloc);
    const Pass* const self = this;
    // The pass's address goes in, not its contents: two passes with the same values hash
    // differently, and a hash means nothing in another run.
    bytes.assign(reinterpret_cast<const uint8_t*>(&self), reinterpret_cast<const uint8_t*>(&self) + sizeof(self));
    const uint8_t* const keywordBytes = reinterpret_cast<const uint8_t*>(keywords.words);
    for (size_t i = 0; i < sizeof(keywords.words); ++i)
        bytes.push_back(keywordBytes[i]);
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        Program* const program = state.GetProgram(slot);
        if (program == nullptr)
            continue;
        ShaderKeywordSet chosen;
        int status = Program::kStatusOK;
        ShaderSubProgram* const subProgram = program->FindSubProgram(keywords, chosen, status);
        if (subProgram == nullptr)
            continue;
        bool needsTextureResolve = false;
        // The current size is the offset, so each stage's values land behind those of the stage
        // before.
        subProgram->GetParamLayout().PrepareValues(local, global, bytes, uint32_t(bytes.size()), nullptr,
                                                   needsTextureResolve);
    }
    return MurmurHash2(bytes.data(), static_cast<int>(bytes.size()), kValuesHashSeed);
}

// Makes the states for one key in each pass of each sub-shader ahead of drawing. Passes that
// already have the key are left alone, so repeating the call is cheap.
void RuntimeShader::PrepareDeviceStates(const int32_t key, const ShaderPropertySheet* const local,
                                        const ShaderPropertySheet* const global)
{
    for (SubShader* const subShader : subShaders)
        for (int i = 0; i < subShader->GetPassCount(); ++i)
            subShader->GetPass(i)->state.GetOrCreateDeviceStates(key, local, global);
}
} // namespace ShaderLab
