/*
 * Checks which scale factor and reference pixels per unit a canvas scaler writes to its canvas.
 * The tests set up a fake screen and a scaler, run Update or a whole frame, then read the values
 * back from the canvas. The scaler remembers the last factor it wrote, so the order of setters,
 * updates and direct writes to the canvas matters.
 */
#include <cmath>
#include <string>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/TooltipAttribute.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::UI::CanvasScaler;
using ScaleMode = CanvasScaler::ScaleMode;
using ScreenMatchMode = CanvasScaler::ScreenMatchMode;

// A screen of the test's size and dots per inch.
class ScalerTestScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    float GetDPI() const override { return dpi; }

    // Twice as wide as the 800 x 600 reference but equally high, so matching the width and
    // matching the height give different factors.
    int width = 1600;
    int height = 600;
    // 0 means the density is unknown and makes the scaler use its fallback.
    float dpi = 0.0f;
};

std::string ScalerText(const System::String* text)
{
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

class CanvasScalerTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        UIGraphicSceneTest::SetUp();
        // Installed after the base SetUp, so this screen is the one in force when the test body
        // starts.
        SetScreenManager(&m_ScalerScreen);
    }

    void TearDown() override
    {
        // The screen is a member of the fixture, so the global pointer is cleared before the
        // fixture dies. The base goes first and can still use the screen while it tears the scene
        // down.
        UIGraphicSceneTest::TearDown();
        SetScreenManager(nullptr);
    }

    // A scaler on a new root canvas of the render mode, set by the caller
    // and then updated once.
    CanvasScaler* MakeScaler(const int32_t mode = 0)
    {
        // Each call points m_Canvas at the new canvas, so later checks read the canvas of the
        // latest scaler.
        m_Canvas = &MakeCanvas("canvas", mode);
        return Add<CanvasScaler>(m_Canvas->GetGameObject());
    }

    ScalerTestScreen m_ScalerScreen;
    UI::Canvas* m_Canvas = nullptr;
};

TEST_F(CanvasScalerTest, AReferenceResolutionScalesByWidthHeightOrABlend)
{
    // The ratios are 1600 / 800 = 2 for the width and 600 / 600 = 1 for the height. Expand takes
    // the smaller and Shrink the larger. A match of 0.5 blends them on a logarithmic scale, giving
    // 2^0.5 = 1.414 and not the average 1.5.
    struct MatchCase
    {
        const char* name;
        ScreenMatchMode mode;
        float match;
        float scale;
    };
    // A 1600 x 600 screen against 800 x 600.
    const MatchCase cases[] = {
        {"match the width", ScreenMatchMode::MatchWidthOrHeight, 0.0f, 2.0f},
        {"match the height", ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1.0f},
        {"halfway: the geometric mean", ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {"beyond 1 counts as 1", ScreenMatchMode::MatchWidthOrHeight, 3.0f, 1.0f},
        {"expand keeps the whole reference", ScreenMatchMode::Expand, 0.0f, 1.0f},
        {"shrink fills the screen", ScreenMatchMode::Shrink, 0.0f, 2.0f},
    };
    for (const MatchCase& c : cases)
    {
        CanvasScaler* const scaler = MakeScaler();
        scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        scaler->Update();
        EXPECT_FLOAT_EQ(c.scale, m_Canvas->GetScaleFactor()) << c.name;
        EXPECT_EQ(100.0f, m_Canvas->GetReferencePixelsPerUnit()) << c.name;
    }
}

TEST_F(CanvasScalerTest, EveryFrameFollowsTheScreen)
{
    CanvasScaler* const scaler = MakeScaler();
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    // No direct Update call here: the frame step itself has to run the scaler.
    Step();
    EXPECT_EQ(2.0f, m_Canvas->GetScaleFactor());

    // The width ratio drops to 400 / 800 = 0.5 while the height ratio stays 1, so the result also
    // shows that the default match follows the width.
    m_ScalerScreen.width = 400;
    Step();
    EXPECT_EQ(0.5f, m_Canvas->GetScaleFactor());
}

TEST_F(CanvasScalerTest, APhysicalSizeFollowsTheScreenDpiOrTheFallback)
{
    struct DpiCase
    {
        float screenDpi;
        CanvasScaler::Unit unit;
        float scale;
        float pixelsPerUnit;
    };
    // The scale is the dpi divided by the units per inch, and the pixels per unit are 100 * units
    // per inch / 96. Points give 326 / 72 = 4.53 and 100 * 72 / 96 = 75. A dpi of 0 falls back to
    // 96, and an unknown unit counts as one per inch.
    const DpiCase cases[] = {
        {326.0f, CanvasScaler::Unit::Points, 326.0f / 72.0f, 75.0f},
        {0.0f, CanvasScaler::Unit::Points, 96.0f / 72.0f, 75.0f},
        {254.0f, CanvasScaler::Unit::Centimeters, 100.0f, 100.0f * 2.54f / 96.0f},
        {326.0f, static_cast<CanvasScaler::Unit>(9), 326.0f, 100.0f / 96.0f},
    };
    for (const DpiCase& c : cases)
    {
        m_ScalerScreen.dpi = c.screenDpi;
        CanvasScaler* const scaler = MakeScaler();
        scaler->set_uiScaleMode(ScaleMode::ConstantPhysicalSize);
        scaler->set_physicalUnit(c.unit);
        scaler->Update();
        EXPECT_FLOAT_EQ(c.scale, m_Canvas->GetScaleFactor()) << c.screenDpi << " dpi, unit " << int(c.unit);
        EXPECT_FLOAT_EQ(c.pixelsPerUnit, m_Canvas->GetReferencePixelsPerUnit()) << c.screenDpi;
    }
}

TEST_F(CanvasScalerTest, SettersKeepTheScaleAndReferenceAwayFromZero)
{
    CanvasScaler* const scaler = MakeScaler();
    scaler->set_scaleFactor(0.0f);
    EXPECT_EQ(0.01f, scaler->get_scaleFactor());
    scaler->set_scaleFactor(3.0f);
    EXPECT_EQ(3.0f, scaler->get_scaleFactor());

    scaler->set_referenceResolution(Vector2(0.0f, 600.0f));
    EXPECT_EQ(0.00001f, scaler->get_referenceResolution().x);
    EXPECT_EQ(600.0f, scaler->get_referenceResolution().y);
    // A component nearer to zero than 0.00001 is pushed out to that size with its sign kept, and
    // zero goes to the positive side. The screen size is divided by these values, so zero must not
    // get through. -0.5 is far enough away and stays.
    scaler->set_referenceResolution(Vector2(-0.000001f, -0.5f));
    EXPECT_EQ(-0.00001f, scaler->get_referenceResolution().x);
    EXPECT_EQ(-0.5f, scaler->get_referenceResolution().y);
}

TEST_F(CanvasScalerTest, TheFactorWrittenIsNeverBelowAHundredth)
{
    // An unknown match mode computes 0; an empty screen counts as 1 x 1.
    CanvasScaler* const unknownMode = MakeScaler();
    unknownMode->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    unknownMode->set_screenMatchMode(static_cast<ScreenMatchMode>(5));
    unknownMode->Update();
    EXPECT_EQ(0.01f, m_Canvas->GetScaleFactor());
    // The remembered factor is the raised 0.01, not the computed 0, so it agrees with what the
    // canvas holds.
    EXPECT_EQ(0.01f, unknownMode->m_PrevScaleFactor);

    m_ScalerScreen.width = 0;
    m_ScalerScreen.height = 0;
    // As 1 x 1 the screen gives 1 / 800 = 0.00125 for the width and 1 / 600 = 0.00167 for the
    // height. Both modes pick 0.00125, which is raised to 0.01.
    for (const ScreenMatchMode mode : {ScreenMatchMode::MatchWidthOrHeight, ScreenMatchMode::Expand})
    {
        CanvasScaler* const emptyScreen = MakeScaler();
        emptyScreen->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
        emptyScreen->set_screenMatchMode(mode);
        emptyScreen->Update();
        EXPECT_EQ(0.01f, m_Canvas->GetScaleFactor()) << int(mode);
        EXPECT_EQ(0.01f, emptyScreen->m_PrevScaleFactor) << int(mode);
    }
}

TEST_F(CanvasScalerTest, AWorldCanvasTakesTheDynamicPixelsPerUnit)
{
    CanvasScaler* const scaler = MakeScaler(2);
    // This mode would give 2 on a screen canvas; the result of 3 shows that a world canvas ignores
    // it.
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->set_dynamicPixelsPerUnit(3.0f);
    scaler->set_referencePixelsPerUnit(50.0f);
    scaler->Update();
    EXPECT_EQ(3.0f, m_Canvas->GetScaleFactor());
    EXPECT_EQ(50.0f, m_Canvas->GetReferencePixelsPerUnit());
}

TEST_F(CanvasScalerTest, OnlyARootCanvasIsWrittenAndOnlyOnAChange)
{
    CanvasScaler* const root = MakeScaler();
    root->set_scaleFactor(2.0f);
    root->Update();
    EXPECT_EQ(2.0f, m_Canvas->GetScaleFactor());

    // A value written behind the scaler's back stays while its own is unchanged.
    m_Canvas->SetScaleFactor(5.0f);
    // The scaler compares with its own last value, 2, and not with the canvas, so it sees no
    // change and leaves the 5 alone.
    root->Update();
    EXPECT_EQ(5.0f, m_Canvas->GetScaleFactor());

    // A nested canvas is left to its root.
    Deroz::GameObject& nested = MakeUI("nested", &m_Canvas->GetGameObject(), {UI::Canvas::kClassID});
    // Built without MakeScaler, so m_Canvas still points at the root canvas in the checks below.
    CanvasScaler* const inner = Add<CanvasScaler>(nested);
    inner->set_scaleFactor(4.0f);
    inner->Update();
    EXPECT_EQ(5.0f, m_Canvas->GetScaleFactor());
    // Still the starting value: the 4 was neither written nor remembered.
    EXPECT_EQ(1.0f, inner->m_PrevScaleFactor);

    // Disabling returns the canvas to 1 and 100.
    root->set_referencePixelsPerUnit(20.0f);
    root->Update();
    EXPECT_EQ(20.0f, m_Canvas->GetReferencePixelsPerUnit());
    // The reset comes from disabling itself, with no further Update.
    root->set_enabled(false);
    EXPECT_EQ(1.0f, m_Canvas->GetScaleFactor());
    EXPECT_EQ(100.0f, m_Canvas->GetReferencePixelsPerUnit());
}

TEST_F(CanvasScalerTest, TheClassCarriesItsMenuEntryRequirementAndTooltips)
{
    // The starting values differ from the expected ones, so a missing attribute fails the checks.
    std::string menu;
    int32_t order = -1;
    bool needsCanvas = false;
    // The class is compared before create() is called, so the casts below only see instances of
    // the matching attribute.
    for (const ManagedAttribute& attribute : CanvasScaler::s_Class->attributes)
    {
        if (attribute.klass == DerozEngine::ComponentMenuAttribute::s_Class)
        {
            auto* const entry = static_cast<DerozEngine::ComponentMenuAttribute*>(attribute.create());
            menu = ScalerText(entry->m_MenuPath);
            order = entry->m_Order;
        }
        if (attribute.klass == DerozEngine::RequiresComponentsAttribute::s_Class)
            needsCanvas =
                static_cast<DerozEngine::RequiresComponentsAttribute*>(attribute.create())->m_Type0 != nullptr;
    }
    EXPECT_EQ("Layout/Canvas Scaler", menu);
    EXPECT_EQ(101, order);
    EXPECT_TRUE(needsCanvas);

    int tooltips = 0;
    std::string matchTooltip;
    // Tooltips hang on the fields, not on the class, hence the second pass. A serialized field
    // added with a tooltip changes the count of 10.
    for (const ManagedField* const field : CanvasScaler::s_Class->fields)
    {
        for (const ManagedAttribute& attribute : field->attributes)
        {
            if (attribute.klass != DerozEngine::TooltipAttribute::s_Class)
                continue;
            ++tooltips;
            const std::string text =
                ScalerText(static_cast<DerozEngine::TooltipAttribute*>(attribute.create())->tooltip);
            if (field->name == "m_MatchWidthOrHeight")
                matchTooltip = text;
        }
    }
    EXPECT_EQ(10, tooltips) << "one per serialized field";
    EXPECT_EQ("Determines if the scaling is using the width or height as reference, or a mix in between.",
              matchTooltip);
}
} // namespace
