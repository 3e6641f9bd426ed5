/*
 * Tests the text component over a fake generator that keeps the last settings and the number of
 * layouts asked of it, so a test can tell whether a layout ran and with what input. The tests
 * follow a text from its setters and dirty marks through the generator to the mesh, and also cover
 * font tracking, the ranges of stored sizes and the anchor pivots. Fonts and texts come from the
 * fixture's helpers; PerformUpdate then works off the marks, while Populate returns the mesh
 * directly. The fake's records are shared, so SetUp resets them as its last step.
 */
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/FontData.h"
#include "Managed/UI/Graphics/FontUpdateTracker.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Text/Font.h"
#include "Tests/Managed/UI/UIFakeTextGenerator.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"

namespace
{
using DerozEngine::TextAnchor;
using DerozEngine::UI::CanvasUpdateRegistry;
using DerozEngine::UI::FontData;
using DerozEngine::UI::FontUpdateTracker;
using DerozEngine::UI::Text;
using Vertices = std::vector<UIMeshVertex>;
using NativeFont = TextRenderingPrivate::Font;

void RegisterTextSceneFontClass()
{
    NativeFont::RegisterClassInfo();
}
} // namespace

// A text that disables itself when marked dirty once m_Leave is set.
class UITextLeavingWhenMarked final : public Text
{
    DEROZ_MANAGED_CLASS()

public:
    void SetAllDirty() override
    {
        // Disabling takes the text out of its font's tracked texts, and here that happens while a
        // texture rebuild is walking them.
        if (m_Leave)
            set_enabled(false);
        else
            Text::SetAllDirty();
    }

    // Stays off until the text is tracked, and is turned on just before the rebuild under test.
    bool m_Leave;
};

namespace
{

// Texts on the overlay canvas over the fake generator, with native fonts of
// the sizes and kinds a test asks for.
class TextTest : public UIImageSceneTest
{
protected:
    void RegisterTestClasses() override
    {
        UIImageSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(NativeFont::kClassID, &RegisterTextSceneFontClass, &NativeFont::InitializeClass, nullptr,
                               &NativeFont::CleanupClass);
    }

    void SetUp() override
    {
        UIImageSceneTest::SetUp();
        UIFakeTextGenerator::Install();
        // The class pointer is static and outlives a single test, so this check keeps later SetUps
        // from registering the class again.
        if (UITextLeavingWhenMarked::s_Class == nullptr)
            RegisterManagedClass<UITextLeavingWhenMarked>(ManagedImageFind("EngineTestScripts"), "",
                                                          "UITextLeavingWhenMarked")
                .Parent(Text::s_Class)
                .Method<&Text::Construct>(".ctor");
        // Children placed from this zero-size object's corner sit at the
        // canvas's centre, screen point (160, 240).
        m_Origin = &MakeUI("origin", &CanvasObject(), {});
        SetRect(*m_Origin, 160, 240, 160, 240);
        PerformUpdate();
        // The reset follows the update, so the counts in the tests start at zero whatever the
        // setup has laid out.
        UIFakeTextGenerator::Reset();
    }

    DerozEngine::Font* MakeFont(const int size, const bool dynamic)
    {
        NativeFont& font = *Create<NativeFont>(NativeFont::kClassID);
        font.m_FontSize = size;
        // The convert case decides whether the font is dynamic. With 0 it is not, and the font's
        // own size then enters the text's pixels per unit.
        font.m_ConvertCase = dynamic ? NativeFont::kDynamicConvertCase : 0;
        return static_cast<DerozEngine::Font*>(GetOrCreateScriptingWrapper(&font));
    }

    // A text of the string over the rect (origin space, pivot at the centre).
    Text* MakeText(const char* text, DerozEngine::Font* font, Deroz::GameObject* parent = nullptr,
                   const float left = -50, const float bottom = -10, const float right = 50, const float top = 10)
    {
        Deroz::GameObject& gameObject =
            MakeUI("text", parent != nullptr ? parent : m_Origin, {::UI::CanvasRenderer::kClassID});
        SetRect(gameObject, left, bottom, right, top);
        Text* const result = Add<Text>(gameObject);
        // A null font is passed on as it is; the test of a missing font relies on that.
        result->set_font(font);
        result->set_text(System::String::NewUtf8(text));
        return result;
    }

    static int TrackedTexts(DerozEngine::Font* font)
    {
        FontUpdateTracker::TextList* texts = nullptr;
        // A font without an entry counts as zero, because the tracker drops a font's entry
        // together with its last text.
        return FontUpdateTracker::get_tracked()->TryGetValue(font, texts) ? texts->get_Count() : 0;
    }

    Deroz::GameObject* m_Origin = nullptr;
};

TEST_F(TextTest, EmptyingAndLayoutFreeSettersMarkOnlyTheVertices)
{
    // Under a layout group, a layout mark queues the group.
    Deroz::GameObject& group = MakeUI("group", m_Origin, {});
    Add<UITestLayoutGroup>(group)->m_Tag = 'g';
    Text* const text = MakeText("", MakeFont(16, true), &group);
    PerformUpdate();
    // The queue is read directly, since a layout mark shows up there and not in the text's vertex
    // flag.
    auto layoutQueued = [] { return CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue->get_Count() > 0; };

    // The text is already empty, so null is no change and marks nothing.
    text->set_text(nullptr);
    EXPECT_FALSE(text->m_VertsDirty);
    EXPECT_FALSE(layoutQueued());
    EXPECT_EQ(0, text->get_text()->GetLength());

    text->set_text(System::String::NewUtf8("a"));
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_TRUE(layoutQueued());
    PerformUpdate();
    // Going from "a" to empty has to redraw the vertices to remove the glyph, but queues no
    // layout.
    text->set_text(nullptr);
    ASSERT_NE(nullptr, text->get_text()) << "null is stored as the empty string";
    EXPECT_EQ(0, text->get_text()->GetLength());
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_FALSE(layoutQueued());
    PerformUpdate();

    struct Case
    {
        const char* name;
        void (*set)(Text*);
        bool layout;
    };
    const Case cases[] = {{"alignByGeometry", [](Text* t) { t->set_alignByGeometry(true); }, false},
                          {"fontSize", [](Text* t) { t->set_fontSize(30); }, true},
                          {"alignment", [](Text* t) { t->set_alignment(TextAnchor::LowerRight); }, true},
                          {"lineSpacing", [](Text* t) { t->set_lineSpacing(2.0f); }, true}};
    for (const Case& c : cases)
    {
        // The first call is a real change. The update after it clears both marks, so that the
        // second call with the same value is judged on its own.
        c.set(text);
        EXPECT_TRUE(text->m_VertsDirty) << c.name;
        EXPECT_EQ(c.layout, layoutQueued()) << c.name;
        PerformUpdate();
        // The same value again changes nothing.
        c.set(text);
        EXPECT_FALSE(text->m_VertsDirty) << c.name;
        EXPECT_FALSE(layoutQueued()) << c.name;
    }
}

TEST_F(TextTest, GlyphPositionsAreDividedByThePixelsPerUnit)
{
    m_Canvas->SetScaleFactor(2.0f);
    Text* const text = MakeText("ab", MakeFont(16, true));
    EXPECT_EQ(2.0f, text->get_pixelsPerUnit());
    const Vertices mesh = Populate(text);
    EXPECT_EQ(2.0f, UIFakeTextGenerator::LastSettings().scaleFactor);
    // MakeText sets no size, so 14, 10 and 40 are the defaults of the text's font data, while the
    // font was made with 16.
    EXPECT_EQ(14, UIFakeTextGenerator::LastSettings().fontSize) << "the text's size, not the font's";
    EXPECT_EQ(10, UIFakeTextGenerator::LastSettings().resizeTextMinSize);
    EXPECT_EQ(40, UIFakeTextGenerator::LastSettings().resizeTextMaxSize);
    ASSERT_EQ(8u, mesh.size()) << "two glyphs; the end-of-text quad is dropped";
    // The fake's glyphs are 10 wide and 20 high. The second one starts at 10 / 2 = 5, and its
    // lower right corner (20, -20) becomes (10, -10).
    EXPECT_EQ((UIMeshVertex{5, 0, 0, 0}), mesh[4]);
    EXPECT_EQ((UIMeshVertex{10, -10, 0, 0}), mesh[6]);
}

TEST_F(TextTest, PixelsPerUnitOfFontsThatAreNotDynamicIsTheirOwnSizeOverTheAskedOne)
{
    Text* const text = MakeText("a", MakeFont(32, false));
    text->set_fontSize(16);
    // The font's size of 32 over the asked 16 gives 2.
    EXPECT_EQ(2.0f, text->get_pixelsPerUnit());
    // A size of 0 cannot be divided by, so the result falls back to 1.
    text->set_fontSize(0);
    EXPECT_EQ(1.0f, text->get_pixelsPerUnit());
    // Their settings carry no size.
    text->set_fontSize(16);
    Populate(text);
    EXPECT_EQ(0, UIFakeTextGenerator::LastSettings().fontSize);
    EXPECT_EQ(0, UIFakeTextGenerator::LastSettings().resizeTextMaxSize);

    // Outside a canvas: 1.
    Deroz::GameObject& loose = MakeUI("loose", nullptr, {::UI::CanvasRenderer::kClassID});
    Text* const outside = Add<Text>(loose);
    outside->set_font(MakeFont(32, false));
    // The font's 32 over the default size of 14 would give about 2.29; without a canvas that ratio
    // is not used.
    EXPECT_EQ(1.0f, outside->get_pixelsPerUnit());
}

TEST_F(TextTest, APixelPerfectCanvasShiftsEveryGlyphByTheAnchorPointsRounding)
{
    m_Canvas->SetOwnPixelPerfect(true);
    // The rect's centre, its local origin, sits at screen (159.75, 239.75).
    Text* const text = MakeText("ab", MakeFont(16, true), nullptr, -50.25f, -10.25f, 49.75f, 9.75f);
    // This alignment puts the anchor point on that origin. Rounding (159.75, 239.75) to whole
    // pixels gives (160, 240), a shift of 0.25 on both axes, so a corner at (20, -20) ends up at
    // (20.25, -19.75).
    text->set_alignment(TextAnchor::MiddleCenter);
    const Vertices mesh = Populate(text);
    ASSERT_EQ(8u, mesh.size());
    EXPECT_EQ((UIMeshVertex{0.25f, 0.25f, 0, 0}), mesh[0]);
    EXPECT_EQ((UIMeshVertex{20.25f, -19.75f, 0, 0}), mesh[6]);

    // The same text without pixel-perfect placement keeps the generator's positions, which shows
    // that the shift came from the canvas.
    m_Canvas->SetOwnPixelPerfect(false);
    EXPECT_EQ((UIMeshVertex{0, 0, 0, 0}), Populate(text)[0]);
}

TEST_F(TextTest, TheEndOfTextQuadAloneAndAMissingFontLeaveNoMesh)
{
    Text* const empty = MakeText("", MakeFont(16, true));
    EXPECT_TRUE(Populate(empty).empty());
    // The layout did run for the empty string; its one quad was dropped afterwards, while the mesh
    // was being filled.
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount());

    // Without a font the helper is left as it came and no layout runs.
    Text* const fontless = MakeText("abc", nullptr);
    DerozEngine::UI::VertexHelper* const helper = DerozEngine::UI::VertexHelper::New();
    // One vertex goes in beforehand, so that clearing the helper would show as a count of 0.
    helper->AddVert(DerozEngine::Vector3{1, 2, 0}, DerozEngine::Color32{255, 255, 255, 255},
                    DerozEngine::Vector2{0, 0});
    fontless->OnPopulateMesh(helper);
    EXPECT_EQ(1, helper->get_currentVertCount());
    helper->Dispose();
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount());
}

TEST_F(TextTest, TheDrawingGeneratorRunsOnceForUnchangedInputAndPreferredSizesUseTheOther)
{
    Text* const text = MakeText("abcd", MakeFont(16, true));
    PerformUpdate();
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount());
    text->SetVerticesDirty();
    PerformUpdate();
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount()) << "same string, equal settings";

    // Four glyphs of 10 units make 40. The width is measured with overflow on and zero extents, so
    // that the rect cannot wrap the word.
    EXPECT_EQ(40.0f, text->get_preferredWidth());
    EXPECT_EQ(1, UIFakeTextGenerator::LastSettings().horizontalOverflow);
    EXPECT_EQ(0.0f, UIFakeTextGenerator::LastSettings().generationExtents.x);
    // The 40 units fit into the rect's width of 100, so there is one line, 20 high. The height
    // extent is 0 because the height is what is being asked for.
    EXPECT_EQ(20.0f, text->get_preferredHeight());
    EXPECT_EQ(0, UIFakeTextGenerator::LastSettings().horizontalOverflow) << "wrapping at the rect's width";
    EXPECT_EQ(100.0f, UIFakeTextGenerator::LastSettings().generationExtents.x);
    EXPECT_EQ(0.0f, UIFakeTextGenerator::LastSettings().generationExtents.y);
    // One layout for drawing, one for the width and one for the height.
    EXPECT_EQ(3, UIFakeTextGenerator::PopulateCount());

    text->SetVerticesDirty();
    PerformUpdate();
    // Had measuring gone through the drawing generator, its last settings would differ from the
    // ones used to draw, and this update would run a fourth layout.
    EXPECT_EQ(3, UIFakeTextGenerator::PopulateCount()) << "measuring left the drawn layout valid";
}

TEST_F(TextTest, TextsOfAFontShareOneSubscriptionAndMoveWithTheirFont)
{
    DerozEngine::Font* const first = MakeFont(16, true);
    DerozEngine::Font* const second = MakeFont(16, true);
    Text* const a = MakeText("a", first);
    Text* const b = MakeText("b", first);
    ASSERT_NE(nullptr, DerozEngine::Font::textureRebuilt);
    // The event is static and shared by all fonts. Tracking subscribes to it once, however many
    // texts or fonts are tracked, so the list stays at one entry here and after the second font
    // comes in.
    EXPECT_EQ(1, DerozEngine::Font::textureRebuilt->GetInvocationList()->Length());
    EXPECT_EQ(2, TrackedTexts(first));

    // Changing the font moves the text from the old font's entry to the new one's; left in both,
    // it would also react to rebuilds of a font it no longer uses.
    b->set_font(second);
    EXPECT_EQ(1, TrackedTexts(first));
    EXPECT_EQ(1, TrackedTexts(second));
    EXPECT_EQ(1, DerozEngine::Font::textureRebuilt->GetInvocationList()->Length());

    a->set_enabled(false);
    b->set_enabled(false);
    EXPECT_EQ(0, FontUpdateTracker::get_tracked()->get_Count());
    // The subscription goes with the last tracked text, which leaves the static event null.
    EXPECT_EQ(nullptr, DerozEngine::Font::textureRebuilt);
    // Enabling tracks the text again under the font it holds now, the second one.
    b->set_enabled(true);
    EXPECT_EQ(1, TrackedTexts(second));
    b->set_enabled(false);
}

TEST_F(TextTest, ARebuildInsideTheGraphicUpdateRegeneratesAtOnceAndOutsideOnlyMarks)
{
    DerozEngine::Font* const font = MakeFont(16, true);
    Text* const text = MakeText("ab", font);
    PerformUpdate();
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount());

    // The mark alone runs no layout; the count moves only with the next PerformUpdate.
    DerozEngine::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(text->m_VertsDirty);
    EXPECT_EQ(1, UIFakeTextGenerator::PopulateCount());
    PerformUpdate();
    // String and settings are unchanged, so a generator that was still valid would have kept the
    // count at 1.
    EXPECT_EQ(2, UIFakeTextGenerator::PopulateCount()) << "the drawing generator was invalidated";

    // A rebuild while the registry rebuilds graphics (a glyph request that
    // grew the texture mid-update): the text regenerates in it.
    CanvasUpdateRegistry::get_instance()->m_PerformingGraphicUpdate = true;
    // The flag is set by hand to imitate a running graphic update. The count goes from 2 to 3
    // inside this call, without a PerformUpdate, and no vertex mark is left behind.
    DerozEngine::Font::InvokeTextureRebuilt_Internal(font);
    // The registry is a single shared instance, so the flag has to go back before anything else
    // uses it.
    CanvasUpdateRegistry::get_instance()->m_PerformingGraphicUpdate = false;
    EXPECT_EQ(3, UIFakeTextGenerator::PopulateCount());
    EXPECT_FALSE(text->m_VertsDirty);
}

// The rebuild handlers of a tracked text can disable texts of the same font
// (this one leaves as soon as it is marked): the walk still reaches the text
// after it.
TEST_F(TextTest, ARebuildReachesEveryTextEvenWhenOneUntracksItselfOnTheWay)
{
    DerozEngine::Font* const font = MakeFont(16, true);
    Deroz::GameObject& leaving = MakeUI("leaving", m_Origin, {::UI::CanvasRenderer::kClassID});
    SetRect(leaving, -50, -10, 50, 10);
    UITextLeavingWhenMarked* const first = Add<UITextLeavingWhenMarked>(leaving);
    // The leaving text gets the font first and the plain one after it, so both are tracked when
    // the rebuild comes.
    first->set_font(font);
    Text* const second = MakeText("b", font);
    PerformUpdate();
    ASSERT_EQ(2, TrackedTexts(font));

    first->m_Leave = true;
    DerozEngine::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_FALSE(first->get_enabled());
    EXPECT_EQ(1, TrackedTexts(font));
    // In a walk by rising index, removing the first entry would move the second into its place and
    // skip it; the mark shows that it was reached.
    EXPECT_TRUE(second->m_VertsDirty);
}

TEST_F(TextTest, StoredSizesAreBroughtIntoRangeOnLoad)
{
    struct Case
    {
        int32_t size, min, max;
        int32_t loadedSize, loadedMin, loadedMax;
    };
    // The size is clamped to 0..300 first, then the minimum to 0..size and the maximum to
    // size..300. So a size of 500 becomes 300 and pulls the maximum of 40 up to 300, while a
    // minimum of 20 over a size of 14 comes down to 14.
    const Case cases[] = {
        {500, 10, 40, 300, 10, 300}, {30, 10, 20, 30, 10, 30}, {-5, -1, 400, 0, 0, 300}, {14, 20, 40, 14, 14, 40}};
    for (const Case& c : cases)
    {
        FontData* const data = FontData::get_defaultFontData();
        data->m_FontSize = c.size;
        data->m_MinSize = c.min;
        data->m_MaxSize = c.max;
        data->OnAfterDeserialize();
        EXPECT_EQ(c.loadedSize, data->m_FontSize) << c.size;
        EXPECT_EQ(c.loadedMin, data->m_MinSize) << c.size;
        EXPECT_EQ(c.loadedMax, data->m_MaxSize) << c.size;
    }
    // Each call returns a new object, so the values one case writes do not reach the next case.
    EXPECT_NE(FontData::get_defaultFontData(), FontData::get_defaultFontData());
}

TEST_F(TextTest, AnchorPivotsFollowTheRowsAndColumns)
{
    const DerozEngine::Vector2 expected[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                             {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    // Anchors run row by row from the top left: x is (anchor % 3) / 2 and y is 1 - (anchor / 3) /
    // 2, with the row and column taken as whole numbers. Anchor 5 is column 2 of row 1, which
    // gives (1, 0.5).
    for (int32_t anchor = 0; anchor < 9; ++anchor)
    {
        const DerozEngine::Vector2 pivot = Text::GetTextAnchorPivot(static_cast<TextAnchor>(anchor));
        EXPECT_EQ(expected[anchor].x, pivot.x) << anchor;
        EXPECT_EQ(expected[anchor].y, pivot.y) << anchor;
    }
    // A value beyond the nine anchors gives (0, 0), the same pivot as the lower left one.
    const DerozEngine::Vector2 other = Text::GetTextAnchorPivot(static_cast<TextAnchor>(12));
    EXPECT_EQ(0.0f, other.x);
    EXPECT_EQ(0.0f, other.y);
}
} // namespace
