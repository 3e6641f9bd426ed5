#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Support/LogCapture.h"
#include "Tests/Support/InternalCallStandIn.h"

// The eight display states for one test, torn down after it.
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override { CreateGUIStates(); }
    void TearDown() override { DestroyGUIStates(); }

    static DisplayGUIState& State(const int display = 0) { return *GetGUIState(display); }
    static InputEvent& Current(const int display = 0) { return State(display).GetCurrentEvent(); }

    static int Count(const LogCapture& log, const std::string& text)
    {
        int count = 0;
        for (const LogCapture::Entry& entry : log.Entries())
        {
            for (size_t at = entry.text.find(text); at != std::string::npos; at = entry.text.find(text, at + 1))
                ++count;
        }
        return count;
    }
};

// A GUI shutdown of an earlier test freed the records of the styles the
// managed statics keep (the empty style, the space style, the layout trees'
// styles): let them be made again.
inline void ForgetGUIStylesOfEarlierTests()
{
    DerozEngine::GUIStyle::s_None = nullptr;
    DerozEngine::GUILayoutUtility::s_SpaceStyle = nullptr;
    DerozEngine::GUILayoutUtility::current = nullptr;
}

// A 640 x 480 screen for the layout run, in place of the screen manager's
// answer; before the first call of the screen's externs in the process.
inline void StandInLayoutTestScreen()
{
    static const bool registered = []
    {
        StandInInternalCall(
            "DerozEngine.Screen::get_width()", +[]() -> int32_t { return 640; });
        StandInInternalCall(
            "DerozEngine.Screen::get_height()", +[]() -> int32_t { return 480; });
        return true;
    }();
    (void)registered;
}
