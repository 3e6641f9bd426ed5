/*
 * Turns a TrueType file into a font object with its texture and an optional material, and adds
 * them to a resource file under fixed identifiers. Make reads the bytes, creates the objects and
 * links them; AddTo then passes them to the writer. The class owns all three objects and destroys
 * them itself, so it has to stay alive until the writer has written the file.
 */
#include "Tools/DataBuilder/BuiltinFontResource.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/DerozPropertySheet.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Text/Font.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The built-in resource table's identifiers of "Arial.ttf".
constexpr int64_t kFontLocalIdentifier = 10102;
constexpr int64_t kFontTextureLocalIdentifier = 10103;
constexpr int64_t kFontMaterialLocalIdentifier = 10100;

// The size the font's metrics and glyphs default to.
constexpr int32_t kBuiltinFontSize = 16;

// The cast is unchecked, so classID must be that of T. The caller owns the result, which is null
// when the creation fails.
template <class T>
T* CreateBuiltinObject(const int32_t classID)
{
    Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object != nullptr)
        object->Reset();
    return static_cast<T*>(object);
}
} // namespace

// The material and the font refer to the texture, so it goes last. The null checks cover a Make
// that stopped part way or made no material.
BuiltinFontResource::~BuiltinFontResource()
{
    if (m_Material != nullptr)
        DestroyObjectNow(m_Material);
    if (m_Font != nullptr)
        DestroyObjectNow(m_Font);
    if (m_Texture != nullptr)
        DestroyObjectNow(m_Texture);
}

// Meant for one call per object, as the members are overwritten without destroying what they held.
// Objects made before a failure stay in the members for the destructor.
bool BuiltinFontResource::Make(const char* const fontFile, Shader* const textShader)
{
    std::ifstream stream(fontFile, std::ios::binary);
    // Stream buffer iterators take the raw bytes, whitespace included.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that cannot be opened has its fail bit set and ends here; one that opens but holds no
    // bytes goes on to the next check.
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

    // Having no shader counts as success: the font is complete but has no default material.
    if (textShader == nullptr)
        return true;
    m_Material = Deroz::Material::CreateWithShader(textShader, 0);
    if (m_Material == nullptr)
        return false;
    m_Material->SetName("Font Material");
    FastPropertyName mainTexture;
    mainTexture.index = FastPropertyName::InternName("_MainTex");
    if (!mainTexture.IsValid())
    {
        std::fprintf(stderr, "The built-in font's material needs the shader property names\n");
        return false;
    }
    // Saved directly: without a device the shader is not parsed, so the
    // material knows none of its properties yet.
    m_Material->GetSavedProperties().GetTexEnvsMap()[mainTexture.index].texture = PPtr<Texture>(m_Texture);
    m_Font->m_DefaultMaterial.m_InstanceID = m_Material->GetInstanceID();
    return true;
}

void BuiltinFontResource::AddTo(SerializedFileWriter& writer) const
{
    // Does nothing before Make has created the font and the texture; the material alone is
    // optional.
    if (m_Font == nullptr || m_Texture == nullptr)
        return;
    writer.AddObject(*m_Texture, kFontTextureLocalIdentifier);
    if (m_Material != nullptr)
        writer.AddObject(*m_Material, kFontMaterialLocalIdentifier);
    writer.AddObject(*m_Font, kFontLocalIdentifier);
}
