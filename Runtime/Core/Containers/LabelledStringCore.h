#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Storage of the engine's byte strings: up to 22 characters inline, longer
// text in a heap block of the smallest multiple of 16 bytes above the length,
// allocated with the string's label. The label is passed in by the typed
// wrapper (LabelledString), so all the code lives here once.
class LabelledStringCore
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = 22;
    static constexpr size_t kMaxLength = 2147483631;

    LabelledStringCore() { SetInlineSize(0); }

    size_t size() const { return IsInline() ? m_Inline[kInlineCapacity + 1] : m_Heap.size; }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return IsInline() ? kInlineCapacity : (m_Heap.capacity & kCapacityMask); }
    static constexpr size_t max_size() { return kMaxLength; }
    const char* c_str() const { return IsInline() ? m_Inline : m_Heap.data; }
    const char* data() const { return c_str(); }
    char* data() { return IsInline() ? m_Inline : m_Heap.data; }
    const char* begin() const { return c_str(); }
    const char* end() const { return c_str() + size(); }
    char* begin() { return data(); }
    char* end() { return data() + size(); }
    char operator[](const size_t index) const { return c_str()[index]; }
    char& operator[](const size_t index) { return data()[index]; }
    char front() const { return c_str()[0]; }
    char back() const { return c_str()[size() - 1]; }
    operator std::string_view() const { return std::string_view(c_str(), size()); }

    size_t find(std::string_view text, size_t position = 0) const;
    size_t find(char character, size_t position = 0) const;
    size_t rfind(std::string_view text, size_t position = npos) const;
    size_t rfind(char character, size_t position = npos) const;
    int compare(std::string_view text) const;
    bool starts_with(std::string_view text) const;
    bool ends_with(std::string_view text) const;

protected:
    // Operations that may allocate take the label of the owning string.
    void Assign(std::string_view text, MemoryLabel label);
    void Append(std::string_view text, MemoryLabel label);
    void AppendCharacters(size_t count, char character, MemoryLabel label);
    void Insert(size_t position, std::string_view text, MemoryLabel label);
    void Erase(size_t position, size_t count);
    void Reserve(size_t newCapacity, MemoryLabel label);
    void Resize(size_t newSize, char character, MemoryLabel label);
    void Clear();
    void Release(MemoryLabel label);
    void MoveFrom(LabelledStringCore& other);
    void Swap(LabelledStringCore& other);

private:
    static constexpr uint64_t kHeapFlag = uint64_t(0xFF) << 56;
    static constexpr uint64_t kCapacityMask = ~kHeapFlag;

    bool IsInline() const { return static_cast<uint8_t>(m_Inline[kInlineCapacity + 1]) != 0xFF; }
    void SetInlineSize(size_t size);
    void SetSize(size_t size);
    // Makes room for at least the given length, growing geometrically.
    char* Grow(size_t length, MemoryLabel label);
    void Reallocate(size_t capacity, MemoryLabel label);

    struct HeapStorage
    {
        char* data;
        size_t size;
        uint64_t capacity;
    };
    union
    {
        HeapStorage m_Heap;
        char m_Inline[kInlineCapacity + 2];
    };
};

static_assert(sizeof(LabelledStringCore) == 24, "engine strings are 24 bytes");
