#include "Managed/UI/Graphics/Text.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/FontData.h"
#include "Managed/UI/Graphics/FontUpdateTracker.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
void Text::Construct()
{
    m_FontData = FontData::get_defaultFontData();
    m_Text = System::String::Empty();
    m_TempVerts = System::ArrayOf<UIVertex>::From(System::Array::New(ManagedClassOf<UIVertex>(), 4));
    MaskableGraphic::Construct();
    useLegacyMeshGeneration = false;
}

TextGenerator* Text::get_cachedTextGenerator()
{
    if (m_TextCache == nullptr)
    {
        const int32_t length = m_Text != nullptr ? m_Text->GetLength() : 0;
        m_TextCache = length != 0 ? TextGenerator::New(length) : TextGenerator::New();
    }
    return m_TextCache;
}

TextGenerator* Text::get_cachedTextGeneratorForLayout()
{
    if (m_TextCacheForLayout == nullptr)
        m_TextCacheForLayout = TextGenerator::New();
    return m_TextCacheForLayout;
}

Texture* Text::get_mainTexture()
{
    Font* const font = get_font();
    if (!IsNone(font))
    {
        Material* const fontMaterial = font->get_material();
        if (!IsNone(fontMaterial) && !IsNone(fontMaterial->get_mainTexture()))
            return fontMaterial->get_mainTexture();
    }
    if (!IsNone(m_Material))
        return m_Material->get_mainTexture();
    return MaskableGraphic::get_mainTexture();
}

float Text::get_pixelsPerUnit()
{
    Canvas* const localCanvas = get_canvas();
    if (IsNone(localCanvas))
        return 1.0f;
    Font* const font = get_font();
    if (IsNone(font) || font->get_dynamic())
        return localCanvas->get_scaleFactor();
    const int32_t ownSize = font->get_fontSize();
    if (m_FontData->m_FontSize <= 0 || ownSize <= 0)
        return 1.0f;
    return float(ownSize) / float(m_FontData->m_FontSize);
}

void Text::FontTextureChanged()
{
    if (!Object::op_Implicit(this))
    {
        FontUpdateTracker::UntrackText(this);
        return;
    }
    if (m_DisableFontTextureRebuiltCallback)
        return;
    get_cachedTextGenerator()->Invalidate();
    if (!IsActive())
        return;
    if (CanvasUpdateRegistry::IsRebuildingGraphics() || CanvasUpdateRegistry::IsRebuildingLayout())
        UpdateGeometry();
    else
        SetAllDirty();
}

Font* Text::get_font()
{
    return m_FontData->m_Font;
}

void Text::set_font(Font* value)
{
    if (SameObject(m_FontData->m_Font, value))
        return;
    FontUpdateTracker::UntrackText(this);
    m_FontData->m_Font = value;
    FontUpdateTracker::TrackText(this);
    SetAllDirty();
}

void Text::set_text(System::String* value)
{
    if (System::String::IsNullOrEmpty(value))
    {
        if (System::String::IsNullOrEmpty(m_Text))
            return;
        m_Text = System::String::Empty();
        SetVerticesDirty();
        return;
    }
    if (System::String::AreEqual(m_Text, value))
        return;
    m_Text = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

template <class T>
void Text::SetFontDataValue(T FontData::*field, const T value)
{
    if (m_FontData->*field == value)
        return;
    m_FontData->*field = value;
    SetVerticesDirty();
    SetLayoutDirty();
}

bool Text::get_supportRichText()
{
    return m_FontData->m_RichText;
}

void Text::set_supportRichText(const bool value)
{
    SetFontDataValue(&FontData::m_RichText, value);
}

bool Text::get_resizeTextForBestFit()
{
    return m_FontData->m_BestFit;
}

void Text::set_resizeTextForBestFit(const bool value)
{
    SetFontDataValue(&FontData::m_BestFit, value);
}

int32_t Text::get_resizeTextMinSize()
{
    return m_FontData->m_MinSize;
}

void Text::set_resizeTextMinSize(const int32_t value)
{
    SetFontDataValue(&FontData::m_MinSize, value);
}

int32_t Text::get_resizeTextMaxSize()
{
    return m_FontData->m_MaxSize;
}

void Text::set_resizeTextMaxSize(const int32_t value)
{
    SetFontDataValue(&FontData::m_MaxSize, value);
}

TextAnchor Text::get_alignment()
{
    return m_FontData->m_Alignment;
}

void Text::set_alignment(const TextAnchor value)
{
    SetFontDataValue(&FontData::m_Alignment, value);
}

bool Text::get_alignByGeometry()
{
    return m_FontData->m_AlignByGeometry;
}

void Text::set_alignByGeometry(const bool value)
{
    // Geometry alignment moves glyphs inside the block, not its size.
    if (m_FontData->m_AlignByGeometry == value)
        return;
    m_FontData->m_AlignByGeometry = value;
    SetVerticesDirty();
}

int32_t Text::get_fontSize()
{
    return m_FontData->m_FontSize;
}

void Text::set_fontSize(const int32_t value)
{
    SetFontDataValue(&FontData::m_FontSize, value);
}

HorizontalWrapMode Text::get_horizontalOverflow()
{
    return m_FontData->m_HorizontalOverflow;
}

void Text::set_horizontalOverflow(const HorizontalWrapMode value)
{
    SetFontDataValue(&FontData::m_HorizontalOverflow, value);
}

VerticalWrapMode Text::get_verticalOverflow()
{
    return m_FontData->m_VerticalOverflow;
}

void Text::set_verticalOverflow(const VerticalWrapMode value)
{
    SetFontDataValue(&FontData::m_VerticalOverflow, value);
}

float Text::get_lineSpacing()
{
    return m_FontData->m_LineSpacing;
}

void Text::set_lineSpacing(const float value)
{
    SetFontDataValue(&FontData::m_LineSpacing, value);
}

FontStyle Text::get_fontStyle()
{
    return m_FontData->m_FontStyle;
}

void Text::set_fontStyle(const FontStyle value)
{
    SetFontDataValue(&FontData::m_FontStyle, value);
}

void Text::OnEnable()
{
    MaskableGraphic::OnEnable();
    get_cachedTextGenerator()->Invalidate();
    FontUpdateTracker::TrackText(this);
}

void Text::OnDisable()
{
    FontUpdateTracker::UntrackText(this);
    MaskableGraphic::OnDisable();
}

void Text::UpdateGeometry()
{
    if (!IsNone(get_font()))
        MaskableGraphic::UpdateGeometry();
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2 extents)
{
    TextGenerationSettings settings{};
    settings.generationExtents = extents;
    Font* const font = get_font();
    if (!IsNone(font) && font->get_dynamic())
    {
        settings.fontSize = m_FontData->m_FontSize;
        settings.resizeTextMinSize = m_FontData->m_MinSize;
        settings.resizeTextMaxSize = m_FontData->m_MaxSize;
    }
    settings.textAnchor = static_cast<int32_t>(m_FontData->m_Alignment);
    settings.alignByGeometry = m_FontData->m_AlignByGeometry;
    settings.scaleFactor = get_pixelsPerUnit();
    settings.color = m_Color;
    settings.font = font;
    settings.pivot = NullCheck(get_rectTransform())->get_pivot();
    settings.richText = m_FontData->m_RichText;
    settings.lineSpacing = m_FontData->m_LineSpacing;
    settings.fontStyle = static_cast<int32_t>(m_FontData->m_FontStyle);
    settings.resizeTextForBestFit = m_FontData->m_BestFit;
    settings.updateBounds = false;
    settings.horizontalOverflow = static_cast<int32_t>(m_FontData->m_HorizontalOverflow);
    settings.verticalOverflow = static_cast<int32_t>(m_FontData->m_VerticalOverflow);
    return settings;
}

Vector2 Text::GetTextAnchorPivot(const TextAnchor anchor)
{
    switch (anchor)
    {
    case TextAnchor::UpperLeft:
        return Vector2{0.0f, 1.0f};
    case TextAnchor::UpperCenter:
        return Vector2{0.5f, 1.0f};
    case TextAnchor::UpperRight:
        return Vector2{1.0f, 1.0f};
    case TextAnchor::MiddleLeft:
        return Vector2{0.0f, 0.5f};
    case TextAnchor::MiddleCenter:
        return Vector2{0.5f, 0.5f};
    case TextAnchor::MiddleRight:
        return Vector2{1.0f, 0.5f};
    case TextAnchor::LowerLeft:
        return Vector2{0.0f, 0.0f};
    case TextAnchor::LowerCenter:
        return Vector2{0.5f, 0.0f};
    case TextAnchor::LowerRight:
        return Vector2{1.0f, 0.0f};
    }
    return Vector2{0.0f, 0.0f};
}

void Text::OnPopulateMesh(VertexHelper* toFill)
{
    if (IsNone(get_font()))
        return;

    // A texture rebuild this generation causes must not come back here.
    m_DisableFontTextureRebuiltCallback = true;
    RectTransform* const rect = NullCheck(get_rectTransform());
    const Vector2 extents = rect->get_rect().get_size();
    const TextGenerationSettings settings = GetGenerationSettings(extents);
    TextGenerator* const generator = get_cachedTextGenerator();
    generator->Populate(get_text(), settings);

    // Only the anchor point is snapped: every glyph moves by its offset.
    const Rect r = rect->get_rect();
    const Vector2 anchorPivot = GetTextAnchorPivot(m_FontData->m_Alignment);
    const Vector2 referencePoint{Mathf::Lerp(r.get_xMin(), r.get_xMax(), anchorPivot.x),
                                 Mathf::Lerp(r.get_yMin(), r.get_yMax(), anchorPivot.y)};
    const Vector2 roundingOffset = PixelAdjustPoint(referencePoint) - referencePoint;
    const bool shifted = Vector2::op_Inequality(roundingOffset, Vector2::get_zero());

    System::Collections::Generic::List<UIVertex>* const verts = generator->get_verts();
    const float unitsPerPixel = 1.0f / get_pixelsPerUnit();
    // The generator's last four vertices are the end-of-text cursor.
    const int32_t vertCount = verts->get_Count() - 4;
    toFill->Clear();
    UIVertex* const quad = m_TempVerts->Data();
    for (int32_t i = 0; i < vertCount; ++i)
    {
        const int32_t corner = i & 3;
        UIVertex& vertex = quad[corner];
        vertex = verts->get_Item(i);
        vertex.position = vertex.position * unitsPerPixel;
        if (shifted)
        {
            vertex.position.x += roundingOffset.x;
            vertex.position.y += roundingOffset.y;
        }
        if (corner == 3)
            toFill->AddUIVertexQuad(m_TempVerts);
    }
    m_DisableFontTextureRebuiltCallback = false;
}

float Text::get_preferredWidth()
{
    const TextGenerationSettings settings = GetGenerationSettings(Vector2::get_zero());
    return get_cachedTextGeneratorForLayout()->GetPreferredWidth(m_Text, settings) / get_pixelsPerUnit();
}

float Text::get_preferredHeight()
{
    const Vector2 width{NullCheck(get_rectTransform())->get_rect().get_size().x, 0.0f};
    const TextGenerationSettings settings = GetGenerationSettings(width);
    return get_cachedTextGeneratorForLayout()->GetPreferredHeight(m_Text, settings) / get_pixelsPerUnit();
}
} // namespace DerozEngine::UI
