#include "Runtime/Network/CloudWebService/CloudEvent.h"

#include <cstdio>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"

namespace DerozEngine::CloudWebService
{
CloudEvent* CloudEvent::Create(const std::string_view text, const std::string_view group, const uint32_t flags)
{
    CloudEvent* const event = NewWithLabel<CloudEvent>(MemoryLabel::CloudService);
    if (event == nullptr)
        return nullptr;
    event->text = EngineString(text);
    event->group = EngineString(group);
    event->flags = flags;
    return event;
}

void CloudEvent::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteWithLabel(this, MemoryLabel::CloudService);
}

void EventList::Add(CloudEvent* const event)
{
    if (event == nullptr)
        return;
    event->Retain();
    m_Events.push_back(event);
    if ((event->flags & kCloudEventFlushImmediately) != 0)
        ++m_FlushFlagCount;
}

void EventList::RemoveFirst(size_t count)
{
    if (count > m_Events.size())
        count = m_Events.size();
    for (size_t i = 0; i < count; ++i)
    {
        if ((m_Events[i]->flags & kCloudEventFlushImmediately) != 0)
            --m_FlushFlagCount;
        m_Events[i]->Release();
    }
    m_Events.erase(m_Events.begin(), m_Events.begin() + count);
}

void EventList::Clear()
{
    for (CloudEvent* const event : m_Events)
        event->Release();
    m_Events.clear();
    m_FlushFlagCount = 0;
}

void EventList::AppendLine(const CloudEvent& event, EngineString& out)
{
    const bool needsFlags = event.flags != 0 || (!event.text.empty() && event.text[0] == '(');
    if (needsFlags)
    {
        char prefix[16];
        const int length = std::snprintf(prefix, sizeof(prefix), "(%u)", event.flags);
        out.append(prefix, static_cast<size_t>(length));
    }
    const size_t start = out.size();
    out.append(event.text.data(), event.text.size());
    for (size_t i = start; i < out.size(); ++i)
    {
        if (out[i] == '\n' || out[i] == '\r')
            out[i] = ' ';
    }
}

void EventList::WriteLines(EngineString& out) const
{
    for (const CloudEvent* const event : m_Events)
    {
        AppendLine(*event, out);
        out.push_back('\n');
    }
}

void EventList::AddLine(const std::string_view line)
{
    if (line.empty())
        return;
    uint32_t flags = 0;
    std::string_view text = line;
    const size_t close = line.find(')');
    if (line[0] == '(' && close != std::string_view::npos)
    {
        // "(%u)": digits right after the parenthesis.
        size_t digits = 1;
        uint64_t value = 0;
        while (digits < close && line[digits] >= '0' && line[digits] <= '9')
        {
            value = value * 10 + static_cast<uint64_t>(line[digits] - '0');
            ++digits;
        }
        if (digits > 1)
        {
            flags = static_cast<uint32_t>(value);
            text = line.substr(close + 1);
        }
    }
    CloudEvent* const event = CloudEvent::Create(text, {}, flags);
    if (event == nullptr)
        return;
    Add(event);
    event->Release();
}

bool EventList::ReadLines(FileAccessor& file, char* const buffer, const size_t bufferSize)
{
    Clear();
    const uint64_t size = file.Size();
    if (size == 0 || buffer == nullptr || bufferSize == 0)
        return false;
    EngineString pending;
    uint64_t total = 0;
    while (total < size)
    {
        uint64_t count = 0;
        if (!file.Read(bufferSize, buffer, &count) || count == 0)
            return false;
        total += count;
        std::string_view chunk(buffer, static_cast<size_t>(count));
        for (size_t end = chunk.find('\n'); end != std::string_view::npos; end = chunk.find('\n'))
        {
            if (pending.empty())
                AddLine(chunk.substr(0, end));
            else
            {
                pending.append(chunk.data(), end);
                AddLine(std::string_view(pending));
                pending.clear();
            }
            chunk.remove_prefix(end + 1);
        }
        pending.append(chunk.data(), chunk.size());
    }
    return true;
}

size_t EventList::BuildJsonArray(const size_t maximum, EngineString& out, uint64_t* const flushFlagCount) const
{
    const size_t count = maximum < m_Events.size() ? maximum : m_Events.size();
    size_t written = 0;
    uint64_t flagged = 0;
    out.push_back('[');
    for (size_t i = 0; i < count; ++i)
    {
        const CloudEvent& event = *m_Events[i];
        if (event.text.empty())
            continue;
        if (written != 0)
            out.push_back(',');
        out.append(event.text.data(), event.text.size());
        ++written;
        if ((event.flags & kCloudEventFlushImmediately) != 0)
            ++flagged;
    }
    out.push_back(']');
    if (flushFlagCount != nullptr)
        *flushFlagCount = flagged;
    return written;
}
} // namespace DerozEngine::CloudWebService
