#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedCoreLibrary;
struct ManagedLayoutChecks;

namespace System
{
// Length (int32) at byte 16, UTF-16 units from byte 20, followed by a zero unit
// that nothing relies on.
class String final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t GetLength() const { return m_Length; }
    char16_t* GetChars() { return &m_FirstChar; }
    const char16_t* GetChars() const { return &m_FirstChar; }

    String* ToString() override { return this; }
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    static String* Empty()
    {
        String* const empty = s_Empty;
        return empty != nullptr ? empty : MakeEmpty();
    }
    static String* New(const char16_t* units, int32_t length);
    static String* NewUtf8(const char* text);
    static String* NewUtf8(const char* bytes, size_t byteCount);
    // The bytes before the first zero byte (all of them without one).
    static String* NewUtf8UpToZero(const char* bytes, size_t byteCount);
    // Allocates an uninitialised string of the given length (zero terminated).
    // Strings are made here: a negative length raises ArgumentException, an
    // exhausted heap OutOfMemoryException.
    static String* Allocate(int32_t length);
    // A joined length past the 32-bit limit raises OutOfMemoryException.
    static String* Concat(String* first, String* second);
    static bool AreEqual(const String* first, const String* second);
    static bool IsNullOrEmpty(const String* text) { return text == nullptr || text->m_Length == 0; }

    static constexpr size_t kLengthOffset = 16;
    static constexpr size_t kCharsOffset = 20;

private:
    friend struct ::ManagedLayoutChecks;
    // A string of length units (at most INT32_MAX) whose units the caller writes.
    static String* AllocateToFill(size_t length);
    [[gnu::noinline]] static String* MakeEmpty();
    // In the data segment: a collector root.
    inline static String* s_Empty = nullptr;
    int32_t m_Length;
    char16_t m_FirstChar;
};
} // namespace System

// UTF-8 text of a managed string; the empty text for null.
void ManagedStringToUtf8(const System::String* text, char* buffer, size_t bufferSize);
