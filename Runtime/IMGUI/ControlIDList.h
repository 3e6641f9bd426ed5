#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// One identifier handed out to a control: the hint it asked with, the
// identifier and whether it takes keyboard focus.
struct ControlIDEntry
{
    int32_t hint;
    int32_t identifier;
    uint8_t focusable;
};

// The identifiers of one behaviour's OnGUI calls, in call order, kept across
// events so that the same sequence of requests gets the same identifiers, and
// the Tab bookkeeping of the current key-down event. A plain record that the
// behaviour owns; the GUI state fills it.
struct ControlIDList
{
    enum TabState : int32_t
    {
        kBeforeFocused = 1,
        kJustAfterFocused = 2,
        kAfterSuccessor = 3,
    };

    int32_t tabState = kBeforeFocused;
    int32_t firstFocusable = -1;
    int32_t lastFocusable = -1;
    int32_t previousFocusable = -1;
    int32_t nextFocusable = -1;
    uint8_t hasKeyboardControl = 0;
    dynamic_array<ControlIDEntry> entries{MemoryLabel::EditorGui};
    int32_t cursor = 0;

    // At the begin of every OnGUI call: the entries stay.
    void Reset()
    {
        tabState = kBeforeFocused;
        firstFocusable = -1;
        lastFocusable = -1;
        previousFocusable = -1;
        nextFocusable = -1;
        hasKeyboardControl = 0;
        cursor = 0;
    }
};
