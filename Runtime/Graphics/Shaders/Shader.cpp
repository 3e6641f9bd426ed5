#include "Runtime/Graphics/Shaders/Shader.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

Shader::Shader(const MemoryLabel label)
    : TextAsset(label), m_RuntimeShader(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCasterPassIndex(0),
      m_DecompressedSize(0), m_SubProgramBlob(MemoryLabel::Shader), m_ShaderIsBaked(false), m_NeedsParse(false)
{
}

Shader::~Shader() = default;

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    TextAsset::Transfer(transfer);
    transfer.Transfer(m_DecompressedSize, "decompressedSize");
    transfer.Transfer(m_SubProgramBlob, "m_SubProgramBlob");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
    // New text or data: the runtime shader is made again from it.
    if (transfer.IsReading())
        m_NeedsParse = true;
}

IMPLEMENT_OBJECT_TRANSFERS(Shader, "Shader", 1)

void Shader::RegisterClassInfo()
{
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClassInfo();
    Object::RegisterClass(kClassID, TextAsset::kClassID, "Shader", sizeof(Shader), &ProduceObject<Shader>, false);
}
