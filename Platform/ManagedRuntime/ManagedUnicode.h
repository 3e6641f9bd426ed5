#pragma once

#include <cstddef>
#include <string>

// UTF-8 to UTF-16: malformed bytes become U+FFFD (one per maximal invalid
// subsequence); returns the number of UTF-16 units written, or needed when
// output is null.
size_t ConvertUTF8ToUTF16(const char* bytes, size_t byteCount, char16_t* output);

// UTF-16 to UTF-8 in lenient mode: an unpaired surrogate is encoded as its
// own three-byte sequence. Returns false for an illegal sequence (none exist
// in lenient mode). Appends to output.
bool ConvertUTF16ToUTF8Lenient(const char16_t* units, size_t unitCount, std::string& output);
