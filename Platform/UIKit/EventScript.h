#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/LocalNotification.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// The platform events of a headless run, read from an events file: one
// event a line, "<ms> <event>" (milliseconds since launch) or
// "#<tick> <event>" (display tick), the event one of "activate", "resign",
// "background", "foreground", "memory-warning", "terminate", or an input
// event:
//   touch <finger> <phase> <x> <y> [taps] [force]
//       phase began, moved, stationary, ended or cancelled; x and y in the
//       engine view's points, origin top left; finger names a platform touch
//   accel <x> <y> <z>          an accelerometer sample in g
//   heading <degrees>          a compass heading
//   controller <n> button|axis <name> <value>
//       controller n (1 the first) of the game-controller fake
//   text "<utf-8>"             typed on the on-screen keyboard; a backslash
//                              escapes a quote, a backslash, n or t
//   key-return, key-cancel     its Return key, its toolbar's Cancel
//   key <KeyCode> [char] [mods]
//       a hardware key pressed and released: the key code by name
//       ("LeftArrow", "A", "F5") or number, the typed character as a
//       UTF-16 number or one non-digit character, the modifier bits (1
//       shift, 2 control, 4 alt, 8 command, 32 caps lock, 64 function key)
//   screen-connect <w> <h>     an external screen of w x h pixels connects
//   screen-disconnect <n>      the screen at index n (1 and above) goes
//   screenshot <name>          the first frame presented after the event is
//                              written as PNG file <name> (".png" added when
//                              missing); the name is a plain file name of
//                              letters, digits, '-', '_' and '.', not starting
//                              with '.'; the run's screenshot handler decides
//                              the folder
//   remote-notification <json> a remote notification arrives with this
//                              payload (a JSON object)
//   local-notification <json>  a local notification arrives: a JSON object of
//                              "alertBody", "alertAction", "alertLaunchImage",
//                              "soundName" (strings), "hasAction" (bool),
//                              "applicationIconBadgeNumber" (int), "userInfo"
//                              (object); other members are not allowed
// One line may give the random seed the run plays from, without a time:
//   random-seed <n>            n from 0 to 4294967295; the player seeds the
//                              engine's random numbers with it before the
//                              first scene, so a replay draws what the
//                              recorded run drew
// Blank lines and lines starting with "//" are skipped. Each event is
// delivered before the first display tick at or after its time, in file
// order: an event waits for those before it; input events carry that tick's
// time as their timestamp.
class EventScript : public PlatformEventSource
{
public:
    enum Kind : int32_t
    {
        kPlatformEvent,
        kTouch,
        kAccel,
        kHeading,
        kControllerButton,
        kControllerAxis,
        kText,
        kKeyReturn,
        kKeyCancel,
        kHardwareKey,
        kScreenConnect,
        kScreenDisconnect,
        kScreenshot,
        kLocalNotification,
        kRemoteNotification,
    };

    struct Entry
    {
        // Display tick, or milliseconds when byTime is set.
        int64_t when;
        bool byTime;
        Kind kind;
        PlatformEvent event;
        // Touch: finger, phase, tap count; controller: its number; screens:
        // the width (finger) and height (taps), or the index (finger);
        // hardware key: key code (finger), character (taps), modifiers (phase).
        int32_t finger;
        int32_t phase;
        int32_t taps;
        // Touch: x, y, force; accel: x, y, z; heading and controller: the value.
        double values[3];
        // Controller element name.
        char element[16];
        // Text, screenshot name and notification JSON: its bytes in the script's text store.
        uint32_t textOffset;
        uint32_t textLength;
    };

    EventScript()
        : m_Entries(MemoryLabel::Input), m_Texts(MemoryLabel::Input), m_Next(0), m_Screenshots(nullptr),
          m_HasRandomSeed(false), m_RandomSeed(0)
    {
    }

    // Takes the screenshot lines' names as they fall due; without one they
    // are skipped with a warning.
    using ScreenshotHandler = void (*)(std::string_view name);
    void SetScreenshotHandler(ScreenshotHandler handler) { m_Screenshots = handler; }

    // False, with the file and line of the first bad line logged, when the
    // file cannot be read or a line is not an event; nothing is kept then.
    bool LoadFile(const char* path);
    // Parses a whole text (path names the source in messages); a line
    // holding a NUL byte is a bad line.
    bool Parse(std::string_view text, const char* path);

    void DeliverDueEvents(int64_t nextTick) override;

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }
    size_t GetDeliveredCount() const { return m_Next; }
    // The random-seed line's value, when the file has one.
    bool HasRandomSeed() const { return m_HasRandomSeed; }
    uint32_t GetRandomSeed() const { return m_RandomSeed; }
    // The text of a text entry, the name of a screenshot entry.
    std::string_view GetText(const Entry& entry) const
    {
        return std::string_view(m_Texts.data() + entry.textOffset, entry.textLength);
    }

private:
    dynamic_array<Entry> m_Entries;
    dynamic_array<char> m_Texts;
    size_t m_Next;
    ScreenshotHandler m_Screenshots;
    bool m_HasRandomSeed;
    uint32_t m_RandomSeed;
};

// The name of an event in events files.
const char* GetPlatformEventName(PlatformEvent event);
// The name of a touch phase in events files ("began" ... "cancelled").
const char* GetTouchPhaseName(int phase);

// A local-notification line's JSON object as the record; false when a
// member is unknown or of the wrong type.
bool LocalNotificationFromJSON(std::string_view text, UILocalNotification& notification);

// Hands one input entry to the platform fakes (touches to the application's
// touch target, samples to the motion sensors, headings to the location
// service, values to the game controllers, keys to the on-screen keyboard,
// screens to the screen list),
// at the media time given. Text entries go through EventScript, which holds
// their text.
void DeliverInputEntry(const EventScript::Entry& entry, double time);

// Writes the input events a window delivered as an events file ("#<tick>"
// lines) that a headless run replays. Open with -record-events <file>.
class EventRecorder
{
public:
    EventRecorder() : m_File(nullptr) {}
    ~EventRecorder() { Close(); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    // False, with the reason logged, when the file cannot be written.
    bool Open(const char* path);
    void Close();
    // A "random-seed" line: the seed the recorded run plays from.
    void RecordRandomSeed(uint32_t seed);
    bool IsOpen() const { return m_File != nullptr; }
    void RecordTouch(int64_t tick, int finger, int phase, double x, double y, int taps, double force);
    void RecordController(int64_t tick, int number, bool axis, const char* element, double value);
    void RecordText(int64_t tick, std::string_view utf8);
    // "key-return" or "key-cancel".
    void RecordKey(int64_t tick, const char* key);
    // A "key" line: a hardware key pressed (and released when replayed).
    void RecordHardwareKey(int64_t tick, int keyCode, int character, int modifiers);

private:
    FILE* m_File;
};
