/*
 * Turns shader text and its optional compressed program data into a runtime shader, and gives
 * shaders whose text cannot be used one shared fallback. Loading runs through the read transfer,
 * PostLoadSetupThreaded and PostLoadSetup, which parses; SetScript parses at once, so program data
 * has to be set before it. One process-wide state holds the fallback, the record of the last
 * scripting SetPass and two repair queues. A runtime shader is deleted by its shader only when it
 * is neither the current fallback nor the retired one. Repairs are queued by instance ID and take
 * effect when ProcessPendingShaderFixes runs.
 */
#include "Runtime/Graphics/Shaders/Shader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderLabParser.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderPassApply.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Runtime/Graphics/Shaders/ShaderSubProgramData.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

namespace
{
constexpr const char* kErrorShaderName = "Internal-ErrorShader.shader";

// Shared state of the shader assets; main thread.
struct ShaderAssetState
{
    Shader* errorShader = nullptr;
    // Borrowed by every shader that fell back to it, so code that deletes a runtime shader
    // compares against this pointer first.
    ShaderLab::RuntimeShader* sharedDefault = nullptr;
    // The shared default destroyed at the last clean-up: shaders still
    // holding it must not destroy it again.
    ShaderLab::RuntimeShader* retiredDefault = nullptr;
    // Instance ID of the shader behind setPassChannels, 0 when there is none.
    int32_t setPassShader = 0;
    const VertexChannelBindings* setPassChannels = nullptr;
    // Both queues hold instance IDs rather than pointers, so an entry is looked up again when
    // processed and skipped if its shader is gone.
    dynamic_array<int32_t> reduceQueue{MemoryLabel::Shader};
    dynamic_array<int32_t> resetQueue{MemoryLabel::Shader};
};

ShaderAssetState& GetShaderAssetState()
{
    static ShaderAssetState state;
    return state;
}

// Compares by instance ID, so destroying one shader leaves the record of another in place.
void ForgetSetPassOf(const Shader* const shader)
{
    ShaderAssetState& state = GetShaderAssetState();
    if (shader != nullptr && state.setPassShader == shader->GetInstanceID())
    {
        state.setPassShader = 0;
        state.setPassChannels = nullptr;
    }
}

BuiltinShaderSource gBuiltinShaderSource = nullptr;

// The installed source is asked only while no resource manager exists; with a manager, a name it
// cannot supply gives null and the source is not tried.
Shader* LoadBuiltinShader(const char* const name)
{
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    if (resources == nullptr)
        return gBuiltinShaderSource != nullptr ? gBuiltinShaderSource(name) : nullptr;
    Object* const object = resources->GetResource(Shader::kClassID, name);
    return object != nullptr && object->IsDerivedFromClass(Shader::kClassID) ? static_cast<Shader*>(object) : nullptr;
}

Shader* FindLiveShader(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    // The class is checked before the cast, because the ID may belong to an object of another
    // kind.
    return object != nullptr && object->IsDerivedFromClass(Shader::kClassID) ? static_cast<Shader*>(object) : nullptr;
}

ShaderLab::RuntimeShader* GetErrorRuntimeShaderForRepairs()
{
    // Called for its side effect of loading the error shader and setting the shared default; the
    // result is still null when that fails.
    GetErrorShader();
    return GetShaderAssetState().sharedDefault;
}
} // namespace

// A new shader borrows the shared default if one exists, and m_NeedsParse starts false.
// ParseIfNeeded then does nothing until a read transfer, SetScript or PostLoadSetupThreaded asks
// for a parse. Without a default the null runtime shader is itself enough to cause one.
Shader::Shader(const MemoryLabel label)
    : TextAsset(label), m_RuntimeShader(GetShaderAssetState().sharedDefault), m_ShadowCasterPass(nullptr),
      m_ShadowCasterPassIndex(0), m_DecompressedSize(0), m_SubProgramBlob(MemoryLabel::Shader),
      m_CompressedBlob(MemoryLabel::Shader), m_ShaderIsBaked(false), m_NeedsParse(false)
{
    if (m_RuntimeShader != nullptr)
        FindShadowCasterPass();
}

Shader::~Shader()
{
    // Objects deleted without PrepareForDelete still free their own parse.
    DestroyRuntimeShader();
    ShaderAssetState& state = GetShaderAssetState();
    if (state.errorShader == this)
        state.errorShader = nullptr;
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    // A written shader keeps the data it was read with: its text still
    // refers to the entries, and its dependencies are resolved.
    bool baked = m_ShaderIsBaked;
    // Only the local copy is forced to true; the shader's own flag changes on reading alone.
    if (transfer.IsWriting())
        baked = true;
    transfer.Transfer(m_DecompressedSize, "decompressedSize");
    transfer.Transfer(m_CompressedBlob, "m_SubProgramBlob");
    // The byte array may end at any offset, so the stream is aligned before the next field, and
    // again after the bool. Reading and writing share this sequence, so reordering it changes the
    // stored layout.
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.Align();
    if (transfer.IsReading())
    {
        m_ShaderIsBaked = baked;
        // Needs both the size and the compressed bytes, so it comes after their transfers.
        DecompressSubProgramBlob();
        // New text or data: the runtime shader is made again from it.
        m_NeedsParse = true;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Shader, "Shader", 1)

void Shader::DecompressSubProgramBlob()
{
    // Runs before the new text is parsed, when m_ParsedName may be empty or out of date, so the
    // warning uses m_Name.
    if (!DecompressShaderSubProgramData(m_CompressedBlob.data(), m_CompressedBlob.size(), m_DecompressedSize,
                                        m_SubProgramBlob))
        WarningStringObject(FormatToEngineString("Shader '%s': damaged sub-program data dropped", m_Name.c_str()),
                            GetInstanceID());
}

// Does not set m_NeedsParse, so ParseIfNeeded will not run for new data alone; a SetScript
// afterwards picks it up.
bool Shader::SetSubProgramData(const uint8_t* const data, const size_t size)
{
    // The upper limit, 2147483647, keeps the casts to uint32_t below from losing bits.
    if (size == 0 || size > 0x7FFFFFFFu)
        return false;
    ICompressor* const compressor = CreateCompressor(kCompressionLZ4, MemoryLabel::TempAlloc);
    if (compressor == nullptr)
        return false;
    dynamic_array<uint8_t> compressed(MemoryLabel::Shader);
    compressed.resize_uninitialized(compressor->GetMaxCompressedSize(uint32_t(size)));
    // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
    // buffer is then cut.
    uint32_t compressedSize = uint32_t(compressed.size());
    const bool ok =
        !compressed.empty() && compressor->Compress(data, uint32_t(size), compressed.data(), &compressedSize, 0);
    DeleteCompressor(compressor, MemoryLabel::TempAlloc);
    if (!ok)
        return false;
    compressed.resize_uninitialized(compressedSize);
    // Members are assigned only from here on, after every failure return, so the old data survives
    // a failed call.
    m_CompressedBlob = compressed;
    m_DecompressedSize = uint32_t(size);
    m_SubProgramBlob.assign(data, data + size);
    m_ShaderIsBaked = true;
    return true;
}

bool Shader::GetSubProgramBlobEntry(const int32_t index, const uint8_t*& start, size_t& size) const
{
    BinaryShaderData data;
    data.data = m_SubProgramBlob.empty() ? nullptr : m_SubProgramBlob.data();
    data.size = m_SubProgramBlob.size();
    const uint8_t* end = nullptr;
    if (!FindBinaryShaderDataEntry(data, index, start, end))
        return false;
    // Written only on success; the caller's size is untouched when the entry is not found.
    size = size_t(end - start);
    return true;
}

// Frees the runtime shader only if it is this shader's own; a shared or retired default is merely
// let go. m_ShadowCasterPass is not touched here, so Parse and ProcessPendingShaderFixes reset it
// themselves.
void Shader::DestroyRuntimeShader()
{
    ShaderAssetState& state = GetShaderAssetState();
    if (m_RuntimeShader != nullptr && m_RuntimeShader != state.sharedDefault && m_RuntimeShader != state.retiredDefault)
    {
        ForgetSetPassOf(this);
        DeleteWithLabel(m_RuntimeShader, MemoryLabel::Shader);
    }
    m_RuntimeShader = nullptr;
}

void Shader::UseSharedDefault()
{
    // Loads the error shader on first use; its own failed parse finds none.
    GetErrorShader();
    m_RuntimeShader = GetShaderAssetState().sharedDefault;
}

void Shader::Parse()
{
    // Cleared first, so a text that fails is not parsed again by each ParseIfNeeded once the
    // shader holds the shared default.
    m_NeedsParse = false;
    DestroyRuntimeShader();

    dynamic_array<int32_t> dependencies(MemoryLabel::Shader);
    for (const PPtr<Shader>& dependency : m_Dependencies)
        dependencies.push_back(dependency.GetInstanceID());
    BinaryShaderData binaryData;
    // These are borrowed pointers into the blob, which therefore has to stay unchanged until the
    // runtime shader has been created.
    binaryData.data = m_SubProgramBlob.empty() ? nullptr : m_SubProgramBlob.data();
    binaryData.size = m_SubProgramBlob.size();
    binaryData.shaderName = m_Name.c_str();
    binaryData.instanceID = GetInstanceID();
    GfxDevice* const device = PeekGfxDevice();
    const GfxDeviceRenderer renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;

    ShaderMessageList messages;
    ShaderLab::ParserShader* parsed = nullptr;
    ShaderLab::RuntimeShader* const runtime =
        ShaderLab::CreateRuntimeShaderFromText(m_Script.c_str(), m_Script.size(), dependencies, m_ShaderIsBaked, parsed,
                                               messages, renderer, binaryData, !IsPersistent());
    ShaderLab::DeleteParserShader(parsed);
    // Rebuilt from the ID array as it stands after the call, one entry per ID. An ID without a
    // live shader still takes its place as a null reference, so positions are kept.
    m_Dependencies.clear();
    for (const int32_t instanceID : dependencies)
        m_Dependencies.push_back(PPtr<Shader>(FindLiveShader(instanceID)));

    // The programs have their code now; the data is kept compressed only.
    m_SubProgramBlob.clear();
    m_SubProgramBlob.shrink_to_fit();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    // Read before UseSharedDefault, which can start another parse for the error shader; the
    // messages below need the name from this text.
    m_ParsedName = GetCurrentShaderName();

    m_RuntimeShader = runtime;
    if (m_RuntimeShader == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        UseSharedDefault();
    }
    else if (m_RuntimeShader->GetSubShaderCount() == 0)
    {
        ConsolePrintf("ERROR: Shader ");
        ConsolePrintf("%s - Has No SubShaders - Setting to default shader.\n", m_ParsedName.c_str());
        // A long name is cut to fit: snprintf writes at most 255 characters and the terminator.
        char message[256];
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", m_ParsedName.c_str());
        ErrorStringObject(message, GetInstanceID());
        // UseSharedDefault only overwrites the pointer, so the empty runtime shader has to be
        // deleted first or it would leak.
        DestroyRuntimeShader();
        UseSharedDefault();
    }
    // Also runs after a fallback, so the shadow-caster pass then comes from the shared default.
    PrepareParsedShader();
}

void Shader::PrepareParsedShader()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->SelectSubShaders();
    FindShadowCasterPass();
}

// Keeps the first match in subshader order, then pass order, ignoring case. If subshader 0 has no
// such pass and subshader 1 has it as its second pass, the stored index is 1. That index counts
// within the pass's own subshader, whose number is not kept.
void Shader::FindShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr)
        return;
    for (int s = 0; s < m_RuntimeShader->GetSubShaderCount(); ++s)
    {
        const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(s);
        for (int p = 0; p < subShader.GetPassCount(); ++p)
        {
            ShaderLab::Pass* const pass = subShader.GetPass(p);
            const int32_t value = pass->GetTag(kShaderTagLightMode);
            if (value != -1 && StrICmp(ShaderTagRegistry::GetName(value).c_str(), "SHADOWCASTER") == 0)
            {
                m_ShadowCasterPass = pass;
                m_ShadowCasterPassIndex = p;
                return;
            }
        }
    }
}

void Shader::ParseIfNeeded()
{
    // The null test covers a shader that was detached or found no default to fall back on.
    if (m_NeedsParse || m_RuntimeShader == nullptr)
        Parse();
}

bool Shader::SetScript(const char* const text, const size_t length)
{
    m_Script.assign(text, length);
    m_NeedsParse = true;
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    ParseIfNeeded();
    return IsSupported();
}

void Shader::PostLoadSetupThreaded()
{
    ShaderAssetState& state = GetShaderAssetState();
    // Only marks the shader; the parse itself waits for PostLoadSetup. The default is borrowed, so
    // dropping the pointer frees nothing.
    if (m_RuntimeShader == nullptr || m_RuntimeShader == state.sharedDefault)
    {
        m_NeedsParse = true;
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_ShadowCasterPassIndex = 0;
    }
}

void Shader::PostLoadSetup(const int mode)
{
    TextAsset::PostLoadSetup(mode);
    ParseIfNeeded();
}

void Shader::PrepareForDelete()
{
    // DestroyRuntimeShader forgets the record only when it deletes a runtime shader, so this call
    // covers a shader that holds the shared default.
    ForgetSetPassOf(this);
    DestroyRuntimeShader();
}

bool Shader::IsSupported() const
{
    return m_RuntimeShader != nullptr && m_RuntimeShader != GetShaderAssetState().sharedDefault;
}

int Shader::GetActiveSubShaderIndex() const
{
    // Without a runtime shader the result is 0, the same as for an active first subshader.
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0;
}

// A null result leaves outPassIndex unwritten, so callers should test the pointer before using the
// index.
ShaderLab::Pass* Shader::GetShadowCasterPass(const int subShaderIndex, int& outPassIndex) const
{
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_RuntimeShader->GetSubShaderCount())
        return nullptr;
    const ShaderLab::SubShader& subShader = m_RuntimeShader->GetSubShader(subShaderIndex);
    if (subShader.shadowCasterPass >= 0 && subShader.shadowCasterPass < subShader.GetPassCount())
    {
        outPassIndex = subShader.shadowCasterPass;
        return subShader.GetPass(subShader.shadowCasterPass);
    }
    if (!subShader.castsShadows || m_ShadowCasterPass == nullptr)
        return nullptr;
    // The shader-level pass may belong to another subshader, and the index refers to that one.
    // Asking for subshader 2 can return pass 1 of subshader 0, with outPassIndex 1.
    outPassIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::FindSubShaderWithTagValue(const int32_t tag, const int32_t value) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    for (int i = 0; i < m_RuntimeShader->GetSubShaderCount(); ++i)
        if (m_RuntimeShader->GetSubShader(i).GetTag(tag) == value && value != -1)
            return i;
    return -1;
}

bool Shader::IsBatchingDisabled(const float lodFade) const
{
    if (m_RuntimeShader == nullptr)
        return false;
    // Mode 1 disables batching outright, mode 2 only during a fade: with mode 2 a lodFade of 0
    // gives false and 0.5 gives true.
    return m_RuntimeShader->batchingMode == 1 || (m_RuntimeShader->batchingMode == 2 && lodFade != 0.0f);
}

void Shader::QueueReduceSubShaders(Shader* const shader)
{
    GetShaderAssetState().reduceQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueResetToDefault(Shader* const shader)
{
    GetShaderAssetState().resetQueue.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

// Reductions come before resets, because a shader left with no subshaders joins the reset queue
// and is handled in the same call.
void Shader::ProcessPendingShaderFixes()
{
    ShaderAssetState& state = GetShaderAssetState();
    if (state.reduceQueue.empty() && state.resetQueue.empty())
        return;
    for (const int32_t id : state.reduceQueue)
    {
        Shader* const shader = FindLiveShader(id);
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || shader->m_RuntimeShader == state.sharedDefault)
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        // The removal may have taken the cached pass with it, so the search is repeated. With no
        // cached pass there is nothing to refresh, as removing subshaders cannot add one.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->FindShadowCasterPass();
        if (shader->m_RuntimeShader->GetSubShaderCount() == 0)
            state.resetQueue.push_back(id);
    }
    state.reduceQueue.clear();
    for (const int32_t id : state.resetQueue)
    {
        Shader* const shader = FindLiveShader(id);
        // Also makes a duplicate entry harmless: after the first reset the shader holds the shared
        // default and is skipped.
        if (shader == nullptr || shader->m_RuntimeShader == state.sharedDefault)
            continue;
        shader->DestroyRuntimeShader();
        shader->UseSharedDefault();
        shader->m_ShadowCasterPass = nullptr;
        shader->m_ShadowCasterPassIndex = 0;
    }
    state.resetQueue.clear();
}

void Shader::RegisterClassInfo()
{
    // The base class is registered first because the call below names it as the parent.
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClassInfo();
    Object::RegisterClass(kClassID, TextAsset::kClassID, "Shader", sizeof(Shader), &ProduceObject<Shader>, false);
}

Shader* GetErrorShader()
{
    ShaderAssetState& state = GetShaderAssetState();
    if (state.errorShader != nullptr)
        return state.errorShader;
    Shader* const shader = LoadBuiltinShader(kErrorShaderName);
    // A failed load is not remembered, so the next call tries again.
    if (shader == nullptr)
        return nullptr;
    // Stored before the parse: if that parse fails, UseSharedDefault calls back into this
    // function, which then returns at once instead of recursing.
    state.errorShader = shader;
    shader->ParseIfNeeded();
    if (state.sharedDefault == nullptr)
        state.sharedDefault = shader->GetRuntimeShader();
    return shader;
}

void SetBuiltinShaderSource(const BuiltinShaderSource source)
{
    gBuiltinShaderSource = source;
}

ShaderLab::RuntimeShader* GetSharedDefaultRuntimeShader()
{
    return GetShaderAssetState().sharedDefault;
}

void RecordScriptingSetPass(const Shader* const shader, const VertexChannelBindings* const channels)
{
    ShaderAssetState& state = GetShaderAssetState();
    state.setPassShader = shader != nullptr ? shader->GetInstanceID() : 0;
    // The pointer is kept, not the layout behind it, so the layout has to outlive the record.
    state.setPassChannels = channels;
}

const VertexChannelBindings* GetScriptingSetPassChannels()
{
    return GetShaderAssetState().setPassChannels;
}

void DestroyDefaultParsedShader()
{
    ShaderAssetState& state = GetShaderAssetState();
    if (state.sharedDefault == nullptr)
        return;
    // The error shader is detached while sharedDefault is still set, so DestroyRuntimeShader
    // recognises the pointer and leaves it alone. Clearing sharedDefault first would let that call
    // delete it, and the delete below would free it a second time.
    ShaderLab::RuntimeShader* const shared = state.sharedDefault;
    // The error shader owns the shared default; detach it so the shader's own
    // deletion does not see it again.
    if (state.errorShader != nullptr && state.errorShader->GetRuntimeShader() == shared)
        state.errorShader->PrepareForDelete();
    state.sharedDefault = nullptr;
    // Kept purely as an address to compare with; the object behind it is gone after the next line.
    state.retiredDefault = shared;
    DeleteWithLabel(shared, MemoryLabel::Shader);
}

void CleanupShaders()
{
    // Has to precede the clearing of errorShader, which it uses to detach the error shader. The
    // retired pointer stays set for shaders that are deleted later.
    DestroyDefaultParsedShader();
    ShaderAssetState& state = GetShaderAssetState();
    state.errorShader = nullptr;
    state.setPassShader = 0;
    state.setPassChannels = nullptr;
    state.reduceQueue.clear();
    // Clearing alone may keep the capacity, and the static state lives until the process ends, so
    // the memory is given back here.
    state.reduceQueue.shrink_to_fit();
    state.resetQueue.clear();
    state.resetQueue.shrink_to_fit();
    ResetShaderRuntimeState();
}

// The two queue hooks only record an ID, so ProcessPendingShaderFixes must be called for a repair
// to happen; the error-shader hook acts at once and may load and parse.
void InstallShaderAssetHooks()
{
    ShaderRepairHooks hooks;
    hooks.getErrorShader = &GetErrorRuntimeShaderForRepairs;
    hooks.queueReduceSubShaders = &Shader::QueueReduceSubShaders;
    hooks.queueResetToDefault = &Shader::QueueResetToDefault;
    SetShaderRepairHooks(hooks);
}
