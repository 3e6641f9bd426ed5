/*
 * Runs a demo panel's GUI code through simulated frames and checks which stored values survive on
 * which page. The fixture makes a glow effect and a panel that points at it; Frame then sends the
 * panel a layout pass and a repaint pass, optionally with one button pressed. The Disturb helpers
 * move values away from their defaults and the matching Expect helpers check that a frame has put
 * them back, so a page's resets show up as a disturb, frame, expect sequence. The last test needs
 * no fixture, as it calls the panel's static colour and index helpers directly.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/CanvasEditorTestSupport.h"
#include "Game/Shared/Effects/EffectDemoPanel.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::EventType;
using game::gameplay::EffectDemoPanel;
using game::gameplay::GlowEffect;

namespace
{
// The panel inside the stand-in GUI pass the canvas editor's tests use: a
// layout event then the event itself; a button named in pressButton reports
// a click.
class EffectDemoPanelTest : public CanvasEditorTest
{
protected:
    void SetUp() override
    {
        CanvasEditorTest::SetUp();
        glow = static_cast<GlowEffect*>(MakeSceneObject(GlowEffect::s_Class));
        glow->Construct();
        panel = static_cast<EffectDemoPanel*>(MakeSceneObject(EffectDemoPanel::s_Class));
        panel->Construct();
        // The panel works on this effect directly, so the tests can read the outcome of a button
        // press from glow itself.
        panel->glow = glow;
    }

    void TearDown() override
    {
        GetTestHandlerLog().pressButton.clear();
        CanvasEditorTest::TearDown();
    }

    // One frame of the panel with the button of that text clicked (none
    // when empty).
    void Frame(const char* pressed = "")
    {
        GetTestHandlerLog().pressButton = pressed;
        // The order matters: the repaint pass places its controls from the rectangles worked out
        // in the layout pass before it.
        for (const EventType pass : {EventType::Layout, EventType::Repaint})
        {
            SetEvent(pass);
            Device().clips.clear();
            // Control numbering restarts for both passes, so a control gets the same ID in repaint
            // as it had in layout.
            Device().nextControlID = 0;
            System::Exception* const raised = RaisedManagedException(
                [&]
                {
                    // Both passes use the same window ID, 777, because the layout cache is looked
                    // up by it; with another ID, repaint would not find the entries built during
                    // layout.
                    DerozEngine::GUILayoutUtility::Begin(777);
                    panel->OnGUI();
                    if (pass == EventType::Layout)
                        DerozEngine::GUILayoutUtility::Layout();
                });
            if (raised != nullptr)
                ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        }
        GetTestHandlerLog().pressButton.clear();
    }

    // Gives the page-1 fields values that all differ from those in ExpectPageOneReset, so a field
    // that a page fails to restore is caught. A new field needs a line in both helpers.
    void DisturbPageOne()
    {
        panel->colourIndexMain = 3;
        panel->colourIndexItem = 4;
        panel->floatA = 5.5f;
        panel->floatB = 2.0f;
        panel->floatC = 9.0f;
        panel->showAlternate = 1;
        panel->shaderIndex = 2;
        panel->colourIndexShader = 1;
    }

    // The counterpart of ExpectGlowReset, again with no value equal to its default. The colour
    // index lives in the panel, not in the effect.
    void DisturbGlow()
    {
        glow->SetIterations(2);
        glow->set_FullScreen(true);
        glow->set_Downsample(6);
        glow->set_Strength(0.1f);
        glow->set_BlurSpread(0.9f);
        panel->glowColourIndex = 4;
    }

    void ExpectPageOneReset() const
    {
        EXPECT_EQ(panel->colourIndexMain, 0);
        EXPECT_EQ(panel->colourIndexItem, 0);
        EXPECT_FLOAT_EQ(panel->floatA, 3.0f);
        EXPECT_FLOAT_EQ(panel->floatB, 1.0f);
        EXPECT_FLOAT_EQ(panel->floatC, 1.0f);
        EXPECT_EQ(panel->showAlternate, 0);
        EXPECT_EQ(panel->shaderIndex, 0);
        EXPECT_EQ(panel->colourIndexShader, 0);
    }

    void ExpectGlowReset() const
    {
        EXPECT_EQ(glow->get_Iterations(), 7);
        EXPECT_FALSE(glow->get_FullScreen());
        EXPECT_EQ(glow->get_Downsample(), 3);
        EXPECT_FLOAT_EQ(glow->get_Strength(), 0.6f);
        EXPECT_FLOAT_EQ(glow->get_BlurSpread(), 0.25f);
        EXPECT_EQ(panel->glowColourIndex, 0);
    }

    GlowEffect* glow = nullptr;
    EffectDemoPanel* panel = nullptr;
};

// The page-1 values are restored on pages 0 and 2 and the glow on pages 1 and 2, so page 1 is
// where the panel's own values can be changed and page 0 is where the glow can.
TEST_F(EffectDemoPanelTest, ThePageButtonCyclesThroughThreePagesAndEachPageRestoresItsValues)
{
    // Has to come before the first Frame: drawing page 0 would turn this 2 into 0 and the 0.75
    // below into 1.
    EXPECT_EQ(panel->colourIndexItem, 2) << "the constructor's value, before any page resets it";
    EXPECT_FLOAT_EQ(panel->floatB, 0.75f);
    ASSERT_EQ(panel->shaders->Length(), 3);
    ASSERT_EQ(panel->pageTwoObjects->Length(), 10);

    // Page 0 resets the page-1 values and the page-2 texture.
    DisturbPageOne();
    panel->textureIndex2 = 1;
    Frame();
    EXPECT_EQ(panel->page, 0);
    ExpectPageOneReset();
    EXPECT_EQ(panel->textureIndex2, 0);

    // Page 1 keeps its values and resets the glow.
    Frame(EffectDemoPanel::kPageButtonText);
    EXPECT_EQ(panel->page, 1);
    DisturbPageOne();
    DisturbGlow();
    Frame();
    EXPECT_EQ(panel->shaderIndex, 2);
    EXPECT_FLOAT_EQ(panel->floatB, 2.0f);
    ExpectGlowReset();

    // Page 2 resets both.
    DisturbPageOne();
    DisturbGlow();
    // The reset belongs to the page arrived at: the frame that moves from page 1 to page 2 already
    // restores both sets.
    Frame(EffectDemoPanel::kPageButtonText);
    EXPECT_EQ(panel->page, 2);
    ExpectPageOneReset();
    ExpectGlowReset();

    // A third press wraps the page from 2 back to 0.
    Frame(EffectDemoPanel::kPageButtonText);
    EXPECT_EQ(panel->page, 0);
}

// Stays on page 0 for the glow checks, since the other two pages would restore the effect's
// settings in the same frame.
TEST_F(EffectDemoPanelTest, TheGlowPageTunesTheEffectAndThePageTwoTextureCyclesBothWays)
{
    // Glow colours cycle with their alpha at 0; the full-screen switch flips.
    Frame("Glow: White");
    // The button's text names the current colour, so pressing "Glow: White" moves the index from 0
    // to 1 and the next press has to ask for "Glow: Red".
    EXPECT_EQ(panel->glowColourIndex, 1);
    EXPECT_EQ(glow->get_GlowColour().r, 1.0f);
    EXPECT_EQ(glow->get_GlowColour().g, 0.0f);
    EXPECT_EQ(glow->get_GlowColour().a, 0.0f);
    Frame("Blur the screen");
    EXPECT_TRUE(glow->get_FullScreen());
    // The colour button is not drawn in full-screen mode.
    Frame("Glow: Red");
    EXPECT_EQ(panel->glowColourIndex, 1);

    // The page-2 switch goes back to the first texture on its second press.
    Frame(EffectDemoPanel::kPageButtonText);
    // Two presses lead from page 0 through page 1 to page 2.
    Frame(EffectDemoPanel::kPageButtonText);
    ASSERT_EQ(panel->page, 2);
    Frame("Switch texture");
    EXPECT_EQ(panel->textureIndex2, 1);
    Frame("Switch texture");
    EXPECT_EQ(panel->textureIndex2, 0);
}

TEST(EffectDemoPanelColours, FiveColoursByIndexAndIndicesWrapToZero)
{
    const DerozEngine::Color yellow = EffectDemoPanel::ColourAt(3);
    // The yellow is made of 8-bit steps: 235 / 255 is 0.92156863 and 4 / 255 is 0.015686275.
    EXPECT_FLOAT_EQ(yellow.g, 0.92156863f);
    EXPECT_FLOAT_EQ(yellow.b, 0.015686275f);
    EXPECT_EQ(EffectDemoPanel::ColourAt(2).r, 0.0f);
    EXPECT_EQ(EffectDemoPanel::Next(4, 5), 0);
    EXPECT_EQ(EffectDemoPanel::Next(1, 3), 2);
    // A plain (-3 + 1) % 3 is -2 in C++, which could not index an array, so negative results need
    // handling of their own.
    EXPECT_EQ(EffectDemoPanel::Next(-3, 3), 0) << "a stored index out of range starts over";
}
} // namespace
