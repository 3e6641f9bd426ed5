#pragma once

#include <cstdint>

#include "Platform/UIKit/Application.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// The platform events of a headless run, read from an events file: one
// event a line, "<ms> <event>" (milliseconds since launch) or
// "#<tick> <event>" (display tick), the event one of "activate", "resign",
// "background", "foreground", "memory-warning", "terminate". Blank lines and
// lines starting with "//" are skipped. Each event is delivered before the
// first display tick at or after its time, in file order: an event waits for
// those before it.
class EventScript : public PlatformEventSource
{
public:
    struct Entry
    {
        // Display tick, or milliseconds when byTime is set.
        int64_t when;
        bool byTime;
        PlatformEvent event;
    };

    EventScript() : m_Entries(MemoryLabel::Input), m_Next(0) {}

    // False, with the file and line of the first bad line logged, when the
    // file cannot be read or a line is not an event; nothing is kept then.
    bool LoadFile(const char* path);
    // Parses a whole text (path names the source in messages).
    bool Parse(const char* text, const char* path);

    void DeliverDueEvents(int64_t nextTick) override;

    const dynamic_array<Entry>& GetEntries() const { return m_Entries; }
    size_t GetDeliveredCount() const { return m_Next; }

private:
    dynamic_array<Entry> m_Entries;
    size_t m_Next;
};

// The name of an event in events files.
const char* GetPlatformEventName(PlatformEvent event);
