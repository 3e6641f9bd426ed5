#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Text/TextGenerationSettings.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
} // namespace System
namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozEngine
{
// Lays strings out through the engine's text generator and caches the
// result: an unchanged string with equal settings runs no layout, and the
// vertex, character and line lists are fetched once per layout into lists
// this object owns and refills. The engine record is freed by Dispose or,
// failing that, at the finalizer drain point; a second release does nothing.
class TextGenerator final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors; the first expects 50 characters.
    void Construct() { Construct(50); }
    void Construct(int32_t initialCapacity);
    static TextGenerator* New();
    static TextGenerator* New(int32_t initialCapacity);

    void Dispose();
    void Finalize() override;

    void Invalidate() { m_HasGenerated = false; }
    bool Populate(System::String* str, TextGenerationSettings settings);
    float GetPreferredWidth(System::String* str, TextGenerationSettings settings);
    float GetPreferredHeight(System::String* str, TextGenerationSettings settings);

    Rect get_rectExtents();
    int32_t get_vertexCount();
    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_characterCountVisible();

    // The owned lists, fetched at most once per layout.
    System::Collections::Generic::List<UIVertex>* get_verts();
    System::Collections::Generic::List<UICharInfo>* get_characters();
    System::Collections::Generic::List<UILineInfo>* get_lines();
    // Fill a caller's list.
    void GetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    void GetCharacters(System::Collections::Generic::List<UICharInfo>* characters);
    void GetLines(System::Collections::Generic::List<UILineInfo>* lines);

    void* GetNativePointer() const { return m_Ptr; }
    const TextGenerationSettings& GetLastSettings() const { return m_LastSettings; }

    // Warnings of a layout with a font that is not dynamic.
    static constexpr const char* kFontSizeIgnoredText =
        "Font size and style overrides are only supported for dynamic fonts.";
    static constexpr const char* kBestFitIgnoredText = "Best fit is only supported for dynamic fonts.";

private:
    friend struct TextGeneratorRegistration;

    bool PopulateAlways(System::String* str, const TextGenerationSettings& settings);
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    bool Populate_Internal(System::String* str, Font* font, Color color, int32_t fontSize, float scaleFactor,
                           float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit,
                           int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                           int32_t horizontalOverflow, bool updateBounds, int32_t anchor, Vector2 extents,
                           Vector2 pivot, bool generateOutOfBounds, bool alignByGeometry);
    bool Populate_Internal_cpp(System::String* str, Font* font, Color color, int32_t fontSize, float scaleFactor,
                               float lineSpacing, int32_t style, bool richText, bool resizeTextForBestFit,
                               int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                               int32_t horizontalOverflow, bool updateBounds, int32_t anchor, float extentsX,
                               float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
                               bool alignByGeometry);
    void Init();
    void Dispose_cpp();
    void GetVerticesInternal(System::Object* vertices);
    void GetCharactersInternal(System::Object* characters);
    void GetLinesInternal(System::Object* lines);

    void* m_Ptr;
    System::String* m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    bool m_LastValid;
    System::Collections::Generic::List<UIVertex>* m_Verts;
    System::Collections::Generic::List<UICharInfo>* m_Characters;
    System::Collections::Generic::List<UILineInfo>* m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;
};
} // namespace DerozEngine
