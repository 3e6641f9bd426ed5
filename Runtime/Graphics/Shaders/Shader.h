#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace ShaderLab
{
class RuntimeShader;
class Pass;
} // namespace ShaderLab

// A shader asset (class 48): its ShaderLab text (m_Script of the text asset),
// the LZ4-compressed sub-program data of a baked shader and the shaders it
// refers to. The parsed runtime shader is made from these when the text is
// parsed; until then the shader has none and its name is empty.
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
    DECLARE_OBJECT_TRANSFERS;

    ShaderLab::RuntimeShader* GetRuntimeShader() const { return m_RuntimeShader; }
    const EngineString& GetParsedName() const { return m_ParsedName; }
    void SetParsedName(const char* name) { m_ParsedName = name; }
    const DependencyList& GetDependencies() const { return m_Dependencies; }
    DependencyList& GetDependencies() { return m_Dependencies; }
    // The stored (compressed) sub-program data and its size once decompressed.
    const dynamic_array<uint8_t>& GetSubProgramBlob() const { return m_SubProgramBlob; }
    uint32_t GetDecompressedSize() const { return m_DecompressedSize; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    bool NeedsParse() const { return m_NeedsParse; }

    static void RegisterClassInfo();

private:
    ShaderLab::RuntimeShader* m_RuntimeShader;
    ShaderLab::Pass* m_ShadowCasterPass;
    int32_t m_ShadowCasterPassIndex;
    EngineString m_ParsedName;
    uint32_t m_DecompressedSize;
    dynamic_array<uint8_t> m_SubProgramBlob;
    DependencyList m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
};
