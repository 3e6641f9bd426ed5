#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Managed strings from and to engine UTF-8 strings. Malformed UTF-8 becomes
// U+FFFD; an unpaired surrogate converts to its own three-byte sequence. A
// string the exhausted heap cannot hold is null.
ScriptingString ScriptingStringNew(const char* text);
ScriptingString ScriptingStringNewLength(const char* bytes, size_t byteCount);
// The bytes before the first zero byte (all of them without one).
ScriptingString ScriptingStringNewUpToZero(const char* bytes, size_t byteCount);
// The empty string for null.
EngineString ScriptingStringToCpp(ScriptingString text);
// The same text into a temporary string (emptied first), for writers that
// convert a string per field.
void ScriptingStringToTempString(ScriptingString text, TempString& output);
