/*
 * Keeps short text inside the object and longer text in a labelled heap block, the two forms
 * sharing the same storage. Growth goes through Reallocate, which switches a string to the heap
 * form; Release and MoveFrom switch one back to the empty inline form. Edits make room first, then
 * move bytes, and finish with SetSize, which restores the terminating zero. Callers must pass the
 * same label for the whole life of a block. Lengths and positions out of range end the process
 * instead of returning an error.
 */
#include "Runtime/Core/Containers/LabelledStringCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr size_t kBlockGranularity = 16;

// The smallest multiple of 16 above the length leaves room for the zero.
size_t BlockSizeFor(const size_t length)
{
    // Length 15 gives a block of 16, length 16 gives 32.
    return (length / kBlockGranularity + 1) * kBlockGranularity;
}

// A string cannot fail towards its caller and the engine does not throw: a
// request no string can satisfy is reported and stops the process.
[[noreturn]] void FailString(const char* message)
{
    ErrorString(message);
    std::fprintf(stderr, "%s\n", message);
    FatalTrap();
}

// Fails when length + extra characters would pass the limit.
void CheckLength(const size_t length, const size_t extra = 0)
{
    // Testing length first keeps the subtraction from wrapping, and the sum is never formed, so an
    // overflowing request is caught as well.
    if (length > LabelledStringCore::kMaxLength || extra > LabelledStringCore::kMaxLength - length)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "String length %zu + %zu is above the limit of %zu characters", length,
                      extra, LabelledStringCore::kMaxLength);
        FailString(message);
    }
}

void CheckPosition(const size_t position, const size_t length, const char* operation)
{
    // A position equal to the length is valid: an insertion there appends and an erasure there
    // removes nothing.
    if (position > length)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "String %s at position %zu is past the end (length %zu)", operation,
                      position, length);
        FailString(message);
    }
}
} // namespace

// Also turns a heap string into an inline one, since the size byte overlays the heap fields; a
// block still held must be freed or handed over before. At full inline capacity the zero sits just
// before the size byte.
void LabelledStringCore::SetInlineSize(const size_t size)
{
    m_Inline[size] = '\0';
    m_Inline[kInlineCapacity + 1] = static_cast<char>(size);
}

// Allocates nothing, so size must not exceed the capacity.
void LabelledStringCore::SetSize(const size_t size)
{
    if (IsInline())
    {
        SetInlineSize(size);
        return;
    }
    m_Heap.size = size;
    m_Heap.data[size] = '\0';
}

// The requested capacity must be at least the current size, because the whole text and its zero
// are copied into the new block.
void LabelledStringCore::Reallocate(const size_t requestedCapacity, const MemoryLabel label)
{
    const size_t blockSize = BlockSizeFor(requestedCapacity);
    char* const block = static_cast<char*>(
        MallocWithLabel(blockSize, kBlockGranularity, label, kAllocateOptionNone, __FILE__, __LINE__));
    // Out of memory was reported by the memory manager; a string cannot fail.
    if (block == nullptr)
        FatalTrap();
    // The length is read and the text copied before the heap fields are written, as those writes
    // destroy inline text.
    const size_t length = size();
    std::memcpy(block, c_str(), length + 1);
    if (!IsInline())
        FreeWithLabel(m_Heap.data, label);
    m_Heap.data = block;
    m_Heap.size = length;
    // One byte is held back for the zero: a request for 20 gets a block of 32 and a capacity of
    // 31. The flag marks the heap form.
    m_Heap.capacity = (blockSize - 1) | kHeapFlag;
}

char* LabelledStringCore::Grow(const size_t length, const MemoryLabel label)
{
    CheckLength(length);
    const size_t current = capacity();
    // At least doubles, so that repeated appends copy little: capacity 31 and length 32 ask for
    // 62, which becomes a block of 64 and a capacity of 63. The cap cannot fall below length,
    // which was checked above.
    if (length > current)
        Reallocate(std::min(std::max(length, 2 * current), kMaxLength), label);
    return data();
}

void LabelledStringCore::Assign(const std::string_view text, const MemoryLabel label)
{
    CheckLength(text.size());
    // The text may point into this string.
    if (text.size() > capacity())
    {
        // Filled before the old block is released, so text inside that block is still readable.
        // MoveFrom leaves the copy empty, with nothing to free. The size follows the text alone,
        // without doubling.
        LabelledStringCore copy;
        copy.Reallocate(text.size(), label);
        std::memcpy(copy.m_Heap.data, text.data(), text.size());
        copy.SetSize(text.size());
        Release(label);
        MoveFrom(copy);
        return;
    }
    // An empty view may carry a null pointer.
    if (!text.empty())
        std::memmove(data(), text.data(), text.size());
    // A shorter text keeps the present block and capacity.
    SetSize(text.size());
}

void LabelledStringCore::Append(const std::string_view text, const MemoryLabel label)
{
    Insert(size(), text, label);
}

void LabelledStringCore::AppendCharacters(const size_t count, const char character, const MemoryLabel label)
{
    const size_t length = size();
    // Checked before the addition below, since a wrapped sum could pass the check in Grow.
    CheckLength(length, count);
    char* const characters = Grow(length + count, label);
    std::memset(characters + length, character, count);
    SetSize(length + count);
}

void LabelledStringCore::Insert(size_t position, const std::string_view text, const MemoryLabel label)
{
    const size_t length = size();
    CheckPosition(position, length, "insert");
    CheckLength(length, text.size());
    if (text.empty())
        return;

    // Text taken from this string is copied first: growing may free it.
    if (text.data() >= c_str() && text.data() <= c_str() + length && !text.empty())
    {
        // The copy has storage of its own, so the nested call skips this branch and goes straight
        // to the insertion. It is released by hand because freeing needs the label.
        LabelledStringCore copy;
        copy.Assign(text, label);
        Insert(position, copy, label);
        copy.Release(label);
        return;
    }
    char* const characters = Grow(length + text.size(), label);
    // Opens the gap from the old tail, whose ranges may overlap: inserting "XY" at 1 in "abcd"
    // moves "bcd" to 3, then fills 1 and 2, giving "aXYbcd".
    std::memmove(characters + position + text.size(), characters + position, length - position);
    std::memcpy(characters + position, text.data(), text.size());
    SetSize(length + text.size());
}

void LabelledStringCore::Erase(const size_t position, size_t count)
{
    const size_t length = size();
    CheckPosition(position, length, "erase");
    // Cutting count here makes npos mean "to the end" and keeps the sums below from overflowing.
    // Erasing 3 at 2 from "abcdef" moves only "f" and leaves "abf".
    count = std::min(count, length - position);
    char* const characters = data();
    std::memmove(characters + position, characters + position + count, length - position - count);
    SetSize(length - count);
}

// Never shrinks, and asks for just the given capacity, rounded up to a block, where Grow would
// double.
void LabelledStringCore::Reserve(const size_t newCapacity, const MemoryLabel label)
{
    CheckLength(newCapacity);
    if (newCapacity > capacity())
        Reallocate(newCapacity, label);
}

void LabelledStringCore::Resize(const size_t newSize, const char character, const MemoryLabel label)
{
    const size_t length = size();
    // Shrinking only moves the zero; the block stays.
    if (newSize <= length)
    {
        SetSize(newSize);
        return;
    }
    AppendCharacters(newSize - length, character, label);
}

// Keeps the capacity for reuse, whereas Release gives the block back.
void LabelledStringCore::Clear()
{
    SetSize(0);
}

void LabelledStringCore::Release(const MemoryLabel label)
{
    if (!IsInline())
        FreeWithLabel(m_Heap.data, label);
    // Back to the inline form, so a second Release frees nothing.
    SetInlineSize(0);
}

// Any block this string holds must be released before the call, as its pointer is overwritten.
// Copying the bytes serves both forms, and emptying other leaves the block with one owner.
void LabelledStringCore::MoveFrom(LabelledStringCore& other)
{
    std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
    other.SetInlineSize(0);
}

// Exchanges blocks without a label, so both strings must use the same one. The temporary is not
// released: its bytes, including any heap pointer, end up in other.
void LabelledStringCore::Swap(LabelledStringCore& other)
{
    LabelledStringCore temporary;
    std::memcpy(static_cast<void*>(&temporary), this, sizeof(*this));
    std::memcpy(static_cast<void*>(this), &other, sizeof(*this));
    std::memcpy(static_cast<void*>(&other), &temporary, sizeof(*this));
}

size_t LabelledStringCore::find(const std::string_view text, const size_t position) const
{
    return std::string_view(*this).find(text, position);
}

size_t LabelledStringCore::find(const char character, const size_t position) const
{
    return std::string_view(*this).find(character, position);
}

// The position is the last start considered: "ab" in "abab" from position 1 is found at 0.
size_t LabelledStringCore::rfind(const std::string_view text, const size_t position) const
{
    return std::string_view(*this).rfind(text, position);
}

size_t LabelledStringCore::rfind(const char character, const size_t position) const
{
    return std::string_view(*this).rfind(character, position);
}

// Only the sign of the result has meaning; zero means equal.
int LabelledStringCore::compare(const std::string_view text) const
{
    return std::string_view(*this).compare(text);
}

// An empty text matches every string, here and in ends_with.
bool LabelledStringCore::starts_with(const std::string_view text) const
{
    return std::string_view(*this).starts_with(text);
}

bool LabelledStringCore::ends_with(const std::string_view text) const
{
    return std::string_view(*this).ends_with(text);
}
