/*
 * Tests the managed TextGenerator and Font on top of the native text layout; only the log call is
 * replaced, to count warnings. Populate hands text and settings to a native generator, and the
 * list getters bring its vertices, characters and lines into managed lists. Because the managed
 * side caches both the input and those lists, the tests mark the native result or clear a list by
 * hand to see whether work was repeated. The fonts are made anew for each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextBindings.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace DerozEngine
{
namespace
{
template <class T>
using List = System::Collections::Generic::List<T>;

int s_Warnings = 0;

// Takes the place of the log handler's internal call; other log types are ignored.
void CountWarnings(const LogType type, System::String*, Object*)
{
    if (type == LogType::Warning)
        ++s_Warnings;
}

// Capacity 0 makes a result call replace the backing array; a large capacity lets the array be
// filled in place.
template <class T>
List<T>* NewList(const int32_t capacity)
{
    List<T>* const list = ManagedNew<List<T>>();
    list->Construct(capacity);
    return list;
}

// Passes on only the character code and the output image, so the requested size has no effect on
// the glyph.
bool RenderBoxGlyph(TextRenderingPrivate::Font&, const uint32_t code, const int, float, uint32_t,
                    TextRenderingPrivate::GlyphImage& image)
{
    return RenderSixByEightGlyph(code, image);
}

// The managed text generator and font on the engine's own text bindings,
// with fonts of the text tests: a static fixed-metric font (glyphs 10 x 10,
// advance 10, line height 10) and a dynamic one whose line height is the
// size asked for.
class ManagedTextGeneratorTests : public FontFixture
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterTextBindings();
        RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &CountWarnings);
    }

    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called by hand
        // before any font is made.
        FontFixture::SetUp();
        s_Warnings = 0;
        TextRenderingPrivate::Font& staticFont = MakeFont();
        MakeFixedMetricFont(staticFont);
        fixedFont = WrapperOf(staticFont);

        TextRenderingPrivate::Font& dynamic = MakeDynamicFont(16);
        // Line spacing 16 at font size 16 is a ratio of 1, so text laid out at size 15 gets a line
        // height of 15.
        dynamic.m_LineSpacing = 16.0f;
        dynamic.m_Ascent = 12.0f;
        TextRenderingPrivate::SetGlyphRenderer(&RenderBoxGlyph);
        ASSERT_TRUE(dynamic.ResetDynamicTexture());
        dynamicFont = WrapperOf(dynamic);
    }

    // Binds a new managed wrapper to a native font. The tests make a destroyed font the same way,
    // with id 0 and a null pointer.
    static Font* WrapperOf(TextRenderingPrivate::Font& font)
    {
        Font* const wrapper = ManagedNew<Font>();
        BindTestWrapper(wrapper, font.GetInstanceID(), &font);
        return wrapper;
    }

    // Dereferences the pointer unchecked, so the generator must not be disposed yet. Until then
    // the reference stays good, which lets a test mark a result before a call and look at it
    // afterwards.
    static NativeTextGenerator& Native(const TextGenerator* generator)
    {
        return *static_cast<NativeTextGenerator*>(generator->GetNativePointer());
    }

    static TextGenerationSettings Settings(Font* font, const int32_t fontSize)
    {
        // Value-initialised, so what is not set below is 0, false or null; horizontal overflow 0,
        // for one, wraps the lines. At advance 10 the width of 200 holds 20 glyphs of the fixed
        // font.
        TextGenerationSettings settings{};
        settings.font = font;
        settings.fontSize = fontSize;
        settings.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
        settings.scaleFactor = 1.0f;
        settings.lineSpacing = 1.0f;
        settings.generationExtents = Vector2{200.0f, 100.0f};
        return settings;
    }

    Font* fixedFont = nullptr;
    Font* dynamicFont = nullptr;
};

TEST_F(ManagedTextGeneratorTests, IdenticalInputRunsOneLayoutAndWarnsOnlyWhenTheLayoutRuns)
{
    TextGenerator* const generator = TextGenerator::New();
    System::String* const text = System::String::NewUtf8("Score");

    EXPECT_TRUE(generator->Populate(text, Settings(fixedFont, 14)));
    EXPECT_EQ(s_Warnings, 1) << "a size override on a font that is not dynamic";
    EXPECT_EQ(generator->GetLastSettings().fontSize, 14) << "the cache keeps the caller's settings";
    EXPECT_EQ(generator->get_characterCount(), 6) << "five characters and the end of the text";
    EXPECT_EQ(generator->get_lines()->get_Item(0).height, 10) << "the static font's own size";

    // A layout rewrites the native result: mark it to see whether one ran.
    NativeTextGenerator& native = Native(generator);
    native.vertexCount = -1;
    EXPECT_TRUE(generator->Populate(System::String::NewUtf8("Score"), Settings(fixedFont, 14)))
        << "an equal string object of other identity, equal settings";
    EXPECT_EQ(native.vertexCount, -1);
    EXPECT_EQ(s_Warnings, 1);

    // Size 15 instead of 14 misses the cache, so the layout runs and warns again. Invalidate below
    // has the same effect with the input unchanged.
    generator->Populate(text, Settings(fixedFont, 15));
    EXPECT_NE(native.vertexCount, -1);
    EXPECT_EQ(s_Warnings, 2);
    native.vertexCount = -1;
    generator->Invalidate();
    generator->Populate(text, Settings(fixedFont, 15));
    EXPECT_NE(native.vertexCount, -1);
    EXPECT_EQ(s_Warnings, 3);

    // A dynamic font keeps its size; a null font counts as not dynamic and
    // lays nothing out.
    EXPECT_TRUE(generator->Populate(text, Settings(dynamicFont, 15)));
    EXPECT_EQ(s_Warnings, 3);
    EXPECT_EQ(generator->get_lines()->get_Item(0).height, 15);
    EXPECT_FALSE(generator->Populate(text, Settings(nullptr, 15)));
    EXPECT_EQ(s_Warnings, 4);
}

TEST_F(ManagedTextGeneratorTests, VerticesTransferOncePerLayoutIntoTheOwnedList)
{
    TextGenerator* const generator = TextGenerator::New(2);
    List<UIVertex>* const first = generator->get_verts();
    // With 2 expected characters: (2 + 1) * 4 = 12.
    EXPECT_EQ(first->get_Capacity(), 12) << "four vertices per expected character, plus one spare character";
    EXPECT_EQ(first->get_Count(), 0) << "nothing laid out yet";

    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("ab"), Settings(fixedFont, 0)));
    EXPECT_EQ(generator->get_verts(), first) << "the same list, refilled";
    const int32_t vertices = first->get_Count();
    EXPECT_EQ(size_t(vertices), Native(generator).vertices.size());
    EXPECT_GT(vertices, 0);
    // Emptying the list by hand shows whether the next get_verts copies again: the count stays 0,
    // as no layout has run in between.
    first->Clear();
    EXPECT_EQ(generator->get_verts()->get_Count(), 0) << "fetched once per layout";

    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("abc"), Settings(fixedFont, 0)));
    EXPECT_EQ(size_t(generator->get_verts()->get_Count()), Native(generator).vertices.size());
}

TEST_F(ManagedTextGeneratorTests, VisibleCharactersLeaveOutTheLastQuad)
{
    struct VisibleCase
    {
        const char* text;
        int32_t vertices;
        int32_t visible;
    };
    // The last four vertices do not count, and the result stays between 0 and the text's length:
    // 12 gives (12 - 4) / 4 = 2, 44 gives 10 cut to 5, and 3 gives 0 rather than a negative
    // number.
    const VisibleCase cases[] = {{"abcde", 3, 0}, {"abcde", 44, 5}, {"abcde", 12, 2}, {"", 44, 0}};
    for (const VisibleCase& visible : cases)
    {
        TextGenerator* const generator = TextGenerator::New();
        ASSERT_TRUE(generator->Populate(System::String::NewUtf8(visible.text), Settings(fixedFont, 0)));
        // Set after the layout, so the getter works from this count and not from what the text
        // produced.
        Native(generator).vertexCount = visible.vertices;
        EXPECT_EQ(generator->get_characterCountVisible(), visible.visible)
            << '"' << visible.text << "\" with " << visible.vertices << " vertices";
    }
    EXPECT_EQ(TextGenerator::New()->get_characterCountVisible(), 0) << "no layout yet";
}

TEST_F(ManagedTextGeneratorTests, PreferredSizesForceOverflowOnACopy)
{
    TextGenerator* const generator = TextGenerator::New();
    TextGenerationSettings settings = Settings(fixedFont, 0);
    // At advance 10 a width of 25 holds two glyphs. "wide" needs 4 * 10 = 40, so 40 can come back
    // only if the text is not wrapped.
    settings.generationExtents = Vector2{25.0f, 100.0f};
    EXPECT_EQ(generator->GetPreferredWidth(System::String::NewUtf8("wide"), settings), 40.0f)
        << "one line: the horizontal overflow is forced";
    EXPECT_EQ(settings.horizontalOverflow, 0);
    EXPECT_FALSE(settings.updateBounds);

    // "ab ab" takes 50 on one line, so it breaks at the space into two lines of height 10, 20 in
    // all. With overflow 1 it stays on one line and 10 comes back.
    EXPECT_EQ(generator->GetPreferredHeight(System::String::NewUtf8("ab ab"), settings), 20.0f)
        << "the height keeps the caller's wrapping: two lines";
    settings.horizontalOverflow = 1;
    EXPECT_EQ(generator->GetPreferredHeight(System::String::NewUtf8("ab ab"), settings), 10.0f);
}

TEST_F(ManagedTextGeneratorTests, DisposeThenFinaliseReleasesTheEngineRecordOnce)
{
    TextGenerator* const generator = TextGenerator::New();
    ASSERT_NE(generator->GetNativePointer(), nullptr);
    // Dispose has to clear the pointer as well as release the generator, because Finalize, called
    // by hand here, can still run afterwards and must not release it a second time.
    generator->Dispose();
    EXPECT_EQ(generator->GetNativePointer(), nullptr) << "the finalizer must find nothing to free";
    generator->Finalize();
    EXPECT_EQ(generator->GetNativePointer(), nullptr);

    // Every call but construction and disposal needs the native generator.
    System::Exception* const raised = RaisedManagedException([&] { generator->get_vertexCount(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "GetRef");
    // The list passed is valid, so the exception can only come from the released generator.
    EXPECT_NE(RaisedManagedException([&] { generator->GetLines(NewList<UILineInfo>(0)); }), nullptr);
    EXPECT_NE(RaisedManagedException([&] { generator->get_rectExtents(); }), nullptr);
}

TEST_F(ManagedTextGeneratorTests, ResultListsFillInPlaceAndRefuseNull)
{
    TextGenerator* const generator = TextGenerator::New();
    EXPECT_EQ(generator->get_rectExtents().m_Width, 0.0f) << "extents read 0 before the first populate";
    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("abc"), Settings(fixedFont, 0)));
    const NativeTextGenerator& native = Native(generator);

    // A backing array long enough is kept; only the count and version change.
    List<UICharInfo>* const characters = NewList<UICharInfo>(100);
    // Three letters need far fewer than 100 entries, so the array pointer taken here must be
    // unchanged after the fill.
    const auto* const items = characters->GetItems();
    generator->GetCharacters(characters);
    EXPECT_EQ(characters->GetItems(), items);
    EXPECT_EQ(characters->get_Capacity(), 100);
    EXPECT_EQ(size_t(characters->get_Count()), native.characters.size());
    // One fill raises the version of a new list from 0 to 1, which lets an enumerator running over
    // the list notice the change.
    EXPECT_EQ(characters->_version, 1);
    EXPECT_EQ(characters->get_Item(1).cursorPos.x, native.characters[1].cursorPos.x);
    EXPECT_EQ(characters->get_Item(1).charWidth, 10.0f);

    // A short one is replaced by an array of exactly the results' length.
    List<UILineInfo>* const lines = NewList<UILineInfo>(0);
    generator->GetLines(lines);
    EXPECT_EQ(size_t(lines->get_Capacity()), native.lines.size());
    EXPECT_EQ(lines->get_Item(0).height, 10);

    // A list of other elements is refused, not written over.
    List<UILineInfo>* const mistyped = NewList<UILineInfo>(64);
    // The cast hides the element type from the compiler, so the refusal has to come from a check
    // at run time.
    System::Exception* const refused =
        RaisedManagedException([&] { generator->GetVertices(reinterpret_cast<List<UIVertex>*>(mistyped)); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(mistyped->get_Count(), 0);

    // The unary + turns each captureless lambda into a plain function pointer, so the three share
    // one type and fit in one list.
    for (const auto& fill :
         {+[](TextGenerator* g) { g->GetVertices(nullptr); }, +[](TextGenerator* g) { g->GetCharacters(nullptr); },
          +[](TextGenerator* g) { g->GetLines(nullptr); }})
    {
        System::Exception* const raised = RaisedManagedException([&] { fill(generator); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "The results list cannot be null");
    }
}

TEST_F(ManagedTextGeneratorTests, APopulateWithoutAFontCountsNothingButKeepsTheLastArrays)
{
    TextGenerator* const generator = TextGenerator::New();
    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("abc"), Settings(fixedFont, 0)));
    // Kept for the comparison at the end: counts and arrays are separate, so a populate that lays
    // nothing out sets the counts to 0 while the old vertices can still be copied.
    const int32_t vertices = generator->get_vertexCount();
    EXPECT_GT(vertices, 0);

    EXPECT_FALSE(generator->Populate(System::String::NewUtf8("abcdef"), Settings(nullptr, 0)));
    EXPECT_EQ(generator->get_vertexCount(), 0);
    EXPECT_EQ(generator->get_characterCount(), 0);
    EXPECT_EQ(generator->get_lineCount(), 0);
    List<UIVertex>* const copied = NewList<UIVertex>(0);
    generator->GetVertices(copied);
    EXPECT_EQ(copied->get_Count(), vertices) << "the arrays of the previous result";

    // A destroyed font lays nothing out either.
    Font* const destroyed = ManagedNew<Font>();
    BindTestWrapper(destroyed, 0, nullptr);
    EXPECT_FALSE(generator->Populate(System::String::NewUtf8("abc"), Settings(destroyed, 0)));
    EXPECT_EQ(generator->get_vertexCount(), 0);
}

TEST_F(ManagedTextGeneratorTests, SettingsCompareFloatsWithinToleranceAndFontsByEngineObject)
{
    using Change = void (*)(TextGenerationSettings&, Font * otherFont);
    struct EqualityCase
    {
        const char* name;
        Change change;
        bool equal;
    };
    // 1 - 1e-7 and 1 + 1e-7 do not round back to 1.0f, so those rows are equal only through the
    // tolerance; 0.999 is off by 0.001 and counts as different.
    const EqualityCase cases[] = {
        {"out-of-bounds generation takes no part",
         [](TextGenerationSettings& s, Font*) { s.generateOutOfBounds = true; }, true},
        {"a colour within the tolerance", [](TextGenerationSettings& s, Font*) { s.color.g = 1.0f - 1e-7f; }, true},
        {"a scale within the tolerance", [](TextGenerationSettings& s, Font*) { s.scaleFactor = 1.0f + 1e-7f; }, true},
        {"a colour beyond it", [](TextGenerationSettings& s, Font*) { s.color.a = 0.999f; }, false},
        {"font size + 1", [](TextGenerationSettings& s, Font*) { ++s.fontSize; }, false},
        {"font size - 1", [](TextGenerationSettings& s, Font*) { --s.fontSize; }, false},
        {"another font", [](TextGenerationSettings& s, Font* other) { s.font = other; }, false},
        {"line spacing", [](TextGenerationSettings& s, Font*) { s.lineSpacing = 1.5f; }, false},
        {"pivot", [](TextGenerationSettings& s, Font*) { s.pivot.y = 0.5f; }, false},
        {"update bounds", [](TextGenerationSettings& s, Font*) { s.updateBounds = true; }, false},
        {"best-fit maximum", [](TextGenerationSettings& s, Font*) { s.resizeTextMaxSize = 40; }, false},
    };
    const TextGenerationSettings base = Settings(dynamicFont, 14);
    for (const EqualityCase& c : cases)
    {
        // Each case starts from a new copy of base, so a row shows the effect of one field alone.
        TextGenerationSettings changed = base;
        c.change(changed, fixedFont);
        EXPECT_EQ(c.equal, base.Equals(changed)) << c.name;
        // Equality has to give the same answer from either side.
        EXPECT_EQ(c.equal, changed.Equals(base)) << c.name;
    }

    // A destroyed font equals none.
    Font* const destroyed = ManagedNew<Font>();
    BindTestWrapper(destroyed, 0, nullptr);
    TextGenerationSettings withDestroyed = base;
    // The wrapper itself is not null, only its engine object is, so comparing wrapper pointers
    // would report a difference here.
    withDestroyed.font = destroyed;
    TextGenerationSettings withNone = base;
    withNone.font = nullptr;
    EXPECT_TRUE(withDestroyed.Equals(withNone));
}

TEST_F(ManagedTextGeneratorTests, TheLineListIsFetchedOncePerLayoutIntoTheSameList)
{
    TextGenerator* const generator = TextGenerator::New(3);
    // Three expected characters plus one spare.
    EXPECT_EQ(generator->get_characters()->get_Capacity(), 4);
    List<UILineInfo>* const lines = generator->get_lines();
    EXPECT_EQ(lines->get_Capacity(), 20);

    TextGenerationSettings settings = Settings(fixedFont, 0);
    settings.generationExtents = Vector2{25.0f, 100.0f};
    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("ab ab"), settings));
    // The getter is called before the count is read, so any fetch due for this layout has been
    // made. The pointer stays the same, so a caller may hold on to the list across layouts.
    EXPECT_EQ(generator->get_lines(), lines);
    EXPECT_EQ(lines->get_Count(), 2) << "wrapped into two lines";
    lines->Clear();
    EXPECT_EQ(generator->get_lines()->get_Count(), 0) << "not fetched again for the same layout";

    // "ab" is 20 wide and fits into 25, so a single line comes out.
    ASSERT_TRUE(generator->Populate(System::String::NewUtf8("ab"), settings));
    EXPECT_EQ(generator->get_lines(), lines);
    EXPECT_EQ(lines->get_Count(), 1);
}

TEST_F(ManagedTextGeneratorTests, FontPropertiesComeFromTheEngineFont)
{
    EXPECT_FALSE(fixedFont->get_dynamic());
    EXPECT_EQ(fixedFont->get_fontSize(), 10);
    EXPECT_TRUE(fixedFont->HasCharacter(u'A'));
    EXPECT_FALSE(fixedFont->HasCharacter(u'\u00e9'));
    EXPECT_EQ(fixedFont->get_material(), nullptr) << "no default material";
    EXPECT_TRUE(dynamicFont->get_dynamic());
    // The size given to MakeDynamicFont in SetUp.
    EXPECT_EQ(dynamicFont->get_fontSize(), 16);

    // A destroyed font raises the null-object exception.
    Font* const destroyed = ManagedNew<Font>();
    BindTestWrapper(destroyed, 0, nullptr);
    // The wrapper exists but has no engine object behind it, so reading the size raises instead of
    // returning a default.
    System::Exception* const raised = RaisedManagedException([&] { destroyed->get_fontSize(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
}
} // namespace
} // namespace DerozEngine
