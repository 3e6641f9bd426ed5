/*
 * Keeps shader messages in an ordered set and builds engine strings by formatting or joining.
 * ShaderMessageLess puts errors ahead of warnings, and HasErrors depends on that order because it
 * looks only at the first element.
 */
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
// Byte-wise, the shorter prefix first.
int CompareMessageText(const EngineString& a, const EngineString& b)
{
    const std::string_view left(a.data(), a.size());
    const std::string_view right(b.data(), b.size());
    return left.compare(right);
}
} // namespace

// The persistent flag takes no part, so messages that differ only in it compare as equivalent.
bool ShaderMessageLess::operator()(const ShaderMessage& a, const ShaderMessage& b) const
{
    if (a.warning != b.warning)
        return !a.warning;
    // Outranks the line: within one severity, messages sharing secondExtra stay together, sorted
    // by line inside that group.
    if (const int extra = CompareMessageText(a.secondExtra, b.secondExtra); extra != 0)
        return extra < 0;
    if (a.line != b.line)
        return a.line < b.line;
    if (a.number != b.number)
        return a.number < b.number;
    return CompareMessageText(a.text, b.text) < 0;
}

void ShaderMessageList::Add(const char* const text, const int line, const bool warning, const bool persistent)
{
    ShaderMessage message;
    message.text = text != nullptr ? text : "";
    message.line = line;
    message.warning = warning;
    message.persistent = persistent;
    m_Messages.insert(std::move(message));
}

void ShaderMessageList::RemoveNonPersistent()
{
    for (Set::iterator it = m_Messages.begin(); it != m_Messages.end();)
    {
        if (it->persistent)
            ++it;
        else
            it = m_Messages.erase(it);
    }
}

bool ShaderMessageList::HasErrors() const
{
    // Errors sort first.
    return !m_Messages.empty() && !m_Messages.begin()->warning;
}

EngineString FormatToEngineString(const char* const format, ...)
{
    char buffer[10240];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    if (written < 0)
        return EngineString();
    // vsnprintf returns the untruncated length: for 12000 characters the buffer holds 10239 plus
    // the terminator, so using written here would read past its end.
    return EngineString(buffer, std::strlen(buffer));
}

EngineString ConcatToEngineString(const char* const first, const EngineString& second)
{
    // A null first counts as empty text.
    const size_t firstLength = first != nullptr ? std::strlen(first) : 0;
    EngineString result;
    result.reserve(firstLength + second.size());
    result.append(first != nullptr ? first : "", firstLength);
    result.append(second.data(), second.size());
    return result;
}
