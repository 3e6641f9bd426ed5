#include "Runtime/Mono/ScriptingStrings.h"

#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"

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
    converted.reserve(static_cast<size_t>(text->GetLength()) * 3);
    if (!ConvertUTF16ToUTF8Lenient(text->GetChars(), static_cast<size_t>(text->GetLength()), converted))
        converted.clear();
    return converted;
}
