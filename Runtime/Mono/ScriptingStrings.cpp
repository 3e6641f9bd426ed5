#include "Runtime/Mono/ScriptingStrings.h"

#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Unicode/UnicodeConversion.h"

ScriptingString ScriptingStringNew(const char* text)
{
    return System::String::NewUtf8(text);
}

ScriptingString ScriptingStringNewLength(const char* bytes, const size_t byteCount)
{
    return System::String::NewUtf8(bytes, byteCount);
}

std::string ScriptingStringToCpp(ScriptingString text)
{
    std::string converted;
    if (text == nullptr || text->GetLength() == 0)
        return converted;
    const size_t unitCount = static_cast<size_t>(text->GetLength());
    converted.resize(unitCount * 3);
    const UnicodeConversionResult result =
        EncodeUTF16ToUTF8(text->GetChars(), unitCount, converted.data(), converted.size(), false);
    converted.resize(result.succeeded ? result.written : 0);
    return converted;
}
