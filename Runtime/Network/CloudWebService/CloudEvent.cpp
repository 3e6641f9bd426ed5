/*
 * Builds the reference-counted events and keeps a block's events as one packed text buffer plus
 * entries of offset, size and flags. The entries follow the texts in order and without gaps, so a
 * removal cuts one prefix and shifts the offsets. WriteLine quotes what AddLine parses, which ties
 * WriteLines and ReadLines together, while BuildJsonArray joins the same texts without their
 * flags. Only an event's reference count is atomic; a list takes no lock, so its callers must keep
 * threads apart.
 */
#include "Runtime/Network/CloudWebService/CloudEvent.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"

namespace DerozEngine::CloudWebService
{
CloudEvent* CloudEvent::Create(const std::string_view text, const std::string_view group, const uint32_t flags)
{
    void* const memory = NewWithLabel(sizeof(CloudEvent) + text.size() + group.size(), MemoryLabel::CloudService,
                                      alignof(CloudEvent), __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    CloudEvent* const event = ::new (memory) CloudEvent(text.size(), group.size(), flags);
    // The text starts right behind the event and the group right behind the text, where Text() and
    // Group() find them by size; neither ends in a null.
    char* const texts = reinterpret_cast<char*>(event + 1);
    if (!text.empty())
        std::memcpy(texts, text.data(), text.size());
    if (!group.empty())
        std::memcpy(texts + text.size(), group.data(), group.size());
    return event;
}

void CloudEvent::Release()
{
    // fetch_sub answers the count before the step, so 1 marks the last reference. Acquire-release
    // makes the other owners' writes visible before the destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    this->~CloudEvent();
    DeleteWithLabel(static_cast<void*>(this), MemoryLabel::CloudService);
}

void EventList::Add(const CloudEvent* const event)
{
    if (event != nullptr)
        Add(event->Text(), event->flags);
}

void EventList::Add(const std::string_view text, const uint32_t flags)
{
    const size_t offset = m_Texts.size();
    const size_t size = offset + text.size();
    // Grows at least twofold, so that many small adds copy little: at capacity 100 a need of 110
    // reserves 200, a need of 250 reserves 250. The buffer can move here, so text must not point
    // into this list.
    if (size > m_Texts.capacity())
        m_Texts.reserve(size > 2 * m_Texts.capacity() ? size : 2 * m_Texts.capacity());
    m_Texts.resize_uninitialized(size);
    if (!text.empty())
        std::memcpy(m_Texts.data() + offset, text.data(), text.size());
    m_Entries.push_back(Entry{offset, text.size(), flags});
    if ((flags & kCloudEventFlushImmediately) != 0)
        ++m_FlushFlagCount;
}

void EventList::RemoveFirst(size_t count)
{
    if (count > m_Entries.size())
        count = m_Entries.size();
    if (count == 0)
        return;
    for (size_t i = 0; i < count; ++i)
    {
        if ((m_Entries[i].flags & kCloudEventFlushImmediately) != 0)
            --m_FlushFlagCount;
    }
    // The first kept entry's offset is the byte count to cut: sizes 2, 3 and 1 have offsets 0, 2
    // and 5, and removing one event cuts 2 bytes and leaves offsets 0 and 3.
    const size_t removedBytes = count < m_Entries.size() ? m_Entries[count].offset : m_Texts.size();
    m_Texts.erase(m_Texts.begin(), m_Texts.begin() + removedBytes);
    m_Entries.erase(m_Entries.begin(), m_Entries.begin() + count);
    for (Entry& entry : m_Entries)
        entry.offset -= removedBytes;
}

void EventList::Clear()
{
    m_Texts.clear();
    m_Entries.clear();
    m_FlushFlagCount = 0;
}

namespace
{
// "(" + the ten digits of the largest flags + ")" + LF.
constexpr size_t kLongestLineOverhead = 13;

// Whether the text holds an LF or a CR, eight bytes at a time.
bool HasLineBreak(const std::string_view text)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= text.size(); i += sizeof(uint64_t))
    {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof(word));
        // A byte of these is zero where the text's byte is an LF or a CR.
        const uint64_t lf = word ^ (kOnes * '\n');
        const uint64_t cr = word ^ (kOnes * '\r');
        // Subtracting 1 from a zero byte sets its high bit, and the complement drops bytes whose
        // high bit was set before. A borrow can wrongly mark a byte above a zero one, which does
        // no harm since only yes or no counts.
        if ((((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits)
            return true;
    }
    for (; i < text.size(); ++i)
    {
        if (text[i] == '\n' || text[i] == '\r')
            return true;
    }
    return false;
}

// Writes the line of an event without its LF; answers its end.
char* WriteLine(const std::string_view text, const uint32_t flags, char* out)
{
    // A flags-0 text (x becomes (0)(x, because AddLine could take a bare parenthesis for the start
    // of the flags.
    if (flags != 0 || (!text.empty() && text[0] == '('))
    {
        char digits[10];
        size_t count = 0;
        uint32_t value = flags;
        // Digits come out lowest first and are written back in reverse; the do-while gives flags 0
        // its one digit.
        do
        {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        *out++ = '(';
        while (count != 0)
            *out++ = digits[--count];
        *out++ = ')';
    }
    if (!text.empty())
        std::memcpy(out, text.data(), text.size());
    if (HasLineBreak(text))
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (out[i] == '\n' || out[i] == '\r')
                out[i] = ' ';
        }
    }
    return out + text.size();
}
} // namespace

void EventList::AppendLine(const std::string_view text, const uint32_t flags, EngineString& out)
{
    const size_t start = out.size();
    // Sized for the longest line first and cut afterwards, because WriteLine checks no bounds.
    out.resize(start + text.size() + kLongestLineOverhead);
    const char* const end = WriteLine(text, flags, out.data() + start);
    out.resize(static_cast<size_t>(end - out.data()));
}

void EventList::WriteLines(EngineString& out) const
{
    const size_t start = out.size();
    out.resize(start + m_Texts.size() + m_Entries.size() * kLongestLineOverhead);
    char* cursor = out.data() + start;
    for (const Entry& entry : m_Entries)
    {
        cursor = WriteLine(std::string_view(m_Texts.data() + entry.offset, entry.size), entry.flags, cursor);
        *cursor++ = '\n';
    }
    out.resize(static_cast<size_t>(cursor - out.data()));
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
        // Without a digit after the parenthesis the whole line stays the text; (3)abc gives flags
        // 3 and text abc.
        if (digits > 1)
        {
            flags = static_cast<uint32_t>(value);
            text = line.substr(close + 1);
        }
    }
    Add(text, flags);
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
        // A line may span reads: the chunks "ab LF cd" and "ef LF" give ab and cdef, with cd
        // waiting in pending.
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
    const size_t count = maximum < m_Entries.size() ? maximum : m_Entries.size();
    size_t written = 0;
    uint64_t flagged = 0;
    out.push_back('[');
    for (size_t i = 0; i < count; ++i)
    {
        const Entry& entry = m_Entries[i];
        // An empty text would leave a stray comma. It counts neither as written nor as flagged, so
        // the answer can be lower than count.
        if (entry.size == 0)
            continue;
        if (written != 0)
            out.push_back(',');
        out.append(m_Texts.data() + entry.offset, entry.size);
        ++written;
        if ((entry.flags & kCloudEventFlushImmediately) != 0)
            ++flagged;
    }
    out.push_back(']');
    if (flushFlagCount != nullptr)
        *flushFlagCount = flagged;
    return written;
}
} // namespace DerozEngine::CloudWebService
