#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

using EngineStringList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::String>>;

// Formatting through a 10,240-byte buffer; longer results are cut to 10,239 characters.
constexpr size_t kFormatBufferSize = 10240;
// Formats into the caller's buffer and answers the text written (cut to
// size - 1 characters; empty on a format error).
std::string_view VFormatIntoBuffer(char* buffer, size_t size, const char* format, va_list arguments);
EngineString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
EngineString VFormatString(const char* format, va_list arguments);
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments);
EngineString IntToString(int value);
// a followed by b, allocated once.
EngineString ConcatStrings(const char* a, const char* b);
EngineString ConcatStrings(std::string_view a, const char* b);
// a, then sep when a and c are both non-empty, then c.
TempString JoinWithSeparator(const char* a, const char* separator, const char* c);

bool BeginsWith(const char* text, const char* prefix);
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
// Byte differences as unsigned values; StrICmp maps only A-Z to a-z.
int StrCmp(const char* a, const char* b);
int StrICmp(const char* a, const char* b);

long StringToLong(const char* text);
// [+-]digits[.digits], no exponent; consumed counts the characters read.
float StringToFloat(const char* text, int* consumed);
// Packs texts such as "5.3.5p7" into 0x0535A007.
uint32_t ParseVersionNumber(const char* text);

void BytesToHexChars(const void* bytes, size_t count, char* out);
EngineString BytesToHexString(const void* bytes, size_t count);
void HexToBytes(const char* text, size_t count, void* out);

// Pieces between separators, empty pieces skipped; after maximum - 1 pieces
// the rest is the last piece. maximum <= 0: no limit.
void SplitStringLimited(std::string_view text, char separator, EngineStringList& out, int maximum);
EngineString TrimCharacters(std::string_view text, std::string_view set);

// Preferences stored as "yes" and "no".
bool GetPreferenceBool(std::string_view key, bool defaultValue);
void SetPreferenceBool(std::string_view key, bool value);

// The immediate-mode GUI's copy buffer; main thread only, not the system pasteboard.
const EngineString& GetSystemCopyBuffer();
void SetSystemCopyBuffer(std::string_view text);
