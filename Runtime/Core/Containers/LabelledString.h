/*
 * Gives the untyped string core a standard string interface and a fixed memory label. The core's
 * allocating and freeing calls take the label as an argument, so this layer passes kLabel each
 * time and a block is freed under the label it was allocated with. Moves and swaps hand over
 * blocks and therefore accept only the same instance; text from another instance goes through
 * std::string_view and is copied. Comparison, hashing and substr also work on views.
 */
#pragma once

#include <string_view>

#include "Runtime/Core/Containers/LabelledStringCore.h"

// A byte string with the standard string's interface whose heap block carries
// the label kLabel. TempString and EngineString are its two instances.
template <MemoryLabel kLabel>
class LabelledString : public LabelledStringCore
{
public:
    static constexpr MemoryLabel kMemoryLabel = kLabel;

    LabelledString() = default;
    // The text must be zero-terminated and not null, because its length is measured on conversion
    // to a view.
    LabelledString(const char* text) { Assign(text, kLabel); }
    LabelledString(const char* text, const size_t length) { Assign(std::string_view(text, length), kLabel); }
    LabelledString(const size_t count, const char character) { AppendCharacters(count, character, kLabel); }
    // Explicit, so that passing a view where a string is expected does not silently copy it.
    explicit LabelledString(const std::string_view text) { Assign(text, kLabel); }
    LabelledString(const LabelledString& other) : LabelledStringCore() { Assign(other, kLabel); }
    // Takes over the block without allocating and leaves other empty. Being noexcept lets standard
    // containers move strings when they grow instead of copying them.
    LabelledString(LabelledString&& other) noexcept : LabelledStringCore() { MoveFrom(other); }
    ~LabelledString() { Release(kLabel); }

    LabelledString& operator=(const LabelledString& other)
    {
        if (this != &other)
            Assign(other, kLabel);
        return *this;
    }
    LabelledString& operator=(LabelledString&& other) noexcept
    {
        // Without this test a self-move would release the text it is about to take.
        if (this != &other)
        {
            // MoveFrom overwrites the heap pointer without freeing it, so the old block has to go
            // first.
            Release(kLabel);
            MoveFrom(other);
        }
        return *this;
    }
    LabelledString& operator=(const char* text) { return assign(text); }
    LabelledString& operator=(const std::string_view text) { return assign(text); }

    LabelledString& assign(const std::string_view text)
    {
        Assign(text, kLabel);
        return *this;
    }
    LabelledString& assign(const char* text, const size_t length) { return assign(std::string_view(text, length)); }
    LabelledString& append(const std::string_view text)
    {
        Append(text, kLabel);
        return *this;
    }
    LabelledString& append(const char* text, const size_t length) { return append(std::string_view(text, length)); }
    LabelledString& append(const size_t count, const char character)
    {
        AppendCharacters(count, character, kLabel);
        return *this;
    }
    LabelledString& insert(const size_t position, const std::string_view text)
    {
        Insert(position, text, kLabel);
        return *this;
    }
    // The count is cut to what follows position, so the defaults remove the whole text but keep
    // the capacity.
    LabelledString& erase(const size_t position = 0, const size_t count = npos)
    {
        Erase(position, count);
        return *this;
    }
    LabelledString& operator+=(const std::string_view text) { return append(text); }
    LabelledString& operator+=(const char* text) { return append(std::string_view(text)); }
    LabelledString& operator+=(const char character) { return append(1, character); }
    void push_back(const char character) { AppendCharacters(1, character, kLabel); }
    // The string must not be empty: size() - 1 would wrap to a huge position, which Erase reports
    // before stopping the process.
    void pop_back() { Erase(size() - 1, 1); }
    void reserve(const size_t newCapacity) { Reserve(newCapacity, kLabel); }
    void resize(const size_t newSize, const char character = '\0') { Resize(newSize, character, kLabel); }
    void clear() { Clear(); }
    void swap(LabelledString& other) { Swap(other); }

    LabelledString substr(const size_t position = 0, const size_t count = npos) const
    {
        // The view cuts count to the text: "abcdef" with position 4 and count 10 gives "ef". A
        // position equal to size() gives an empty string.
        return LabelledString(std::string_view(*this).substr(position, count));
    }
};

template <MemoryLabel kLabel>
bool operator==(const LabelledString<kLabel>& a, const std::string_view b)
{
    return std::string_view(a) == b;
}

// Strings with different labels are equal when their bytes are; the label takes no part.
template <MemoryLabel kLabelA, MemoryLabel kLabelB>
bool operator==(const LabelledString<kLabelA>& a, const LabelledString<kLabelB>& b)
{
    return std::string_view(a) == std::string_view(b);
}

template <MemoryLabel kLabel>
bool operator==(const LabelledString<kLabel>& a, const char* b)
{
    // b ends at its first zero, while a counts its full size, so a string with an embedded zero
    // never equals a literal.
    return std::string_view(a) == std::string_view(b);
}

template <MemoryLabel kLabel>
auto operator<=>(const LabelledString<kLabel>& a, const LabelledString<kLabel>& b)
{
    // Orders by unsigned byte value, a prefix before the longer string, with no regard to locale.
    return std::string_view(a) <=> std::string_view(b);
}

template <MemoryLabel kLabel>
LabelledString<kLabel> operator+(const LabelledString<kLabel>& a, const std::string_view b)
{
    LabelledString<kLabel> result;
    // One reservation for both parts, so neither append has to reallocate.
    result.reserve(a.size() + b.size());
    result.append(a).append(b);
    return result;
}

template <MemoryLabel kLabel>
struct std::hash<LabelledString<kLabel>>
{
    // Equals the hash of a view of the same text, which keeps it consistent with the comparisons
    // above.
    size_t operator()(const LabelledString<kLabel>& text) const noexcept { return std::hash<std::string_view>()(text); }
};

// The engine's general string (label String) and its temporary string (label
// TempAlloc, freed in the scope that made it).
using EngineString = LabelledString<MemoryLabel::String>;
using TempString = LabelledString<MemoryLabel::TempAlloc>;
