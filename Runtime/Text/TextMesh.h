#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Mesh;

namespace TextRendering
{
class Font;
}

// 3D text: lays its text out through the text mesh cache and shows the result
// as a mesh of its own, scaled to world units, in the game object's
// MeshRenderer.
class TextMesh : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 102;

    explicit TextMesh(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    void PostLoadSetup(int mode) override;
    // The own mesh goes with the component.
    void WillDestroyComponent() override;

    // Rebuilds the own mesh from the cached layout of the text and hands it to
    // the MeshRenderer. Does nothing without any font.
    void ApplyToMesh();
    // Runs ApplyToMesh on every live text mesh; after a glyph atlas rebuild.
    static void ApplyToAllTextMeshes();

    // The own mesh; null before the first ApplyToMesh.
    Mesh* GetMesh() const;

    const EngineString& GetText() const { return m_Text; }
    void SetText(const char* utf8) { m_Text = utf8; }
    // None: the built-in "Arial.ttf".
    const PPtr<TextRendering::Font>& GetFont() const { return m_Font; }
    void SetFont(const PPtr<TextRendering::Font>& font) { m_Font = font; }
    float GetOffsetZ() const { return m_OffsetZ; }
    void SetOffsetZ(const float offset) { m_OffsetZ = offset; }
    // 0 left, 1 centre, 2 right.
    int GetAlignment() const { return m_Alignment; }
    void SetAlignment(const int alignment) { m_Alignment = alignment; }
    // 0 to 8: upper, middle, lower rows of left, centre, right.
    int GetAnchor() const { return m_Anchor; }
    void SetAnchor(const int anchor) { m_Anchor = anchor; }
    // World units per font pixel, times the font's pixel scale.
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(const float size) { m_CharacterSize = size; }
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(const float spacing) { m_LineSpacing = spacing; }
    float GetTabSize() const { return m_TabSize; }
    void SetTabSize(const float size) { m_TabSize = size; }
    // 0: the font's own size.
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(const int size) { m_FontSize = size; }
    int GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(const int style) { m_FontStyle = style; }
    bool GetRichText() const { return m_RichText; }
    void SetRichText(const bool richText) { m_RichText = richText; }
    ColorRGBA32 GetColor() const { return m_Color; }
    void SetColor(const ColorRGBA32 color) { m_Color = color; }

    static void RegisterClassInfo();

private:
    Mesh* GetOrCreateMesh();

    EngineString m_Text;
    PPtr<TextRendering::Font> m_Font;
    float m_OffsetZ;
    int m_Alignment;
    int m_Anchor;
    float m_CharacterSize;
    float m_LineSpacing;
    float m_TabSize;
    int m_FontSize;
    int m_FontStyle;
    bool m_RichText;
    ColorRGBA32 m_Color;
    // By instance ID: the mesh is a hidden object that object clean-up may
    // destroy before its owner.
    int32_t m_MeshID;
};
