/*
 * Turns the text of an events file into an ordered list of timed entries, hands those entries to
 * the simulated platform tick by tick, and writes such files from live input. Parse cuts the text
 * into lines; the line parser reads the time and picks the event's grammar, and the input parser
 * fills the shared entry fields. Text, names and JSON go into one byte store that entries address
 * by offset. DeliverDueEvents walks the list with one cursor and passes plain input on to
 * DeliverInputEntry. The recorder's output has to stay within what the parser accepts, so a change
 * to one side needs the same change on the other.
 */
#include "Platform/UIKit/EventScript.h"

#include "Platform/UIKit/PropertyValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/CoreLocation/LocationManager.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/KeyCodeNames.h"
#include "Platform/UIKit/PropertyValue.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/TextInput.h"
#include "Platform/UIKit/Touch.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/BoundedFileRead.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// Pairs a bare event word with its enum value. The parser searches the table by name and
// GetPlatformEventName by value, so one row serves both directions.
struct PlatformEventNameEntry
{
    const char* name;
    PlatformEvent event;
};

constexpr PlatformEventNameEntry kPlatformEventNames[] = {
    {"activate", PlatformEvent::Activate},
    {"resign", PlatformEvent::Resign},
    {"background", PlatformEvent::Background},
    {"foreground", PlatformEvent::Foreground},
    {"memory-warning", PlatformEvent::MemoryWarning},
    {"terminate", PlatformEvent::Terminate},
};

// The index is the phase number: the parser stores it and delivery casts it to UITouchPhase, so
// the order must match that enum.
constexpr const char* kTouchPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
// Bounds key codes written as numbers: 0 to 569 are accepted, 570 is refused.
constexpr int kHardwareKeyCodeCount = 570;
// Hours of input at a line a frame: a larger file is no events file.
constexpr size_t kMaxEventsFileBytes = 16 * 1024 * 1024;

// Counting '\r' as a blank lets files with CRLF line ends parse, since lines are cut at '\n' and
// the '\r' left behind is trimmed.
bool IsEventScriptBlank(const char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The blank-separated words of [begin, end), at most kMaxWords of at most
// 31 characters; false when there are more or longer ones.
constexpr int kMaxEventWords = 8;
struct EventWords
{
    // The last byte of a word is kept for its terminator, hence the limit of 31 characters.
    char words[kMaxEventWords][32];
    int count;
};

// Copies words into fixed storage without allocating: "touch 0 began 10 20" gives a count of 5. An
// empty or blank range succeeds with a count of 0, so callers have to test the count as well as
// the result.
bool SplitEventWords(const char* begin, const char* const end, EventWords& words)
{
    words.count = 0;
    while (begin < end)
    {
        while (begin < end && IsEventScriptBlank(*begin))
            ++begin;
        // Trailing blanks end here, so they never add an empty word.
        if (begin == end)
            break;
        const char* const wordStart = begin;
        while (begin < end && !IsEventScriptBlank(*begin))
            ++begin;
        const size_t length = static_cast<size_t>(begin - wordStart);
        // Tested before the copy: a ninth word or a word of 32 characters would not fit, and
        // refusing it avoids matching a shortened word by accident.
        if (words.count == kMaxEventWords || length >= sizeof(words.words[0]))
            return false;
        std::memcpy(words.words[words.count], wordStart, length);
        words.words[words.count][length] = '\0';
        ++words.count;
    }
    return true;
}

// A finite number, the whole word.
bool ParseEventNumber(const char* word, double& value)
{
    char* end = nullptr;
    // strtod reports an out-of-range value only through errno and does not clear it on success, so
    // an older error would otherwise refuse a good number.
    errno = 0;
    value = std::strtod(word, &end);
    // Refuses an empty conversion, trailing characters ("12px"), overflow ("1e999") and the
    // spellings "inf" and "nan", which strtod itself accepts.
    return end != word && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Reads through a double, so "3.0" and "1e2" count as integers while "2.5" is refused. Both bounds
// are inclusive, and an int32_t bound is exact in a double, so the cast after the range test
// cannot overflow. The output is left alone on failure.
bool ParseEventInteger(const char* word, const int minimum, const int maximum, int32_t& value)
{
    double number = 0.0;
    if (!ParseEventNumber(word, number) || number != std::floor(number) || number < minimum || number > maximum)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// A key code by name or number.
bool ParseEventKeyCode(const char* word, int32_t& keyCode)
{
    // A leading digit decides for the numeric form; any other word is looked up as a name, where a
    // negative result means it is unknown.
    if (*word >= '0' && *word <= '9')
        return ParseEventInteger(word, 0, kHardwareKeyCodeCount - 1, keyCode);
    keyCode = ParseKeyCodeName(word);
    return keyCode >= 0;
}

// The typed character: a UTF-16 number, or one non-digit ASCII character.
bool ParseEventCharacter(const char* word, int32_t& character)
{
    // A lone digit is taken as a number, not as a character: "a" gives 97, but "7" gives code 7,
    // and typing the digit 7 needs "55". A non-ASCII character is several bytes in UTF-8 and so
    // has to be written as its number.
    if (word[0] != '\0' && word[1] == '\0' && (word[0] < '0' || word[0] > '9') && uint8_t(word[0]) < 0x80)
    {
        character = word[0];
        return true;
    }
    return ParseEventInteger(word, 0, 0xFFFF, character);
}

// Fills the entry for events that carry values. The words start with the event name, the time
// being already removed. Fields are written before the line is known to be good, so an entry is
// usable only when this returns true.
bool ParseInputEvent(const EventWords& words, EventScript::Entry& entry)
{
    const char* const name = words.words[0];
    if (std::strcmp(name, "key") == 0)
    {
        // The key event borrows the touch fields: finger holds the key code, taps the character
        // and phase the modifier bits. The last two default to 0, and each optional word is read
        // only when the count says it is there.
        entry.kind = EventScript::kHardwareKey;
        entry.taps = 0;
        entry.phase = 0;
        return words.count >= 2 && words.count <= 4 && ParseEventKeyCode(words.words[1], entry.finger) &&
               (words.count < 3 || ParseEventCharacter(words.words[2], entry.taps)) &&
               (words.count < 4 || ParseEventInteger(words.words[3], 0, 127, entry.phase));
    }
    if (std::strcmp(name, "touch") == 0)
    {
        if (words.count < 5 || words.count > 7)
            return false;
        entry.kind = EventScript::kTouch;
        // -1 marks a phase word that matches no name; the return expression below refuses it.
        entry.phase = -1;
        for (int phase = 0; phase < 5; ++phase)
        {
            if (std::strcmp(words.words[2], kTouchPhaseNames[phase]) == 0)
                entry.phase = phase;
        }
        // Defaults for the optional words: one tap and no force. "touch 0 began 10 20" therefore
        // parses like "touch 0 began 10 20 1 0".
        entry.taps = 1;
        entry.values[2] = 0.0;
        return ParseEventInteger(words.words[1], 0, 1 << 30, entry.finger) && entry.phase >= 0 &&
               ParseEventNumber(words.words[3], entry.values[0]) && ParseEventNumber(words.words[4], entry.values[1]) &&
               (words.count < 6 || ParseEventInteger(words.words[5], 0, 1 << 20, entry.taps)) &&
               (words.count < 7 || (ParseEventNumber(words.words[6], entry.values[2]) && entry.values[2] >= 0.0));
    }
    if (std::strcmp(name, "accel") == 0)
    {
        entry.kind = EventScript::kAccel;
        return words.count == 4 && ParseEventNumber(words.words[1], entry.values[0]) &&
               ParseEventNumber(words.words[2], entry.values[1]) && ParseEventNumber(words.words[3], entry.values[2]);
    }
    if (std::strcmp(name, "screen-connect") == 0)
    {
        // The width goes into finger and the height into taps, which is how delivery reads them
        // back.
        entry.kind = EventScript::kScreenConnect;
        return words.count == 3 && ParseEventInteger(words.words[1], 1, 16384, entry.finger) &&
               ParseEventInteger(words.words[2], 1, 16384, entry.taps);
    }
    if (std::strcmp(name, "screen-disconnect") == 0)
    {
        entry.kind = EventScript::kScreenDisconnect;
        // Index 0, the main screen, cannot be disconnected, so the range starts at 1.
        return words.count == 2 && ParseEventInteger(words.words[1], 1, PlatformScreens::kMaxScreens - 1, entry.finger);
    }
    if (std::strcmp(name, "heading") == 0)
    {
        entry.kind = EventScript::kHeading;
        return words.count == 2 && ParseEventNumber(words.words[1], entry.values[0]);
    }
    if (std::strcmp(name, "controller") == 0)
    {
        const size_t nameLength = std::strlen(words.words[3]);
        if (words.count != 5 || !ParseEventInteger(words.words[1], 1, 16, entry.finger) ||
            !ParseEventNumber(words.words[4], entry.values[0]) || nameLength >= sizeof(entry.element))
            return false;
        // Copies the terminator too, so a name has at most 15 characters in the 16-byte field.
        std::memcpy(entry.element, words.words[3], nameLength + 1);
        if (std::strcmp(words.words[2], "button") == 0)
        {
            entry.kind = EventScript::kControllerButton;
            return GameControllerFake::IsButtonName(entry.element);
        }
        entry.kind = EventScript::kControllerAxis;
        return std::strcmp(words.words[2], "axis") == 0 && GameControllerFake::IsAxisName(entry.element);
    }
    return false;
}

// Parses one line (without its line break): false when it is not an event.
// Blank and comment lines leave skip set.
// The quoted text of a text event: escapes \" \\ \n \t; nothing may follow the
// closing quote.
bool ParseQuotedEventText(const char* begin, const char* end, EngineString& text)
{
    while (begin < end && IsEventScriptBlank(*begin))
        ++begin;
    if (begin == end || *begin != '"')
        return false;
    ++begin;
    text.clear();
    while (begin < end && *begin != '"')
    {
        // Works byte by byte. UTF-8 sequences pass through unchanged, because their bytes never
        // equal a quote or a backslash.
        char c = *begin++;
        if (c == '\\')
        {
            // A backslash as the last byte of the line has nothing to escape, so the text is
            // refused.
            if (begin == end)
                return false;
            const char escaped = *begin++;
            if (escaped == 'n')
                c = '\n';
            else if (escaped == 't')
                c = '\t';
            else if (escaped == '"' || escaped == '\\')
                c = escaped;
            else
                return false;
        }
        text += c;
    }
    // The line ended before a closing quote. An empty text, "", does not come here and is
    // accepted.
    if (begin == end)
        return false;
    ++begin;
    while (begin < end && IsEventScriptBlank(*begin))
        ++begin;
    return begin == end;
}

// A screenshot's file name: letters, digits, '-', '_' and '.', not starting
// with '.', so that it names a file in the run's screenshot folder.
bool IsScreenshotName(const char* name)
{
    // Refusing a leading dot rules out "." and "..", and the character list below leaves out path
    // separators, so a name cannot lead to another folder.
    if (name[0] == '\0' || name[0] == '.')
        return false;
    for (const char* c = name; *c != '\0'; ++c)
    {
        const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                             *c == '-' || *c == '_' || *c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

// A "random-seed <n>" line (blanks trimmed): true with the seed when it is
// one; refused (ok cleared) when it names the keyword with a bad value.
bool ParseRandomSeedLine(const char* begin, const char* end, uint32_t& seed, bool& ok)
{
    constexpr std::string_view kKeyword = "random-seed";
    ok = true;
    const std::string_view line(begin, static_cast<size_t>(end - begin));
    // The keyword has to end at a blank or at the line's end, so a longer word that merely starts
    // with it is left to the event parser.
    if (line.substr(0, kKeyword.size()) != kKeyword ||
        (line.size() > kKeyword.size() && !IsEventScriptBlank(line[kKeyword.size()])))
        return false;
    EventWords words;
    // Ten digits are enough for 4294967295, and the limit keeps the sum at 9999999999 or less, far
    // inside 64 bits. The range test after the loop then refuses 4294967296 and above.
    ok = SplitEventWords(begin, end, words) && words.count == 2 && std::strlen(words.words[1]) <= 10;
    uint64_t value = 0;
    for (const char* digit = words.words[1]; ok && *digit != '\0'; ++digit)
    {
        ok = *digit >= '0' && *digit <= '9';
        value = value * 10 + static_cast<uint64_t>(*digit - '0');
    }
    ok = ok && value <= UINT32_MAX;
    seed = ok ? static_cast<uint32_t>(value) : 0;
    return true;
}

// Reads the time, then tries the forms that need the raw line before splitting the rest into
// words. Comment and blank lines return true with skip set and leave the entry unfilled. The text
// output is written only for text, screenshot and notification events.
bool ParseEventScriptLine(const char* begin, const char* end, EventScript::Entry& entry, bool& skip, EngineString& text)
{
    while (begin < end && IsEventScriptBlank(*begin))
        ++begin;
    while (end > begin && IsEventScriptBlank(end[-1]))
        --end;
    skip = begin == end || (end - begin >= 2 && begin[0] == '/' && begin[1] == '/');
    if (skip)
        return true;

    // '#' marks a display tick; without it the number is milliseconds. At 60 ticks a second "#120
    // activate" and "2000 activate" fall due at the same tick.
    entry.byTime = *begin != '#';
    if (!entry.byTime)
        ++begin;
    const char* digits = begin;
    int64_t when = 0;
    while (begin < end && *begin >= '0' && *begin <= '9')
    {
        // Beyond about 292 million years of milliseconds: refused.
        if (when > (INT64_MAX - 9) / 10)
            return false;
        when = when * 10 + (*begin - '0');
        ++begin;
    }
    // The time needs at least one digit and a blank after it, so "-5 activate", "16.7 activate"
    // and a time with no event are refused.
    if (begin == digits || begin == end || !IsEventScriptBlank(*begin))
        return false;
    entry.when = when;

    const char* rest = begin;
    while (rest < end && IsEventScriptBlank(*rest))
        ++rest;
    // Taken from the raw line, since quoted text may hold blanks and be longer than the word
    // splitter allows.
    if (end - rest > 4 && std::strncmp(rest, "text", 4) == 0 && IsEventScriptBlank(rest[4]))
    {
        entry.kind = EventScript::kText;
        return ParseQuotedEventText(rest + 4, end, text);
    }

    // JSON also holds blanks and long runs of characters, so both notification forms take the
    // remainder of the line as it stands.
    for (const auto& [keyword, kind] : {std::pair{"remote-notification", EventScript::kRemoteNotification},
                                        std::pair{"local-notification", EventScript::kLocalNotification}})
    {
        const size_t length = std::strlen(keyword);
        if (static_cast<size_t>(end - rest) > length && std::strncmp(rest, keyword, length) == 0 &&
            IsEventScriptBlank(rest[length]))
        {
            entry.kind = kind;
            text.assign(rest + length, static_cast<size_t>(end - rest) - length);
            // The payload is parsed here only to check it; the entry keeps the JSON text. Delivery
            // parses that text again and dereferences the result without a test, so a bad payload
            // must be stopped at this point.
            const PropertyValueRef payload = PropertyValueFromJSON(std::string_view(text.data(), text.size()));
            if (payload == nullptr || payload->kind() != PropertyValue::Kind::Dictionary)
                return false;
            // A scratch record: filling it proves that the members are known and of the right
            // type, and delivery builds the real one.
            UILocalNotification notification;
            return kind == EventScript::kRemoteNotification ||
                   LocalNotificationFromJSON(std::string_view(text.data(), text.size()), notification);
        }
    }

    EventWords words;
    if (!SplitEventWords(begin, end, words) || words.count == 0)
        return false;
    // The name arrives as one word, so it has at most 31 characters.
    if (std::strcmp(words.words[0], "screenshot") == 0)
    {
        entry.kind = EventScript::kScreenshot;
        if (words.count != 2 || !IsScreenshotName(words.words[1]))
            return false;
        text = words.words[1];
        return true;
    }
    // Events without values must stand alone. "activate now" skips this block and is refused by
    // the input parser, which does not know the name.
    if (words.count == 1)
    {
        if (std::strcmp(words.words[0], "key-return") == 0 || std::strcmp(words.words[0], "key-cancel") == 0)
        {
            // Only two words reach this line, and they first differ at index 4: 'r' for return,
            // 'c' for cancel.
            entry.kind = words.words[0][4] == 'r' ? EventScript::kKeyReturn : EventScript::kKeyCancel;
            return true;
        }
        for (const PlatformEventNameEntry& known : kPlatformEventNames)
        {
            if (std::strcmp(known.name, words.words[0]) == 0)
            {
                entry.kind = EventScript::kPlatformEvent;
                entry.event = known.event;
                return true;
            }
        }
    }
    return ParseInputEvent(words, entry);
}
} // namespace

// Searches the parser's own table, so a returned name can be read back. A value without a row
// gives an empty string, not null.
const char* GetPlatformEventName(const PlatformEvent event)
{
    for (const PlatformEventNameEntry& known : kPlatformEventNames)
    {
        if (known.event == event)
            return known.name;
    }
    return "";
}

bool EventScript::LoadFile(const char* path)
{
    m_Entries.clear();
    m_Texts.clear();
    m_Next = 0;
    std::string text;
    // The size limit applies while reading; the whole text is then held in memory and handed to
    // Parse, which copies what it keeps.
    const BoundedFileRead fileRead = ReadBoundedFile(path, kMaxEventsFileBytes, text);
    if (fileRead != BoundedFileRead::kRead)
    {
        ErrorString(FormatString("Events file '%s' cannot be read: it %s%s", path, DescribeBoundedFileRead(fileRead),
                                 fileRead == BoundedFileRead::kTooLarge ? " (more than 16 MiB)" : ""));
        return false;
    }
    return Parse(text, path);
}

// Replaces the previous script and puts the cursor back at the start. The first bad line clears
// what was gathered, so a failed parse never leaves a partial script to play. An empty text is a
// valid script with no entries.
bool EventScript::Parse(const std::string_view text, const char* path)
{
    m_Entries.clear();
    m_Texts.clear();
    m_Next = 0;
    m_HasRandomSeed = false;
    m_RandomSeed = 0;
    int lineNumber = 0;
    EngineString eventText;
    const char* line = text.data();
    const char* const textEnd = text.data() + text.size();
    while (line < textEnd)
    {
        ++lineNumber;
        const char* end = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(textEnd - line)));
        // The last line needs no line break.
        if (end == nullptr)
            end = textEnd;
        Entry entry{};
        bool skip = false;
        // Checked up front because the word comparisons use C strings, which would stop at a NUL
        // and ignore what follows it.
        const bool hasNul = std::memchr(line, '\0', static_cast<size_t>(end - line)) != nullptr;
        const char* trimmed = line;
        const char* trimmedEnd = end;
        while (trimmed < trimmedEnd && IsEventScriptBlank(*trimmed))
            ++trimmed;
        while (trimmedEnd > trimmed && IsEventScriptBlank(trimmedEnd[-1]))
            --trimmedEnd;
        uint32_t seed = 0;
        bool seedOk = true;
        // Seed lines carry no time, so they must be taken out before the event parser, which would
        // refuse them. They may stand anywhere in the file, but only once.
        if (!hasNul && ParseRandomSeedLine(trimmed, trimmedEnd, seed, seedOk))
        {
            if (!seedOk || m_HasRandomSeed)
            {
                ErrorString(FormatString("Events file '%s', line %d: %s", path, lineNumber,
                                         seedOk ? "a second random-seed line"
                                                : "expected 'random-seed <n>' with n from 0 to 4294967295"));
                m_Entries.clear();
                m_Texts.clear();
                m_HasRandomSeed = false;
                m_RandomSeed = 0;
                return false;
            }
            m_HasRandomSeed = true;
            m_RandomSeed = seed;
            // Steps over the line break, or stops exactly at the end when the last line has none.
            line = end < textEnd ? end + 1 : end;
            continue;
        }
        if (hasNul || !ParseEventScriptLine(line, end, entry, skip, eventText))
        {
            if (hasNul)
                ErrorString(FormatString("Events file '%s', line %d: holds a NUL byte", path, lineNumber));
            else
                ErrorString(
                    FormatString("Events file '%s', line %d: expected '<ms> <event>' or '#<tick> <event>' with "
                                 "an event of activate, resign, background, foreground, memory-warning, "
                                 "terminate, touch, accel, heading, controller, text, key-return, key-cancel, key, "
                                 "screen-connect, screen-disconnect, screenshot, local-notification or "
                                 "remote-notification "
                                 "and its values",
                                 path, lineNumber));
            m_Entries.clear();
            m_Texts.clear();
            m_HasRandomSeed = false;
            m_RandomSeed = 0;
            return false;
        }
        // These are the kinds whose parsing fills eventText. The string is reused from line to
        // line, so for other kinds it may still hold an earlier line's text; a new kind with text
        // has to be added here.
        if (!skip && (entry.kind == kText || entry.kind == kScreenshot || entry.kind == kLocalNotification ||
                      entry.kind == kRemoteNotification))
        {
            // An offset stays valid when the byte store grows and moves, which a pointer would
            // not.
            entry.textOffset = static_cast<uint32_t>(m_Texts.size());
            entry.textLength = static_cast<uint32_t>(eventText.size());
            m_Texts.insert(m_Texts.end(), eventText.data(), eventText.data() + eventText.size());
        }
        if (!skip)
            m_Entries.push_back(entry);
        line = end < textEnd ? end + 1 : end;
    }
    return true;
}

// Delivers from the cursor up to the first entry that is not yet due. File order wins over time:
// with "500 activate" before "100 resign", both arrive at tick 30, which is 500 ms.
void EventScript::DeliverDueEvents(const int64_t nextTick)
{
    while (m_Next < m_Entries.size())
    {
        const Entry& entry = m_Entries[m_Next];
        // Tick n falls at n * 1000 / 60 ms: due when ms * 60 <= n * 1000.
        const bool due = entry.byTime ? entry.when <= nextTick * 1000 / kDisplayRefreshRate &&
                                            entry.when * kDisplayRefreshRate <= nextTick * 1000
                                      : entry.when <= nextTick;
        if (!due)
            return;
        // The cursor moves before the handler runs, so the entry counts as delivered even when it
        // is dropped, and a nested call would not deliver it again.
        ++m_Next;
        // The order of the tests matters: a notification that finds no application delegate fails
        // the first two notification tests and is dropped by the later one. Input entries get the
        // tick's time in seconds, so tick 90 is stamped 1.5.
        if (entry.kind == kPlatformEvent)
            SendPlatformEvent(entry.event);
        else if (entry.kind == kText)
            UIKeyboard::typeText(GetText(entry));
        else if (entry.kind == kRemoteNotification && UIApplication::delegate() != nullptr)
            UIApplication::delegate()->applicationDidReceiveRemoteNotification(*PropertyValueFromJSON(GetText(entry)));
        else if (entry.kind == kLocalNotification && UIApplication::delegate() != nullptr)
        {
            // The result of the conversion is not tested because the same text already passed it
            // during parsing.
            UILocalNotification notification;
            LocalNotificationFromJSON(GetText(entry), notification);
            UIApplication::delegate()->applicationDidReceiveLocalNotification(notification);
        }
        else if (entry.kind == kLocalNotification || entry.kind == kRemoteNotification)
            continue;
        else if (entry.kind == kScreenshot && m_Screenshots != nullptr)
            m_Screenshots(GetText(entry));
        else if (entry.kind == kScreenshot)
            WarningString(FormatString("Skipping screenshot '%.*s' of the events file: this run takes no screenshots",
                                       static_cast<int>(entry.textLength), m_Texts.data() + entry.textOffset));
        else
            DeliverInputEntry(entry, static_cast<double>(nextTick) / kDisplayRefreshRate);
    }
}

// Sets only the members the JSON names; others keep what the record held, so "{}" succeeds and
// changes nothing. On false, members read before the bad one may already be set, so the record
// should then be discarded.
bool LocalNotificationFromJSON(const std::string_view text, UILocalNotification& notification)
{
    const PropertyValueRef object = PropertyValueFromJSON(text);
    if (object == nullptr || object->kind() != PropertyValue::Kind::Dictionary)
        return false;
    for (const auto& [key, value] : object->entries())
    {
        // Booleans and numbers share the Number kind. The type code separates them below: 'c' is
        // required for hasAction and 'q' for the badge number.
        const bool isString = value->kind() == PropertyValue::Kind::String;
        const bool isNumber = value->kind() == PropertyValue::Kind::Number;
        if (key == "alertBody" && isString)
            notification.alertBody = value->stringValue();
        else if (key == "alertAction" && isString)
            notification.alertAction = value->stringValue();
        else if (key == "alertLaunchImage" && isString)
            notification.alertLaunchImage = value->stringValue();
        else if (key == "soundName" && isString)
            notification.soundName = value->stringValue();
        else if (key == "hasAction" && isNumber && value->typeCode() == 'c')
            notification.hasAction = value->boolValue();
        else if (key == "applicationIconBadgeNumber" && isNumber && value->typeCode() == 'q')
            notification.applicationIconBadgeNumber = static_cast<int>(value->intValue());
        else if (key == "userInfo" && value->kind() == PropertyValue::Kind::Dictionary)
            notification.userInfo = value;
        else
            return false;
    }
    return true;
}

const char* GetTouchPhaseName(const int phase)
{
    return phase >= 0 && phase < 5 ? kTouchPhaseNames[phase] : "";
}

// Relies on the ranges checked by the parser and checks little itself, so an entry built by hand
// must keep to them.
void DeliverInputEntry(const EventScript::Entry& entry, const double time)
{
    switch (entry.kind)
    {
    case EventScript::kTouch:
    {
        const CGPoint location{entry.values[0], entry.values[1]};
        // A began phase starts a touch through its own call; the other four phases update the
        // touch that the finger number names.
        if (entry.phase == UITouchPhaseBegan)
            PlatformTouches::Begin(entry.finger, location, time, entry.taps, entry.values[2]);
        else
            PlatformTouches::Update(entry.finger, static_cast<UITouchPhase>(entry.phase), location, time, entry.taps,
                                    entry.values[2]);
        break;
    }
    case EventScript::kAccel:
        MotionHardware::PostAcceleration(entry.values[0], entry.values[1], entry.values[2], time);
        break;
    case EventScript::kHeading:
        // The one value in the file fills the first two heading fields, and the next three stay 0.
        LocationFake::PostHeading(CLHeading{entry.values[0], entry.values[0], 0.0, 0.0, 0.0, time});
        break;
    case EventScript::kControllerButton:
    case EventScript::kControllerAxis:
    {
        GCController* const controller = GameControllerFake::ControllerNumbered(entry.finger);
        // An event for a controller number that yields no controller is dropped without a message.
        if (controller == nullptr)
            break;
        if (entry.kind == EventScript::kControllerButton)
            GameControllerFake::SetButton(controller, entry.element, static_cast<float>(entry.values[0]));
        else
            GameControllerFake::SetAxis(controller, entry.element, static_cast<float>(entry.values[0]));
        break;
    }
    case EventScript::kKeyReturn:
        UIKeyboard::pressReturn();
        break;
    case EventScript::kKeyCancel:
        UIKeyboard::pressCancel();
        break;
    case EventScript::kHardwareKey:
    {
        // Press and release are posted back to back with the same time step, so a script cannot
        // hold a hardware key down. The cast keeps the whole character, which the parser limits to
        // 0xFFFF.
        HardwareKeyEvent key{entry.finger, uint16_t(entry.taps), entry.phase, true};
        PlatformHardwareKeys::Post(key);
        key.down = false;
        PlatformHardwareKeys::Post(key);
        break;
    }
    case EventScript::kScreenConnect:
        PlatformScreens::connect(entry.finger, entry.taps);
        break;
    case EventScript::kScreenDisconnect:
        PlatformScreens::disconnect(entry.finger);
        break;
    // Platform events, text, screenshots and notifications end here without effect;
    // DeliverDueEvents handles them itself.
    default:
        break;
    }
}

bool EventRecorder::Open(const char* path)
{
    // Closes a recording still in progress, so opening again does not leak its file. If the open
    // then fails, the file pointer is null and the record calls do nothing.
    Close();
    m_File = std::fopen(path, "wb");
    if (m_File == nullptr)
    {
        ErrorString(FormatString("Events file '%s' cannot be written: %s", path, std::strerror(errno)));
        return false;
    }
    std::fputs("// Input events recorded from a window, replayable with -events.\n", m_File);
    return true;
}

// Call this at most once for a recording: a second seed line makes the parser refuse the whole
// file.
void EventRecorder::RecordRandomSeed(const uint32_t seed)
{
    if (m_File != nullptr)
        std::fprintf(m_File, "random-seed %u\n", static_cast<unsigned>(seed));
}

// May be called repeatedly, as the destructor does after an explicit close, because the pointer is
// reset.
void EventRecorder::Close()
{
    if (m_File != nullptr)
        std::fclose(m_File);
    m_File = nullptr;
}

void EventRecorder::RecordTouch(const int64_t tick, const int finger, const int phase, const double x, const double y,
                                const int taps, const double force)
{
    // Writes both optional words, giving seven in the order the parser reads them. Nine
    // significant digits restore a float exactly, and the printed numbers stay well below the
    // 31-character word limit.
    if (m_File != nullptr)
        std::fprintf(m_File, "#%lld touch %d %s %.9g %.9g %d %.9g\n", static_cast<long long>(tick), finger,
                     GetTouchPhaseName(phase), x, y, taps, force);
}

void EventRecorder::RecordController(const int64_t tick, const int number, const bool axis, const char* element,
                                     const double value)
{
    // For replay the element must be a single word of at most 15 characters that the controller
    // fake knows for the chosen kind.
    if (m_File != nullptr)
        std::fprintf(m_File, "#%lld controller %d %s %s %.9g\n", static_cast<long long>(tick), number,
                     axis ? "axis" : "button", element, value);
}

// The reverse of ParseQuotedEventText: a quote and a backslash get a backslash in front, and a
// line break becomes \n, since a raw one would end the event's line early.
void EventRecorder::RecordText(const int64_t tick, const std::string_view utf8)
{
    if (m_File == nullptr)
        return;
    std::fprintf(m_File, "#%lld text \"", static_cast<long long>(tick));
    for (const char c : utf8)
    {
        if (c == '"' || c == '\\')
            std::fputc('\\', m_File);
        if (c == '\n')
            std::fputs("\\n", m_File);
        else if (c == '\t')
            std::fputs("\\t", m_File);
        else
            std::fputc(c, m_File);
    }
    std::fputs("\"\n", m_File);
}

void EventRecorder::RecordKey(const int64_t tick, const char* const key)
{
    if (m_File != nullptr)
        std::fprintf(m_File, "#%lld %s\n", static_cast<long long>(tick), key);
}

void EventRecorder::RecordHardwareKey(const int64_t tick, const int keyCode, const int character, const int modifiers)
{
    if (m_File == nullptr)
        return;
    // Prefers the readable name and falls back to the number, which the parser accepts up to 569.
    // The character is written as a number in both forms, so a typed 7 is stored as 55 and is not
    // read back as code 7.
    const char* const name = GetKeyCodeName(keyCode);
    if (name != nullptr)
        std::fprintf(m_File, "#%lld key %s %d %d\n", static_cast<long long>(tick), name, character, modifiers);
    else
        std::fprintf(m_File, "#%lld key %d %d %d\n", static_cast<long long>(tick), keyCode, character, modifiers);
}
