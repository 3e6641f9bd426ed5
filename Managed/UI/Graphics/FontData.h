#pragma once

#include <cstdint>

#include "Managed/Engine/Core/ISerializationCallbackReceiver.h"
#include "Managed/Engine/Text/FontStyle.h"
#include "Managed/Engine/Text/TextAnchor.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Font;
}

namespace DerozEngine::UI
{
// The font settings of a UI text, stored with it. Sizes out of range in
// stored data are repaired on load.
class FontData final : public System::Object, public ISerializationCallbackReceiver
{
    DEROZ_MANAGED_CLASS()

public:
    // A fresh record with the defaults on every call.
    static FontData* get_defaultFontData();

    Font* get_font() const { return m_Font; }
    void set_font(Font* value) { m_Font = value; }
    int32_t get_fontSize() const { return m_FontSize; }
    void set_fontSize(const int32_t value) { m_FontSize = value; }
    FontStyle get_fontStyle() const { return m_FontStyle; }
    void set_fontStyle(const FontStyle value) { m_FontStyle = value; }
    bool get_bestFit() const { return m_BestFit; }
    void set_bestFit(const bool value) { m_BestFit = value; }
    int32_t get_minSize() const { return m_MinSize; }
    void set_minSize(const int32_t value) { m_MinSize = value; }
    int32_t get_maxSize() const { return m_MaxSize; }
    void set_maxSize(const int32_t value) { m_MaxSize = value; }
    TextAnchor get_alignment() const { return m_Alignment; }
    void set_alignment(const TextAnchor value) { m_Alignment = value; }
    bool get_alignByGeometry() const { return m_AlignByGeometry; }
    void set_alignByGeometry(const bool value) { m_AlignByGeometry = value; }
    bool get_richText() const { return m_RichText; }
    void set_richText(const bool value) { m_RichText = value; }
    HorizontalWrapMode get_horizontalOverflow() const { return m_HorizontalOverflow; }
    void set_horizontalOverflow(const HorizontalWrapMode value) { m_HorizontalOverflow = value; }
    VerticalWrapMode get_verticalOverflow() const { return m_VerticalOverflow; }
    void set_verticalOverflow(const VerticalWrapMode value) { m_VerticalOverflow = value; }
    float get_lineSpacing() const { return m_LineSpacing; }
    void set_lineSpacing(const float value) { m_LineSpacing = value; }

    void OnBeforeSerialize() override {}
    // The size into 0..300, then the best-fit bounds around it.
    void OnAfterDeserialize() override;

    static constexpr int32_t kLargestSize = 300;

    // Registered fields, in declaration order.
    Font* m_Font;
    int32_t m_FontSize;
    FontStyle m_FontStyle;
    bool m_BestFit;
    int32_t m_MinSize;
    int32_t m_MaxSize;
    TextAnchor m_Alignment;
    bool m_AlignByGeometry;
    bool m_RichText;
    HorizontalWrapMode m_HorizontalOverflow;
    VerticalWrapMode m_VerticalOverflow;
    float m_LineSpacing;
};
} // namespace DerozEngine::UI
