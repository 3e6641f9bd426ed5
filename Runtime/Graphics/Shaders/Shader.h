#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/PPtr/PPtr.h"

struct VertexChannelBindings;

namespace ShaderLab
{
class RuntimeShader;
class Pass;
} // namespace ShaderLab

// A shader asset (class 48): its ShaderLab text (m_Script of the text asset),
// the LZ4-compressed sub-program data of a baked shader and the shaders it
// refers to. Parsing makes the runtime shader; a shader whose text cannot be
// used holds the error shader's runtime shader (the shared default) instead.
// Main thread, except PostLoadSetupThreaded.
class Shader : public TextAsset
{
public:
    static constexpr int32_t kClassID = 48;

    using DependencyList = std::vector<PPtr<Shader>, STLLabelAllocator<PPtr<Shader>, MemoryLabel::Shader>>;

    explicit Shader(MemoryLabel label);
    ~Shader() override;

    int GetClassIDVirtual() const override { return kClassID; }
    // The name the parser read from the text's Shader block, not the object name.
    const char* GetName() const override { return m_ParsedName.c_str(); }
    const EngineString& GetScriptClassName() const override { return m_ParsedName; }
    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void PostLoadSetupThreaded() override;
    DECLARE_OBJECT_TRANSFERS;

    // Replaces the text and parses it; true when it gave a runtime shader of
    // its own.
    bool SetScript(const char* text, size_t length);
    void ParseIfNeeded();
    void Parse();

    ShaderLab::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const EngineString& GetParsedName() const { return m_ParsedName; }
    void SetParsedName(const char* name) { m_ParsedName = name; }
    const DependencyList& GetDependencies() const { return m_Dependencies; }
    DependencyList& GetDependencies() { return m_Dependencies; }
    // The decompressed sub-program data; present from loading until a parse
    // has consumed it.
    const dynamic_array<uint8_t>& GetSubProgramBlob() const { return m_SubProgramBlob; }
    // Entry `index` of the sub-program data's directory; false when there is
    // no data or no such entry.
    bool GetSubProgramBlobEntry(int32_t index, const uint8_t*& start, size_t& size) const;
    // Takes decompressed sub-program data (a directory and its entries): kept
    // for the next parse and stored LZ4-compressed. The text then refers to
    // the entries (baked). False, nothing changed, when compression fails.
    bool SetSubProgramData(const uint8_t* data, size_t size);
    // The stored (compressed) data and its size once decompressed.
    const dynamic_array<uint8_t>& GetCompressedSubProgramBlob() const { return m_CompressedBlob; }
    uint32_t GetDecompressedSize() const { return m_DecompressedSize; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    void SetBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool NeedsParse() const { return m_NeedsParse; }

    // True when the shader has a runtime shader of its own.
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    // The subshader's own shadow-caster pass, else the shader-level one; null
    // when that subshader casts none.
    ShaderLab::Pass* GetShadowCasterPass(int subShaderIndex, int& outPassIndex) const;
    ShaderLab::Pass* GetShaderShadowCasterPass() const { return m_ShadowCasterPass; }
    int FindSubShaderWithTagValue(int32_t tag, int32_t value) const;
    bool IsBatchingDisabled(float lodFade) const;

    // Repairs asked for by pass application, done by ProcessPendingShaderFixes.
    static void QueueReduceSubShaders(Shader* shader);
    static void QueueResetToDefault(Shader* shader);
    static void ProcessPendingShaderFixes();

    static void RegisterClassInfo();

private:
    void DestroyRuntimeShader();
    void UseSharedDefault();
    void PrepareParsedShader();
    void FindShadowCasterPass();
    // Decompresses the stored blob; a blob that does not decompress to its
    // size, or whose directory points outside it, is dropped with a warning.
    void DecompressSubProgramBlob();

    ShaderLab::RuntimeShader* m_RuntimeShader;
    ShaderLab::Pass* m_ShadowCasterPass;
    int32_t m_ShadowCasterPassIndex;
    EngineString m_ParsedName;
    uint32_t m_DecompressedSize;
    dynamic_array<uint8_t> m_SubProgramBlob;
    // The blob as stored, kept so a written shader keeps its programs.
    dynamic_array<uint8_t> m_CompressedBlob;
    DependencyList m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
};

// The error shader ("Internal-ErrorShader.shader" of the built-in resources),
// loaded on first use; its runtime shader becomes the shared default. Null
// when unavailable.
Shader* GetErrorShader();
// Where built-in shaders come from while no built-in resource table exists
// (tools, tests); null restores the default of none.
using BuiltinShaderSource = Shader* (*)(const char* name);
void SetBuiltinShaderSource(BuiltinShaderSource source);
// The shared default runtime shader, or null before the error shader loads.
ShaderLab::RuntimeShader* GetSharedDefaultRuntimeShader();

// The vertex-channel layout of the pass last applied through the scripting
// SetPass (what GL.Begin feeds), forgotten when its shader's runtime shader is
// destroyed or rebuilt.
void RecordScriptingSetPass(const Shader* shader, const VertexChannelBindings* channels);
const VertexChannelBindings* GetScriptingSetPassChannels();

// Shut-down: destroys the shared default and detaches it from the error
// shader, empties the fix queues, forgets the cached shaders and resets the
// runtime's process-wide state.
void DestroyDefaultParsedShader();
void CleanupShaders();

// Fills pass application's repair hooks with the shader asset's.
void InstallShaderAssetHooks();
