// The full-window web view and its Close button over the key window, and the
// log of platform exceptions nobody caught.

#include <gtest/gtest.h>

#include "Classes/UI/WebViewController.h"
#include "Classes/UncaughtExceptionHandler.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Exception.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
void ExpectFrame(const UIView& view, const double x, const double y, const double width, const double height)
{
    EXPECT_EQ(view.frame().origin.x, x);
    EXPECT_EQ(view.frame().origin.y, y);
    EXPECT_EQ(view.frame().size.width, width);
    EXPECT_EQ(view.frame().size.height, height);
}

// Outlives the single test, so SetUp empties it before registering the recorder.
dynamic_array<bool> gPauseChanges;

void RecordPauseChange(const bool paused)
{
    gPauseChanges.push_back(paused);
}

// Build settings exist so that the engine's pause state can change.
class WebViewControllerTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        ASSERT_TRUE(SetManagerInContext(kBuildSettings, Create<BuildSettings>()));
        m_Window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {320.0, 480.0}});
        // The controller puts its views into the key window, so there has to be one before a page
        // is loaded.
        m_Window->makeKeyAndVisible();
        gPauseChanges.clear();
        EngineCallbackRegistry::Get().pauseChanged.Register(RecordPauseChange);
    }

    void TearDown() override
    {
        // Unregistered first, so that the reset to running below is not recorded. The pause state
        // is global and must not leak into the next test.
        EngineCallbackRegistry::Get().pauseChanged.Unregister(RecordPauseChange);
        SetPlayerPause(kPlayerRunning, false);
        UIView::Destroy(m_Window);
        UIApplication::Reset();
        SettingsManagerTest::TearDown();
    }

    UIWindow* m_Window = nullptr;
};

TEST_F(WebViewControllerTests, LoadShowsThePageAndCloseResumesTheEngineEvenWhenPausedElsewhere)
{
    WebViewController controller;
    // The 480 points of height split into 16 left free at the top, 432 for the page and 32 for the
    // button, which therefore starts at 448.
    ExpectFrame(*controller.webView(), 0.0, 16.0, 320.0, 432.0);
    ExpectFrame(*controller.closeButton(), 0.0, 448.0, 320.0, 32.0);
    EXPECT_EQ(controller.closeButton()->title(), "Close");
    EXPECT_EQ(controller.closeButton()->buttonType(), UIButtonTypeSystem);
    EXPECT_EQ(controller.closeButton()->actionControlEvents(), UIControlEventTouchUpInside);
    // The views exist as soon as the controller does, but join the window only on load.
    EXPECT_EQ(controller.webView()->superview(), nullptr);

    // Paused by the application's life cycle, not by the web view.
    SetPlayerPause(kPlayerPaused, true);
    // Hidden beforehand so that both changes can be seen: load shows the status bar and Close
    // hides it again.
    UIApplication::setStatusBarHidden(true);
    // The second round shows that one controller can be loaded again after its views were removed.
    for (int round = 0; round < 2; ++round)
    {
        controller.load("https://example.invalid/page");
        EXPECT_EQ(controller.webView()->superview(), m_Window);
        EXPECT_EQ(controller.closeButton()->superview(), m_Window);
        EXPECT_FALSE(UIApplication::isStatusBarHidden());
        EXPECT_EQ(controller.webView()->requestURL(), "https://example.invalid/page");

        // Stands for a tap on the button and runs the registered action at once.
        controller.closeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        EXPECT_EQ(controller.webView()->superview(), nullptr);
        EXPECT_EQ(controller.closeButton()->superview(), nullptr);
        EXPECT_TRUE(UIApplication::isStatusBarHidden());
        EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    }
    // The pause, then one resume: the second Close finds the engine running.
    ASSERT_EQ(gPauseChanges.size(), 2u);
    // Loading adds no entry of its own, since the engine was already paused in the first round and
    // stays running in the second.
    EXPECT_TRUE(gPauseChanges[0]);
    EXPECT_FALSE(gPauseChanges[1]);
    EXPECT_TRUE(m_Window->subviews().empty());
}

TEST_F(WebViewControllerTests, AFailedLoadShowsTheErrorPageWithTheDescriptionEscaped)
{
    WebViewController controller;
    controller.load("https://example.invalid/");
    controller.webView()->didStartLoad();
    controller.webView()->didFailLoad("no <b>host</b> & 'none'");
    // The description is put into HTML, so its markup must arrive as text: < becomes &lt;, &
    // becomes &amp; and the single quote becomes &#39;.
    EXPECT_EQ(controller.webView()->html(), "<html><center><font size=+5 color='red'>An error occurred:<br>"
                                            "no &lt;b&gt;host&lt;/b&gt; &amp; &#39;none&#39;</font></center></html>");
    EXPECT_EQ(controller.webView()->baseURL(), "");
    // The error page counts as a load too: one for the request, one for the page that replaces it.
    EXPECT_EQ(controller.webView()->loadCount(), 2);
}

TEST(WebViewControllerLifetimeTests, ReleasingTheControllerTakesItsViewsOutOfTheWindow)
{
    UIWindow* const window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {320.0, 480.0}});
    window->makeKeyAndVisible();
    {
        // The inner scope destroys the controller while the window is still alive, without Close
        // ever being pressed. Its destructor alone has to detach both views.
        WebViewController controller;
        controller.load("https://example.invalid/");
        EXPECT_EQ(window->subviews().size(), 2u);
    }
    EXPECT_TRUE(window->subviews().empty());
    UIView::Destroy(window);
    // Destroying the window must also clear the application's pointer to it, or later code would
    // reach a dead key window.
    EXPECT_EQ(UIApplication::keyWindow(), nullptr);
    UIApplication::Reset();
}

// The handler is a plain function pointer and cannot capture anything, so what it saw is kept in
// globals.
int gPreviousHandlerCalls = 0;
std::string gPreviousHandlerReason;

void PreviousHandler(const NSException& exception)
{
    ++gPreviousHandlerCalls;
    gPreviousHandlerReason = exception.reason;
}

NSException MakeException()
{
    NSException exception;
    exception.name = "NSRangeException";
    exception.reason = "index 3 beyond bounds";
    exception.callStackSymbols.push_back("0 Player frame0");
    exception.callStackSymbols.push_back("1 Player frame1");
    return exception;
}

TEST(UncaughtExceptionTests, ALoggedExceptionReachesThePreviousHandlerOnce)
{
    // The order matters: installing takes the handler set at that moment as the one to pass
    // exceptions on to.
    NSSetUncaughtExceptionHandler(PreviousHandler);
    InstallUncaughtExceptionHandler();
    ASSERT_EQ(NSGetUncaughtExceptionHandler(), &LogUncaughtException);
    gPreviousHandlerCalls = 0;

    testing::internal::CaptureStderr();
    // Calling the handler directly, instead of raising the exception, lets the process survive to
    // check the log.
    NSGetUncaughtExceptionHandler()(MakeException());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "Uncaught exception: NSRangeException: index 3 beyond bounds\n0 Player frame0\n1 Player frame1\n");
    EXPECT_EQ(gPreviousHandlerCalls, 1);
    EXPECT_EQ(gPreviousHandlerReason, "index 3 beyond bounds");

    // Installing again over a null handler drops PreviousHandler from the chain, so later
    // exceptions no longer reach it.
    NSSetUncaughtExceptionHandler(nullptr);
    InstallUncaughtExceptionHandler();
}

TEST(UncaughtExceptionDeathTest, WithoutAPreviousHandlerTheExceptionIsOnlyLoggedAndEndsTheProcess)
{
    // The statements run in a child process, so the handlers set there do not change this one. The
    // text is a pattern searched for in the child's stderr, so the log may go on after it, as it
    // does with the second stack frame.
    EXPECT_DEATH(
        {
            NSSetUncaughtExceptionHandler(nullptr);
            InstallUncaughtExceptionHandler();
            RaiseUncaughtException(MakeException());
        },
        "Uncaught exception: NSRangeException: index 3 beyond bounds\n0 Player frame0");
}
} // namespace
