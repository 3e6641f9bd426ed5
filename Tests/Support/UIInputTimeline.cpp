/*
 * Plays scripted touches and timed mouse, wheel, key and joystick entries into the engine's input,
 * on a clock that moves one display frame per BeginFrame. Install comes first: it points the
 * global touch hooks and the time manager at this object through gInstalled, and Uninstall
 * detaches them. Each frame is then a BeginFrame, the code that reads the input, and an EndFrame.
 */
#include "Tests/Support/UIInputTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/Sensors.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyCodes.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
UIInputTimeline* gInstalled = nullptr;

int64_t ToMilliseconds(const double time)
{
    // Rounds to nearest, so a product just under a whole millisecond is not cut to the one before:
    // 0.0166 s gives 17.
    return std::llround(time * 1000.0);
}

// The engine view's four callbacks, as the shell installs them.
void DeliverToEngineView(const UITouchPhase phase, const UITouchSet& touches, const UIEvent& event)
{
    switch (phase)
    {
    case UITouchPhaseBegan:
        TouchesBegan(touches, event);
        break;
    case UITouchPhaseEnded:
        TouchesEnded(touches, event);
        break;
    case UITouchPhaseCancelled:
        TouchesCancelled(touches, event);
        break;
    default:
        TouchesMoved(touches, event);
        break;
    }
}

// The time manager takes a plain function, so the clock finds its timeline through gInstalled.
double TimelineClock()
{
    return gInstalled != nullptr ? gInstalled->Now() : 0.0;
}
} // namespace

UIInputTimeline::UIInputTimeline() : m_ScriptParsed(false), m_NextEntry(0), m_Tick(-1), m_View(nullptr)
{
}

UIInputTimeline::~UIInputTimeline()
{
    Uninstall();
}

UIInputTimeline& UIInputTimeline::Touch(const double time, const int finger, const TouchPhase phase, const double x,
                                        const double y, const int taps)
{
    char line[160];
    // Seventeen significant digits carry a double through text and back unchanged.
    std::snprintf(line, sizeof(line), "%lld touch %d %s %.17g %.17g %d\n", static_cast<long long>(ToMilliseconds(time)),
                  finger, GetTouchPhaseName(phase), x, y, taps);
    m_EventsText += line;
    return *this;
}

bool UIInputTimeline::AddEventsText(const std::string& text)
{
    // Drops the lines already parsed, so the next parse takes in just the new ones.
    if (m_ScriptParsed)
    {
        // Running already: the new lines are read before the next frame.
        m_ScriptParsed = false;
        m_EventsText.clear();
    }
    m_EventsText += text;
    if (!m_EventsText.empty() && m_EventsText.back() != '\n')
        m_EventsText += '\n';
    // A throwaway script checks all the text gathered so far, earlier lines included, and leaves
    // m_Script as it is.
    EventScript check;
    return check.Parse(m_EventsText.c_str(), "timeline");
}

UIInputTimeline& UIInputTimeline::Add(const double time, const Kind kind, const int code, const float x, const float y)
{
    const Entry entry{ToMilliseconds(time), kind, code, x, y};
    // Entries of one time keep the order they were added in.
    const auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry,
                                     [](const Entry& a, const Entry& b) { return a.milliseconds < b.milliseconds; });
    m_Entries.insert(at, entry);
    return *this;
}

UIInputTimeline& UIInputTimeline::MouseButton(const double time, const int button, const bool down)
{
    // The pressed state travels in x as 1 or 0, and DeliverDueEntries reads it back as x != 0.
    return Add(time, kMouseButton, button, down ? 1.0f : 0.0f, 0.0f);
}

UIInputTimeline& UIInputTimeline::MousePosition(const double time, const float x, const float y)
{
    return Add(time, kMousePosition, 0, x, y);
}

UIInputTimeline& UIInputTimeline::Wheel(const double time, const float x, const float y)
{
    return Add(time, kWheel, 0, x, y);
}

UIInputTimeline& UIInputTimeline::Key(const double time, const int keyCode, const bool down)
{
    return Add(time, kKey, keyCode, down ? 1.0f : 0.0f, 0.0f);
}

UIInputTimeline& UIInputTimeline::JoystickAxis(const double time, const int axis, const float value)
{
    return Add(time, kJoystickAxis, axis, value, 0.0f);
}

void UIInputTimeline::Install()
{
    gInstalled = this;
    SetScreenSizeFromSurface(kViewWidth, kViewHeight);
    ResetTouchInput();
    m_View = NewWithLabel<UIView>(
        MemoryLabel::Default, CGRect{{0.0, 0.0}, {static_cast<double>(kViewWidth), static_cast<double>(kViewHeight)}});
    SetTouchTargetView(m_View);
    SetTouchEngineView(m_View);
    SetTouchEventHandler(&DeliverToEngineView);
    SetTouchPublicationHook(&TouchMouseEmulation);

    // Any clock read during the reset gives 0, even if an earlier run left a higher tick.
    m_Tick = 0;
    TimeManager& time = GetTimeManager();
    time.SetClock(&TimelineClock);
    time.ResetTime(true);
    // BeginFrame increments before it delivers, so the first call plays frame 0.
    m_Tick = -1;
}

void UIInputTimeline::Uninstall()
{
    // Leaves the globals alone when another timeline has taken them over, and makes a repeated
    // call, such as the destructor's, do nothing.
    if (gInstalled != this)
        return;
    PlatformTouches::Reset();
    SetTouchPublicationHook(nullptr);
    SetTouchEventHandler(nullptr);
    SetTouchEngineView(nullptr);
    SetTouchTargetView(nullptr);
    ClearTouchSlots();
    if (TimeManager* const time = GetTimeManagerPtr())
        time->SetClock(nullptr);
    // Destroyed after both touch view pointers are cleared, so neither is left dangling.
    UIView::Destroy(m_View);
    m_View = nullptr;
    ResetScreenStateIPhone();
    gInstalled = nullptr;
}

double UIInputTimeline::Now() const
{
    return m_Tick < 0 ? 0.0 : static_cast<double>(m_Tick) / kDisplayRefreshRate;
}

void UIInputTimeline::DeliverDueEntries()
{
    InputManager& input = GetInputManager();
    // Entries are sorted by time, so the first one not yet due ends the loop. With 60 frames a
    // second, an entry at 20 ms gives 1200, more than tick 1's 1000, and waits for tick 2.
    while (m_NextEntry < m_Entries.size())
    {
        const Entry& entry = m_Entries[m_NextEntry];
        // The events file's rule: frame n falls at n * 1000 / 60 ms.
        if (entry.milliseconds * kDisplayRefreshRate > m_Tick * 1000)
            return;
        ++m_NextEntry;
        switch (entry.kind)
        {
        case kMouseButton:
            // Mouse buttons share the key state call, offset by kMouseButtonKeyCode.
            input.SetKeyState(kMouseButtonKeyCode + entry.code, entry.x != 0.0f);
            break;
        case kMousePosition:
            input.SetMousePosition(Vector2f(entry.x, entry.y));
            break;
        case kWheel:
            input.SetScrollDelta(Vector2f(entry.x, entry.y));
            break;
        case kKey:
            input.SetKeyState(entry.code, entry.x != 0.0f);
            break;
        case kJoystickAxis:
            input.SetJoystickAxis(0, entry.code, entry.x);
            break;
        }
    }
}

void UIInputTimeline::BeginFrame()
{
    // Parsing waits for a frame, so touches and text added beforehand are read together.
    if (!m_ScriptParsed)
    {
        m_ScriptParsed = true;
        m_Script.Parse(m_EventsText.c_str(), "timeline");
    }
    // The tick moves first, so script, entries and clock agree on the frame. Touches are published
    // once the script has delivered its events, and input is processed last.
    ++m_Tick;
    m_Script.DeliverDueEvents(m_Tick);
    DeliverDueEntries();
    PublishTouchesForFrame();
    GetTimeManager().Update();
    GetInputManager().ProcessInput();
}

void UIInputTimeline::EndFrame()
{
    // Call this after the frame's code has read its input and before the next BeginFrame delivers
    // more.
    GetInputManager().ResetFrameInput();
}
