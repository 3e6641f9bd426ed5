/*
 * Implements the engine's composite string formatting in a single pass over the UTF-16 text. Plain
 * characters and doubled braces are copied, and each item is replaced through
 * AppendFormatArgument. With the argument 5, "{0}{{x}}" becomes "5{x}".
 */
#include "Managed/Engine/DerozString.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

namespace
{
constexpr const char* kBadFormatText = "Input string was not in a correct format.";

void AppendFormatArgument(std::u16string& out, System::Object* argument)
{
    if (argument == nullptr)
        return;
    String* const text = argument->ToString();
    if (text != nullptr)
        out.append(text->GetChars(), static_cast<size_t>(text->GetLength()));
}
} // namespace

String* DerozString::Format(String* format, System::ArrayOf<System::Object*>* args)
{
    if (format == nullptr)
        ThrowArgumentNullException("format");
    const char16_t* const chars = format->GetChars();
    const int32_t length = format->GetLength();
    const int32_t argumentCount = args != nullptr ? args->Length() : 0;
    std::u16string out;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = chars[i];
        // Doubled braces are tested first, so a closing brace that reaches the next check has no
        // partner and is an error.
        if ((c == u'{' || c == u'}') && i + 1 < length && chars[i + 1] == c)
        {
            out.push_back(c);
            ++i;
            continue;
        }
        if (c == u'}')
            ThrowArgumentException(kBadFormatText);
        if (c != u'{')
        {
            out.push_back(c);
            continue;
        }
        // The bound keeps the index from overflowing on long digit runs. For "{12345678}" the loop
        // stops at 1234567, finds 8 where the closing brace belongs and raises the format error.
        int64_t index = 0;
        int32_t j = i + 1;
        while (j < length && chars[j] >= u'0' && chars[j] <= u'9' && index < 1000000)
            index = index * 10 + (chars[j++] - u'0');
        if (j == i + 1 || j >= length || chars[j] != u'}')
            ThrowArgumentException(kBadFormatText);
        if (index >= argumentCount)
            ThrowArgumentException("Index (zero based) must be greater than or equal to zero and less than "
                                   "the size of the argument list.");
        AppendFormatArgument(out, args->Data()[index]);
        // Moves to the closing brace; the loop's own increment then steps past it.
        i = j;
    }
    return String::New(out.data(), static_cast<int32_t>(out.size()));
}
} // namespace DerozEngine
