#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// An owned or borrowed run of UTF-16 code units. Owned buffers use label
// UTF16String, alignment 16.
class UTF16String
{
public:
    UTF16String() = default;
    // Converts NUL-terminated UTF-8; an illegal sequence gives length 0.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String&) = delete;
    ~UTF16String();

    // Borrows the characters of a managed string (length at byte 16, UTF-16
    // units at byte 20); null or empty leaves the string empty.
    void SetFromManagedString(const void* managedString)
    {
        if (owns)
            FreeOwned();
        data = nullptr;
        length = 0;
        if (managedString == nullptr)
            return;
        const uint8_t* const object = static_cast<const uint8_t*>(managedString);
        int32_t managedLength = 0;
        std::memcpy(&managedLength, object + kManagedStringLengthOffset, sizeof(managedLength));
        if (managedLength <= 0)
            return;
        data = reinterpret_cast<uint16_t*>(const_cast<uint8_t*>(object + kManagedStringCharsOffset));
        length = managedLength;
    }

    uint16_t* data = nullptr;
    int32_t length = 0;
    bool owns = false;

private:
    static constexpr size_t kManagedStringLengthOffset = 16;
    static constexpr size_t kManagedStringCharsOffset = 20;

    void FreeOwned();
};

// Lenient UTF-8 to UTF-16: code points that UTF-16 cannot carry become U+FFFD;
// malformed or truncated sequences are illegal: count 0 and false. The output
// needs at most byteLength code units.
bool ConvertUTF8ToUTF16Lenient(const char* utf8, uint32_t byteLength, uint16_t* output, uint32_t& count);
