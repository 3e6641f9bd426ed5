/*
 * Implements the text blob asset: storing its text, serializing it after the base fields, and
 * registering its class under NamedObject.
 */
#include "Runtime/Mono/TextAsset.h"

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
constexpr uint32_t kScriptTextMetaFlags = 0x4000001;
} // namespace

TextAsset::TextAsset(const MemoryLabel label) : NamedObject(label)
{
}

bool TextAsset::SetScriptText(const char* text, const size_t length, bool)
{
    // The length comes from the caller, so the text needs no terminating zero.
    m_Script.assign(text, length);
    return true;
}

const EngineString& TextAsset::GetScriptClassName() const
{
    // Returned by reference, so the string has to outlive the call.
    static const EngineString kEmpty;
    return kEmpty;
}

template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    // Base fields go first; the call order is the order in which the transfer meets the fields.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kScriptTextMetaFlags);
    transfer.Transfer(m_PathName, "m_PathName", kMetaFlagHidden);
}

IMPLEMENT_OBJECT_TRANSFERS(TextAsset, "TextAsset", 1)

void TextAsset::RegisterClassInfo()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "TextAsset", sizeof(TextAsset), &ProduceObject<TextAsset>,
                          false);
}
