#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class FileAccessor;

namespace DerozEngine::CloudWebService
{
class CloudEventHandler;

// The managed CloudEventFlags.
enum CloudEventFlags : uint32_t
{
    kCloudEventFlushImmediately = 1,
    kCloudEventSaveImmediately = 2,
};

// One queued analytics event (a JSON object text), shared by reference count.
// The texts are stored after the event in its one allocation.
struct CloudEvent
{
    // Reference count 1; null when out of memory.
    static CloudEvent* Create(std::string_view text, std::string_view group = {}, uint32_t flags = 0);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the event with the last reference.
    void Release();

    std::string_view Text() const { return {reinterpret_cast<const char*>(this + 1), m_TextSize}; }
    // Empty for the scripting layer's events; a block holds one group only.
    std::string_view Group() const { return {reinterpret_cast<const char*>(this + 1) + m_TextSize, m_GroupSize}; }

    uint32_t flags = 0;
    CloudEventHandler* owner = nullptr;

private:
    CloudEvent(size_t textSize, size_t groupSize, uint32_t eventFlags)
        : flags(eventFlags), m_TextSize(textSize), m_GroupSize(groupSize)
    {
    }

    size_t m_TextSize;
    size_t m_GroupSize;
    std::atomic<int32_t> m_RefCount{1};
};

// The events of a block: their texts packed in one buffer, with their flags.
class EventList
{
public:
    EventList() : m_Texts(MemoryLabel::CloudService), m_Entries(MemoryLabel::CloudService) {}
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    // Copies the event's text and flags.
    void Add(const CloudEvent* event);
    void Add(std::string_view text, uint32_t flags);
    void RemoveFirst(size_t count);
    void Clear();

    size_t Size() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }
    std::string_view Text(const size_t index) const
    {
        const Entry& entry = m_Entries[index];
        return {m_Texts.data() + entry.offset, entry.size};
    }
    uint32_t Flags(const size_t index) const { return m_Entries[index].flags; }
    // The events with kCloudEventFlushImmediately set.
    uint64_t FlushFlagCount() const { return m_FlushFlagCount; }

    // Appends one LF-ended line per event: "(flags)text" with flags, the bare text without.
    // CR and LF of a text are written as spaces (whitespace to JSON), and a
    // flags-0 text beginning with '(' is written "(0)text", so that every
    // line reads back as the event that was written.
    void WriteLines(EngineString& out) const;
    // Replaces the list by the file's LF-ended lines (a last line without LF
    // is not read; empty lines are skipped), reading through the buffer.
    // False for an empty or unreadable file.
    bool ReadLines(FileAccessor& file, char* buffer, size_t bufferSize);
    // "[" then the non-empty texts of the first min(maximum, size) events
    // joined by ",", then "]". Answers how many texts were written.
    size_t BuildJsonArray(size_t maximum, EngineString& out, uint64_t* flushFlagCount = nullptr) const;

    // The line WriteLines writes for an event, without its LF.
    static void AppendLine(std::string_view text, uint32_t flags, EngineString& out);

private:
    struct Entry
    {
        size_t offset;
        size_t size;
        uint32_t flags;
    };

    void AddLine(std::string_view line);

    dynamic_array<char> m_Texts;
    dynamic_array<Entry> m_Entries;
    uint64_t m_FlushFlagCount = 0;
};
} // namespace DerozEngine::CloudWebService
