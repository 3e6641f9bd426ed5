#include "Platform/ManagedRuntime/ManagedString.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"

namespace
{
constexpr uint64_t kLowBits = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t LoadWord(const char* const bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// The lowest set high bit marks the first zero byte (the marks above it may be false).
uint64_t ZeroByteMarks(const uint64_t word)
{
    return (word - kLowBits) & ~word & kHighBits;
}

// The mask of a word's lowest count bytes (count below eight).
uint64_t BytesBelow(const int count)
{
    return (uint64_t(1) << (8 * count)) - 1;
}

// The count of bytes before the first zero; ascii tells whether they are all
// below 0x80. Eight bytes a step; a tail of a text of eight bytes or more is
// the last eight bytes, read again where they overlap.
size_t ScanUpToZero(const char* bytes, const size_t byteCount, bool& ascii)
{
    uint64_t high = 0;
    size_t index = 0;
    for (; index + sizeof(uint64_t) <= byteCount; index += sizeof(uint64_t))
    {
        const uint64_t word = LoadWord(bytes + index);
        const uint64_t zeros = ZeroByteMarks(word);
        if (zeros != 0)
        {
            const int before = std::countr_zero(zeros) / 8;
            ascii = ((high | (word & BytesBelow(before))) & kHighBits) == 0;
            return index + static_cast<size_t>(before);
        }
        high |= word;
    }
    if (index < byteCount && byteCount >= sizeof(uint64_t))
    {
        const size_t start = byteCount - sizeof(uint64_t);
        const uint64_t word = LoadWord(bytes + start);
        const uint64_t zeros = ZeroByteMarks(word);
        // Bytes before index were read already and held no zero.
        if (zeros == 0)
        {
            ascii = ((high | word) & kHighBits) == 0;
            return byteCount;
        }
        const int before = std::countr_zero(zeros) / 8;
        ascii = ((high | (word & BytesBelow(before))) & kHighBits) == 0;
        return start + static_cast<size_t>(before);
    }
    for (; index < byteCount && bytes[index] != 0; ++index)
        high |= static_cast<uint8_t>(bytes[index]);
    ascii = (high & kHighBits) == 0;
    return index;
}

// Whether all count bytes are below 0x80.
bool IsAscii(const char* const bytes, const size_t count)
{
    uint64_t high = 0;
    size_t index = 0;
    for (; index + sizeof(uint64_t) <= count; index += sizeof(uint64_t))
        high |= LoadWord(bytes + index);
    for (; index < count; ++index)
        high |= static_cast<uint8_t>(bytes[index]);
    return (high & kHighBits) == 0;
}

// Four bytes spread into the four 16-bit lanes of a word, lowest first.
uint64_t SpreadFourBytes(uint64_t bytes)
{
    bytes = (bytes | (bytes << 16)) & 0x0000FFFF0000FFFFull;
    return (bytes | (bytes << 8)) & 0x00FF00FF00FF00FFull;
}

// Calls step(at) for each eight of count >= 8 units, the last eight again where
// they overlap.
template <class Step>
inline void InEights(const size_t count, const Step& step)
{
    size_t index = 0;
    for (; index + sizeof(uint64_t) <= count; index += sizeof(uint64_t))
        step(index);
    if (index < count)
        step(count - sizeof(uint64_t));
}

// ASCII bytes become their UTF-16 units eight at a time (the last eight again
// where they overlap); shorter texts byte for byte.
void WidenAscii(const char* const bytes, const size_t count, char16_t* const units)
{
#if defined(__SSE2__)
    if (count >= sizeof(uint64_t))
    {
        // Each byte zero-extended into its 16-bit lane.
        const __m128i zero = _mm_setzero_si128();
        const auto widenEight = [&](const size_t at)
        {
            const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + at));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(units + at), _mm_unpacklo_epi8(eight, zero));
        };
        InEights(count, widenEight);
        return;
    }
#endif
    if constexpr (std::endian::native == std::endian::little)
    {
        if (count >= sizeof(uint64_t))
        {
            const auto widenEight = [&](const size_t at)
            {
                const uint64_t word = LoadWord(bytes + at);
                const uint64_t low = SpreadFourBytes(word & 0xFFFFFFFFu);
                const uint64_t high = SpreadFourBytes(word >> 32);
                std::memcpy(units + at, &low, sizeof(low));
                std::memcpy(units + at + 4, &high, sizeof(high));
            };
            InEights(count, widenEight);
            return;
        }
    }
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]));
}
} // namespace

namespace System
{
String* String::Allocate(const int32_t length)
{
    if (length < 0)
        ThrowArgumentException("Length cannot be less than zero.", "length");
    const size_t size = kCharsOffset + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    void* const memory = ManagedAllocateAtomic(size);
    if (memory == nullptr)
        ThrowOutOfMemoryException();
    String* const text = new (memory) String();
    text->m_Length = length;
    return text;
}

String* String::AllocateToFill(const size_t length)
{
    // Only the header and the terminating unit are cleared: the caller writes every unit.
    const size_t size = kCharsOffset + (length + 1) * sizeof(char16_t);
    uint8_t* const memory = static_cast<uint8_t*>(ManagedAllocateAtomicUncleared(size));
    if (memory == nullptr)
        ThrowOutOfMemoryException();
    std::memset(memory, 0, kCharsOffset);
    String* const text = new (memory) String();
    text->m_Length = static_cast<int32_t>(length);
    text->GetChars()[length] = u'\0';
    return text;
}

String* String::MakeEmpty()
{
    s_Empty = Allocate(0);
    return s_Empty;
}

String* String::New(const char16_t* units, const int32_t length)
{
    String* const text = Allocate(length);
    if (length > 0)
        std::memcpy(text->GetChars(), units, static_cast<size_t>(length) * sizeof(char16_t));
    return text;
}

String* String::NewUtf8(const char* text)
{
    return NewUtf8(text, text != nullptr ? std::strlen(text) : 0);
}

String* String::NewUtf8(const char* bytes, const size_t byteCount)
{
    // ASCII, the common case, decodes byte for byte: one pass instead of
    // counting and then decoding.
    if (byteCount <= static_cast<size_t>(INT32_MAX) && IsAscii(bytes, byteCount))
    {
        String* const text = AllocateToFill(byteCount);
        WidenAscii(bytes, byteCount, text->GetChars());
        return text;
    }
    const size_t length = ConvertUTF8ToUTF16(bytes, byteCount, nullptr);
    if (length > static_cast<size_t>(INT32_MAX))
        ThrowOutOfMemoryException(); // longer than a string can be
    String* const text = Allocate(static_cast<int32_t>(length));
    ConvertUTF8ToUTF16(bytes, byteCount, text->GetChars());
    return text;
}

String* String::NewUtf8UpToZero(const char* bytes, const size_t byteCount)
{
    bool ascii = false;
    const size_t length = ScanUpToZero(bytes, byteCount, ascii);
    if (!ascii || length > static_cast<size_t>(INT32_MAX))
        return NewUtf8(bytes, length);
    String* const text = AllocateToFill(length);
    WidenAscii(bytes, length, text->GetChars());
    return text;
}

String* String::Concat(String* first, String* second)
{
    const int32_t firstLength = first != nullptr ? first->m_Length : 0;
    const int32_t secondLength = second != nullptr ? second->m_Length : 0;
    const int64_t length = static_cast<int64_t>(firstLength) + secondLength;
    if (length > INT32_MAX)
        ThrowOutOfMemoryException(); // longer than a string can be
    String* const text = Allocate(static_cast<int32_t>(length));
    if (firstLength > 0)
        std::memcpy(text->GetChars(), first->GetChars(), firstLength * sizeof(char16_t));
    if (secondLength > 0)
        std::memcpy(text->GetChars() + firstLength, second->GetChars(), secondLength * sizeof(char16_t));
    return text;
}

bool String::AreEqual(const String* first, const String* second)
{
    if (first == second)
        return true;
    if (first == nullptr || second == nullptr || first->m_Length != second->m_Length)
        return false;
    return std::memcmp(first->GetChars(), second->GetChars(), first->m_Length * sizeof(char16_t)) == 0;
}

bool String::Equals(Object* other)
{
    String* const text = dynamic_cast<String*>(other);
    return text != nullptr && AreEqual(this, text);
}

int32_t String::GetHashCode()
{
    uint32_t hash = 5381;
    for (int32_t index = 0; index < m_Length; ++index)
        hash = (hash * 33) ^ GetChars()[index];
    return static_cast<int32_t>(hash);
}
} // namespace System

void ManagedStringToUtf8(const System::String* text, char* buffer, const size_t bufferSize)
{
    if (bufferSize == 0)
        return;
    std::string utf8;
    if (text != nullptr)
        ConvertUTF16ToUTF8Lenient(text->GetChars(), static_cast<size_t>(text->GetLength()), utf8);
    const size_t count = utf8.size() < bufferSize - 1 ? utf8.size() : bufferSize - 1;
    std::memcpy(buffer, utf8.data(), count);
    buffer[count] = '\0';
}
