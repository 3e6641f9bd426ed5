/*
 * Checks that the GUI functions named in a table are declared with the expected signatures and
 * defined somewhere in the link. Naming an overload makes the compiler match its signature, and
 * taking its address makes the linker find its body, so a missing one stops the build before a
 * test can run. The table is filled at start-up with one flag per entry, and the test then reports
 * the flags by name. No GUI function is called.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"

namespace
{
using namespace DerozEngine;

// Looks for a non-zero byte in the pointer itself, so one template serves plain function pointers
// and pointers to members, which can differ in size.
template <class T>
bool GuiLinked(const T member)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &member, sizeof(T));
    for (const unsigned char byte : bytes)
    {
        if (byte != 0)
            return true;
    }
    return false;
}

// An immediate-mode GUI member the game calls, by its overload: the program
// compiles and links only when each is declared and defined by the GUI.
struct GuiMember
{
    const char* member;
    bool linked;
};

// An overloaded name needs the static_cast, since its address alone does not settle T.
// GUIStyle::Construct is listed twice this way, once taking a style and once taking nothing.
const GuiMember kGuiMembers[] = {
    {"GUI::get_skin", GuiLinked(&GUI::get_skin)},
    {"GUI::set_skin", GuiLinked(&GUI::set_skin)},
    {"GUI::set_matrix", GuiLinked(&GUI::set_matrix)},
    {"GUI::Button(Rect,String,GUIStyle)",
     GuiLinked(static_cast<bool (*)(Rect, System::String*, GUIStyle*)>(&GUI::Button))},
    {"GUI::Label(Rect,String,GUIStyle)",
     GuiLinked(static_cast<void (*)(Rect, System::String*, GUIStyle*)>(&GUI::Label))},
    {"GUI::HorizontalSlider(Rect,Single,Single,Single)",
     GuiLinked(static_cast<float (*)(Rect, float, float, float)>(&GUI::HorizontalSlider))},
    {"GUISkin::get_button", GuiLinked(&GUISkin::get_button)},
    {"GUISkin::get_horizontalSlider", GuiLinked(&GUISkin::get_horizontalSlider)},
    {"GUISkin::get_box", GuiLinked(&GUISkin::get_box)},
    {"GUIStyle::.ctor(GUIStyle)", GuiLinked(static_cast<void (GUIStyle::*)(GUIStyle*)>(&GUIStyle::Construct))},
    {"GUIStyle::.ctor()", GuiLinked(static_cast<void (GUIStyle::*)()>(&GUIStyle::Construct))},
    {"GUIStyle::set_fontSize", GuiLinked(&GUIStyle::set_fontSize)},
    {"GUIStyle::set_fixedHeight", GuiLinked(&GUIStyle::set_fixedHeight)},
    {"GUIStyle::get_normal", GuiLinked(&GUIStyle::get_normal)},
    {"GUIStyleState::set_textColor", GuiLinked(&GUIStyleState::set_textColor)},
    {"GUILayout::BeginHorizontal(GUILayoutOption[])",
     GuiLinked(static_cast<void (*)(GUILayoutOptions*)>(&GUILayout::BeginHorizontal))},
    {"GUILayout::EndHorizontal", GuiLinked(&GUILayout::EndHorizontal)},
    {"GUILayout::Label(GUIContent,GUILayoutOption[])",
     GuiLinked(static_cast<void (*)(GUIContent*, GUILayoutOptions*)>(&GUILayout::Label))},
    {"GUILayout::Button(Texture,GUILayoutOption[])",
     GuiLinked(static_cast<bool (*)(Texture*, GUILayoutOptions*)>(&GUILayout::Button))},
    {"GUILayout::Button(GUIContent,GUIStyle,GUILayoutOption[])",
     GuiLinked(static_cast<bool (*)(GUIContent*, GUIStyle*, GUILayoutOptions*)>(&GUILayout::Button))},
    {"GUILayout::MaxWidth", GuiLinked(&GUILayout::MaxWidth)},
    {"GUILayout::MaxHeight", GuiLinked(&GUILayout::MaxHeight)},
};

TEST(GuiServiceTableTest, EveryImmediateModeGuiCallOfTheGameLinks)
{
    // EXPECT rather than ASSERT lets the loop go on, so one run lists all failing entries.
    for (const GuiMember& member : kGuiMembers)
        EXPECT_TRUE(member.linked) << member.member;
}
} // namespace
