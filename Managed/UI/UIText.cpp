/*
 * Builds UTF-8 text from managed strings and from objects through their ToString.
 */
#include "Managed/UI/UIText.h"

#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"

void AppendManagedText(std::string& text, const System::String* value)
{
    // A null string, also one returned by ToString, adds nothing.
    if (value != nullptr)
        ConvertUTF16ToUTF8Lenient(value->GetChars(), static_cast<size_t>(value->GetLength()), text);
}

void AppendObjectText(std::string& text, System::Object* value)
{
    if (value == nullptr)
        text += "Null";
    else
        AppendManagedText(text, value->ToString());
}
