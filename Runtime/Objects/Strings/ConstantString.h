#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// An immutable name. It points either into the common-string buffer (free,
// never counted) or just past the 4-byte header of a shared heap copy: the
// reference count in the low 16 bits, the memory label in the high 16 bits.
// Copies share the heap copy; a copy made while 65535 holders share it gets
// a heap copy of its own, so the count never reaches the label bits.
class ConstantString
{
public:
    static constexpr uint32_t kMaxReferenceCount = 0xFFFF;

    ConstantString();
    ConstantString(const ConstantString& other);
    ConstantString& operator=(const ConstantString& other);
    ~ConstantString();

    void assign(const char* text, MemoryLabel label);
    void Release();

    // The empty string after Release.
    const char* c_str() const;
    bool empty() const { return c_str()[0] == '\0'; }
    bool IsCommonString() const;
    // Holders of the heap copy; 0 for common and released strings.
    uint32_t GetReferenceCount() const;

private:
    const char* m_Text;
};

// Installs the common-string buffer [begin, end) and its lookup (text ->
// the buffer's copy or null; a pointer into the buffer is returned as it is).
// Until then only the empty string is common.
using CommonStringLookupFunction = const char* (*)(const char* text);
void SetConstantStringCommonStrings(const char* bufferBegin, const char* bufferEnd, CommonStringLookupFunction lookup);
