#pragma once

#include <cstdint>

#include "Managed/Engine/Text/FontStyle.h"
#include "Managed/Engine/Text/TextAnchor.h"
#include "Managed/Engine/Text/TextGenerationSettings.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class Font;
class TextGenerator;
class Texture;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class FontData;

// A string drawn with a font into its rect. The engine's text generator lays
// the glyphs out in pixels; the block is snapped to the pixel grid at its
// anchor point and converted to canvas units. A second generator measures
// the preferred size, so layout never invalidates the drawn result. While
// enabled the text is told when its font's glyph texture was rebuilt.
class Text : public MaskableGraphic, public ILayoutElement
{
    DEROZ_MANAGED_CLASS()

public:
    // Default font data, an empty string, the quad buffer, then the maskable
    // graphic's initialisers; the mesh goes through the vertex helper.
    void Construct();

    TextGenerator* get_cachedTextGenerator();
    TextGenerator* get_cachedTextGeneratorForLayout();
    // The font material's texture, else the own material's, else the base's.
    Texture* get_mainTexture() override;
    // Canvas pixels per text unit: 1 outside a canvas, the canvas factor for
    // dynamic fonts, the font's own size over the asked size for the others.
    float get_pixelsPerUnit();

    void FontTextureChanged();

    Font* get_font();
    void set_font(Font* value);
    virtual System::String* get_text() { return m_Text; }
    // A null or empty value empties the text (vertices only); another value
    // also marks the layout.
    virtual void set_text(System::String* value);
    bool get_supportRichText();
    void set_supportRichText(bool value);
    bool get_resizeTextForBestFit();
    void set_resizeTextForBestFit(bool value);
    int32_t get_resizeTextMinSize();
    void set_resizeTextMinSize(int32_t value);
    int32_t get_resizeTextMaxSize();
    void set_resizeTextMaxSize(int32_t value);
    TextAnchor get_alignment();
    void set_alignment(TextAnchor value);
    bool get_alignByGeometry();
    void set_alignByGeometry(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    HorizontalWrapMode get_horizontalOverflow();
    void set_horizontalOverflow(HorizontalWrapMode value);
    VerticalWrapMode get_verticalOverflow();
    void set_verticalOverflow(VerticalWrapMode value);
    float get_lineSpacing();
    void set_lineSpacing(float value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);

    void OnEnable() override;
    void OnDisable() override;
    // Nothing is rebuilt without a font.
    void UpdateGeometry() override;

    TextGenerationSettings GetGenerationSettings(Vector2 extents);
    static Vector2 GetTextAnchorPivot(TextAnchor anchor);
    void OnPopulateMesh(VertexHelper* toFill) override;
    using MaskableGraphic::OnPopulateMesh;

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    // Registered fields, in declaration order.
    FontData* m_FontData;
    System::String* m_Text;
    TextGenerator* m_TextCache;
    TextGenerator* m_TextCacheForLayout;
    bool m_DisableFontTextureRebuiltCallback;
    System::ArrayOf<UIVertex>* m_TempVerts;

private:
    // Stores into the font data, then marks vertices and layout.
    template <class T>
    void SetFontDataValue(T FontData::*field, T value);
};
} // namespace DerozEngine::UI
