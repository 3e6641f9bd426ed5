#include "Tools/DataBuilder/BuiltinFontResource.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Text/Font.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The built-in resource table's identifiers of "Arial.ttf".
constexpr int64_t kFontLocalIdentifier = 10102;
constexpr int64_t kFontTextureLocalIdentifier = 10103;

// The size the font's metrics and glyphs default to.
constexpr int32_t kBuiltinFontSize = 16;

template <class T>
T* CreateBuiltinObject(const int32_t classID)
{
    Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object != nullptr)
        object->Reset();
    return static_cast<T*>(object);
}
} // namespace

BuiltinFontResource::~BuiltinFontResource()
{
    if (m_Font != nullptr)
        DestroyObjectNow(m_Font);
    if (m_Texture != nullptr)
        DestroyObjectNow(m_Texture);
}

bool BuiltinFontResource::Make(const char* const fontFile)
{
    std::ifstream stream(fontFile, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (!stream.good() && !stream.eof())
    {
        std::fprintf(stderr, "Could not read the built-in font '%s'\n", fontFile);
        return false;
    }
    if (bytes.empty())
    {
        std::fprintf(stderr, "The built-in font '%s' is missing or empty\n", fontFile);
        return false;
    }

    m_Texture = CreateBuiltinObject<Texture2D>(Texture2D::kClassID);
    m_Font = CreateBuiltinObject<TextRenderingPrivate::Font>(TextRenderingPrivate::Font::kClassID);
    if (m_Texture == nullptr || m_Font == nullptr)
        return false;
    m_Texture->SetName("Font Texture");
    m_Font->SetName("Arial");
    m_Font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
    m_Font->m_FontSize = kBuiltinFontSize;
    // Looked for among the system's fonts too; the file's own family goes
    // first when the font is loaded.
    m_Font->m_FontNames.emplace_back("Arial");
    m_Font->m_FontData.assign(reinterpret_cast<const uint8_t*>(bytes.data()),
                              reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size());
    m_Font->m_Texture = PPtr<Texture>(m_Texture);
    return true;
}

void BuiltinFontResource::AddTo(SerializedFileWriter& writer) const
{
    if (m_Font == nullptr || m_Texture == nullptr)
        return;
    writer.AddObject(*m_Texture, kFontTextureLocalIdentifier);
    writer.AddObject(*m_Font, kFontLocalIdentifier);
}
