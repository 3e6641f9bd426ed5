#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Support/LogCapture.h"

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
