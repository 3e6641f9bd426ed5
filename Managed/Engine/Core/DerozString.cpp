#include "Managed/Engine/Core/DerozString.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

namespace DerozEngine
{
using System::String;

namespace
{
constexpr const char* kBadFormatText = "Input string was not in a correct format.";

void AppendFormatArgument(std::u16string& out, System::Object* argument, const char16_t* format,
                          const int32_t formatLength)
{
    if (argument == nullptr)
        return;
    String* const text = ManagedFormattedText(argument, format, formatLength);
    if (text != nullptr)
        out.append(text->GetChars(), static_cast<size_t>(text->GetLength()));
}
} // namespace

String* FormatBoxedValues(const char* format, ManagedClass* valueClass, const void* values, const int32_t count,
                          const size_t stride)
{
    System::ArrayOf<System::Object*>* const args = System::ArrayOf<System::Object*>::From(
        System::Array::New(System::Object::s_Class, static_cast<uintptr_t>(count)));
    const char* const bytes = static_cast<const char*>(values);
    for (int32_t index = 0; index < count; ++index)
        args->Data()[index] = ManagedValueBox(valueClass, bytes + static_cast<size_t>(index) * stride);
    return DerozString::Format(String::NewUtf8(format), args);
}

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
        int64_t index = 0;
        int32_t j = i + 1;
        while (j < length && chars[j] >= u'0' && chars[j] <= u'9' && index < 1000000)
            index = index * 10 + (chars[j++] - u'0');
        if (j == i + 1 || j >= length || (chars[j] != u'}' && chars[j] != u':'))
            ThrowArgumentException(kBadFormatText);
        // "{index:format}": the format runs to the closing brace.
        int32_t formatStart = j;
        if (chars[j] == u':')
        {
            formatStart = ++j;
            while (j < length && chars[j] != u'}' && chars[j] != u'{')
                ++j;
            if (j >= length || chars[j] != u'}')
                ThrowArgumentException(kBadFormatText);
        }
        if (index >= argumentCount)
            ThrowArgumentException("Index (zero based) must be greater than or equal to zero and less than "
                                   "the size of the argument list.");
        AppendFormatArgument(out, args->Data()[index], chars + formatStart, j - formatStart);
        i = j;
    }
    return String::New(out.data(), static_cast<int32_t>(out.size()));
}
} // namespace DerozEngine
