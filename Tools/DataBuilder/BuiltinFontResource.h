#pragma once

class SerializedFileWriter;
class Shader;
class Texture2D;
namespace Deroz
{
class Material;
}

namespace TextRenderingPrivate
{
class Font;
}

// The built-in font "Arial.ttf": a dynamic font holding a TrueType file's
// bytes, with the empty texture its glyph atlas is drawn into at run time and
// its default material (the text shader over that texture), written into
// "deroz default resources" under the local identifiers the built-in resource
// table knows them by. The engine must be initialised (classes registered);
// no graphics device is needed.
class BuiltinFontResource
{
public:
    BuiltinFontResource() = default;
    ~BuiltinFontResource();
    BuiltinFontResource(const BuiltinFontResource&) = delete;
    BuiltinFontResource& operator=(const BuiltinFontResource&) = delete;

    // The name of the shader the font's material draws with.
    static constexpr const char* kTextShaderName = "GUI/Text Shader";

    // Reads the font file; false, with the failure printed, when it is
    // missing or empty. Without a text shader the font has no material.
    bool Make(const char* fontFile, Shader* textShader);
    // Adds the font, its texture and its material to the resource file's
    // writer.
    void AddTo(SerializedFileWriter& writer) const;

    const TextRenderingPrivate::Font* GetFont() const { return m_Font; }

private:
    TextRenderingPrivate::Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
    Deroz::Material* m_Material = nullptr;
};
