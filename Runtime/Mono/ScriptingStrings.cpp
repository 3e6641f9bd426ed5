/*
 * Converts between native UTF-8 text and managed strings. Creation answers null when the managed
 * allocation throws, while the conversions back give empty text for null, empty or unconvertible
 * input.
 */
#include "Runtime/Mono/ScriptingStrings.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Unicode/UnicodeConversion.h"

ScriptingString ScriptingStringNew(const char* text)
{
    // The length of a null pointer is taken as zero, because strlen must not be given null.
    return ScriptingStringNewLength(text, text != nullptr ? std::strlen(text) : 0);
}

ScriptingString ScriptingStringNewLength(const char* bytes, const size_t byteCount)
{
    try
    {
        return System::String::NewUtf8(bytes, byteCount);
    }
    catch (const AotExceptionWrapper&)
    {
        return nullptr; // the heap is exhausted, which was reported
    }
}

ScriptingString ScriptingStringNewUpToZero(const char* bytes, const size_t byteCount)
{
    try
    {
        return System::String::NewUtf8UpToZero(bytes, byteCount);
    }
    catch (const AotExceptionWrapper&)
    {
        return nullptr; // the heap is exhausted, which was reported
    }
}

void ScriptingStringToTempString(ScriptingString text, TempString& output)
{
    // Cleared before the early return, so a reused buffer never keeps its previous text.
    output.clear();
    if (text == nullptr || text->GetLength() == 0)
        return;
    const size_t unitCount = static_cast<size_t>(text->GetLength());
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for two
    // units, so 5 units reserve 15 bytes and always fit.
    output.resize(unitCount * 3);
    const UnicodeConversionResult result =
        EncodeUTF16ToUTF8(text->GetChars(), unitCount, output.data(), output.size(), false);
    // Trims the unused reserve; a failed conversion leaves nothing rather than partial text.
    output.resize(result.succeeded ? result.written : 0);
}

EngineString ScriptingStringToCpp(ScriptingString text)
{
    EngineString converted;
    if (text == nullptr || text->GetLength() == 0)
        return converted;
    const size_t unitCount = static_cast<size_t>(text->GetLength());
    // Uses the same three-byte bound as ScriptingStringToTempString.
    converted.resize(unitCount * 3);
    const UnicodeConversionResult result =
        EncodeUTF16ToUTF8(text->GetChars(), unitCount, converted.data(), converted.size(), false);
    converted.resize(result.succeeded ? result.written : 0);
    return converted;
}
