#pragma once

class SerializedFileWriter;
class Texture2D;

namespace TextRenderingPrivate
{
class Font;
}

// The built-in font "Arial.ttf": a dynamic font holding a TrueType file's
// bytes, with the empty texture its glyph atlas is drawn into at run time,
// written into "deroz default resources" under the local identifiers the
// built-in resource table knows them by. The engine must be initialised
// (classes registered); no graphics device is needed.
class BuiltinFontResource
{
public:
    BuiltinFontResource() = default;
    ~BuiltinFontResource();
    BuiltinFontResource(const BuiltinFontResource&) = delete;
    BuiltinFontResource& operator=(const BuiltinFontResource&) = delete;

    // Reads the font file; false, with the failure printed, when it is
    // missing or empty.
    bool Make(const char* fontFile);
    // Adds the font and its texture to the resource file's writer.
    void AddTo(SerializedFileWriter& writer) const;

    const TextRenderingPrivate::Font* GetFont() const { return m_Font; }

private:
    TextRenderingPrivate::Font* m_Font = nullptr;
    Texture2D* m_Texture = nullptr;
};
