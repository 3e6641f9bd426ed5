/*
 * Turns a string and its layout settings into text geometry held by the engine and hands the
 * results back as managed lists. A request enters at Populate, which answers from the last result
 * when string and settings still match, and otherwise goes through PopulateAlways and
 * ValidatedSettings down to the engine call. The last string, settings, outcome and three list
 * flags are shared state: a new layout clears the flags, and the list getters set them again as
 * they refetch. Measuring takes the same path and so replaces the current layout. Construct has to
 * come first, since it makes the lists and calls Init.
 */
#include "Managed/Engine/Text/TextGenerator.h"

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Text/Font.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

using System::Collections::Generic::List;

namespace DerozEngine
{
bool TextGenerationSettings::CompareColors(const Color left, const Color right)
{
    return Mathf::Approximately(left.r, right.r) && Mathf::Approximately(left.g, right.g) &&
           Mathf::Approximately(left.b, right.b) && Mathf::Approximately(left.a, right.a);
}

bool TextGenerationSettings::CompareVector2(const Vector2 left, const Vector2 right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

// Whole numbers and flags must match exactly, while floats may differ by rounding. The string is
// not part of the settings, so Populate compares it separately.
bool TextGenerationSettings::Equals(const TextGenerationSettings other) const
{
    return CompareColors(color, other.color) && fontSize == other.fontSize &&
           Mathf::Approximately(scaleFactor, other.scaleFactor) && resizeTextMinSize == other.resizeTextMinSize &&
           resizeTextMaxSize == other.resizeTextMaxSize && Mathf::Approximately(lineSpacing, other.lineSpacing) &&
           fontStyle == other.fontStyle && richText == other.richText && textAnchor == other.textAnchor &&
           alignByGeometry == other.alignByGeometry && resizeTextForBestFit == other.resizeTextForBestFit &&
           updateBounds == other.updateBounds && horizontalOverflow == other.horizontalOverflow &&
           verticalOverflow == other.verticalOverflow && CompareVector2(generationExtents, other.generationExtents) &&
           CompareVector2(pivot, other.pivot) && Object::CompareBaseObjects(font, other.font);
}

// Sizes the lists for one more character than asked, at four vertices each: a capacity of 50 gives
// room for 204 vertices and 51 characters. The line list starts at 20 whatever the capacity. These
// are starting capacities, not limits on the text.
void TextGenerator::Construct(const int32_t initialCapacity)
{
    m_Verts = ManagedNew<List<UIVertex>>();
    m_Verts->Construct((initialCapacity + 1) * 4);
    m_Characters = ManagedNew<List<UICharInfo>>();
    m_Characters->Construct(initialCapacity + 1);
    m_Lines = ManagedNew<List<UILineInfo>>();
    m_Lines->Construct(20);
    // Runs last, so the engine side is set up only once all three lists exist.
    Init();
}

TextGenerator* TextGenerator::New()
{
    TextGenerator* const generator = ManagedNew<TextGenerator>();
    generator->Construct();
    return generator;
}

TextGenerator* TextGenerator::New(const int32_t initialCapacity)
{
    TextGenerator* const generator = ManagedNew<TextGenerator>();
    generator->Construct(initialCapacity);
    return generator;
}

void TextGenerator::Init()
{
    DEROZ_EXTERN(void (*)(TextGenerator*), "DerozEngine.TextGenerator::Init()")(this);
}

void TextGenerator::Dispose_cpp()
{
    DEROZ_EXTERN(void (*)(TextGenerator*), "DerozEngine.TextGenerator::Dispose_cpp()")(this);
}

// Gives up the engine side only; the managed lists stay with the object. Finalize comes through
// here again after an explicit Dispose, so the release has to tolerate a second call.
void TextGenerator::Dispose()
{
    Dispose_cpp();
}

void TextGenerator::Finalize()
{
    // The root finaliser runs even when the disposal raised; the exception
    // passes on afterwards.
    try
    {
        Dispose();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    // Stands outside the try block, so an exception from the root finaliser itself cannot make it
    // run a second time.
    System::Object::Finalize();
}

bool TextGenerator::Populate(System::String* str, const TextGenerationSettings settings)
{
    // The flag is tested first, so the stored string and settings count only after a layout has
    // filled them; Invalidate clears it to force a new one. A failed layout is remembered too, and
    // the same request returns false again without another attempt. A hit leaves m_LastSettings
    // alone, so small float changes are measured against the last real layout and cannot add up
    // unnoticed.
    if (m_HasGenerated && System::String::AreEqual(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(System::String* str, const TextGenerationSettings& settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // The old lists no longer describe the text from here on. Clearing the flags only marks them
    // stale; each is refilled when its getter is next called.
    m_CachedVerts = false;
    m_CachedCharacters = false;
    m_CachedLines = false;
    // Keeps the settings as the caller gave them, not the validated copy. The next identical
    // request then matches in Populate; storing the corrected values would make a request with an
    // ignored font size miss each time and log its warning again.
    m_LastSettings = settings;
    const TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Populate_Internal(str, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle,
                                    s.richText, s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize,
                                    s.verticalOverflow, s.horizontalOverflow, s.updateBounds, s.textAnchor,
                                    s.generationExtents, s.pivot, s.generateOutOfBounds, s.alignByGeometry);
    return m_LastValid;
}

// Works on its own copy and drops what only a dynamic font supports. With a font that is not
// dynamic, size 14 and style 1 both become 0 with one warning, and best fit is switched off with a
// second; the best-fit size limits stay as they are.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    // The font is tested before get_dynamic is called on it. A font that fails the first test is
    // treated like one that is not dynamic.
    if (DerozEngine::Object::op_Implicit(settings.font) && settings.font->get_dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != 0)
    {
        Debug::LogWarning(System::String::NewUtf8(kFontSizeIgnoredText));
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(System::String::NewUtf8(kBestFitIgnoredText));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

// Splits the two vectors into plain floats, the form in which the engine call takes them.
bool TextGenerator::Populate_Internal(System::String* str, Font* font, const Color color, const int32_t fontSize,
                                      const float scaleFactor, const float lineSpacing, const int32_t style,
                                      const bool richText, const bool resizeTextForBestFit,
                                      const int32_t resizeTextMinSize, const int32_t resizeTextMaxSize,
                                      const int32_t verticalOverflow, const int32_t horizontalOverflow,
                                      const bool updateBounds, const int32_t anchor, const Vector2 extents,
                                      const Vector2 pivot, const bool generateOutOfBounds, const bool alignByGeometry)
{
    return Populate_Internal_cpp(str, font, color, fontSize, scaleFactor, lineSpacing, style, richText,
                                 resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, verticalOverflow,
                                 horizontalOverflow, updateBounds, anchor, extents.x, extents.y, pivot.x, pivot.y,
                                 generateOutOfBounds, alignByGeometry);
}

// The argument order must agree in three places: the function type, the signature text and the
// call. Several neighbours share a type, such as scaleFactor and lineSpacing or the two overflow
// modes, so a swap would still compile. The colour travels by address, which is why this parameter
// is a copy that is not const.
bool TextGenerator::Populate_Internal_cpp(System::String* str, Font* font, Color color, const int32_t fontSize,
                                          const float scaleFactor, const float lineSpacing, const int32_t style,
                                          const bool richText, const bool resizeTextForBestFit,
                                          const int32_t resizeTextMinSize, const int32_t resizeTextMaxSize,
                                          const int32_t verticalOverflow, const int32_t horizontalOverflow,
                                          const bool updateBounds, const int32_t anchor, const float extentsX,
                                          const float extentsY, const float pivotX, const float pivotY,
                                          const bool generateOutOfBounds, const bool alignByGeometry)
{
    using PopulateFunction =
        bool (*)(TextGenerator*, System::String*, Font*, Color*, int32_t, float, float, int32_t, bool, bool, int32_t,
                 int32_t, int32_t, int32_t, bool, int32_t, float, float, float, float, bool, bool);
    return DEROZ_EXTERN(
        PopulateFunction,
        "DerozEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(DerozEngine.TextGenerator,System.String,"
        "DerozEngine.Font,DerozEngine.Color&,System.Int32,System.Single,System.Single,DerozEngine.FontStyle,"
        "System.Boolean,System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"
        "DerozEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,System.Boolean,"
        "System.Boolean)")(this, str, font, &color, fontSize, scaleFactor, lineSpacing, style, richText,
                           resizeTextForBestFit, resizeTextMinSize, resizeTextMaxSize, verticalOverflow,
                           horizontalOverflow, updateBounds, anchor, extentsX, extentsY, pivotX, pivotY,
                           generateOutOfBounds, alignByGeometry);
}

// Lets the text overflow both ways, so the box does not limit the measured width. The changes
// touch only this copy of the settings, but the layout becomes the current one: the counts and
// lists describe the measured text until the next Populate.
float TextGenerator::GetPreferredWidth(System::String* str, TextGenerationSettings settings)
{
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    // Asks for the bounds that get_rectExtents reads after the layout.
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().m_Width;
}

// Leaves horizontalOverflow to the caller, unlike the width: with 0 the text wraps at the width of
// generationExtents, and the height covers the wrapped lines.
float TextGenerator::GetPreferredHeight(System::String* str, TextGenerationSettings settings)
{
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    Populate(str, settings);
    return get_rectExtents().m_Height;
}

Rect TextGenerator::get_rectExtents()
{
    Rect extents{};
    DEROZ_EXTERN(void (*)(TextGenerator*, Rect*),
                 "DerozEngine.TextGenerator::INTERNAL_get_rectExtents(DerozEngine.Rect&)")
    (this, &extents);
    return extents;
}

int32_t TextGenerator::get_vertexCount()
{
    return DEROZ_EXTERN(int32_t(*)(TextGenerator*), "DerozEngine.TextGenerator::get_vertexCount()")(this);
}

int32_t TextGenerator::get_characterCount()
{
    return DEROZ_EXTERN(int32_t(*)(TextGenerator*), "DerozEngine.TextGenerator::get_characterCount()")(this);
}

int32_t TextGenerator::get_lineCount()
{
    return DEROZ_EXTERN(int32_t(*)(TextGenerator*), "DerozEngine.TextGenerator::get_lineCount()")(this);
}

// Takes the smaller of the string length and the number of quads without the cursor. Ten
// characters cut off after five give 24 vertices, (24 - 4) / 4 = 5, so 5; with no vertices the
// quotient is -1 and the inner Max raises it to 0.
int32_t TextGenerator::get_characterCountVisible()
{
    if (System::String::IsNullOrEmpty(m_LastString))
        return 0;
    // Four vertices per quad; the last quad is the end-of-text cursor.
    return Mathf::Min(m_LastString->GetLength(), Mathf::Max(0, (get_vertexCount() - 4) / 4));
}

// Returns the same list object each time, so a caller that keeps the pointer sees its contents
// change when a later layout is fetched.
List<UIVertex>* TextGenerator::get_verts()
{
    if (!m_CachedVerts)
    {
        GetVerticesInternal(m_Verts);
        // Set only after the fetch, so if that raises, the next call tries again. The character
        // and line getters follow the same order.
        m_CachedVerts = true;
    }
    return m_Verts;
}

List<UICharInfo>* TextGenerator::get_characters()
{
    if (!m_CachedCharacters)
    {
        GetCharactersInternal(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

List<UILineInfo>* TextGenerator::get_lines()
{
    if (!m_CachedLines)
    {
        GetLinesInternal(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

// Fetches on each call and neither reads nor sets the cached flag, so the owned list is
// unaffected.
void TextGenerator::GetVertices(List<UIVertex>* vertices)
{
    GetVerticesInternal(vertices);
}

void TextGenerator::GetCharacters(List<UICharInfo>* characters)
{
    GetCharactersInternal(characters);
}

void TextGenerator::GetLines(List<UILineInfo>* lines)
{
    GetLinesInternal(lines);
}

// Takes the list as a plain object, as the signature text says; the typed callers above settle
// which element type it holds.
void TextGenerator::GetVerticesInternal(System::Object* vertices)
{
    DEROZ_EXTERN(void (*)(TextGenerator*, System::Object*),
                 "DerozEngine.TextGenerator::GetVerticesInternal(System.Object)")
    (this, vertices);
}

void TextGenerator::GetCharactersInternal(System::Object* characters)
{
    DEROZ_EXTERN(void (*)(TextGenerator*, System::Object*),
                 "DerozEngine.TextGenerator::GetCharactersInternal(System.Object)")
    (this, characters);
}

void TextGenerator::GetLinesInternal(System::Object* lines)
{
    DEROZ_EXTERN(void (*)(TextGenerator*, System::Object*),
                 "DerozEngine.TextGenerator::GetLinesInternal(System.Object)")
    (this, lines);
}
} // namespace DerozEngine
