#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// One error or warning collected while a shader is scanned, parsed and
// converted.
struct ShaderMessage
{
    EngineString text;
    EngineString firstExtra;
    EngineString secondExtra;
    int32_t number = -1;
    int32_t line = 0;
    bool warning = false;
    bool persistent = false;
};

// Errors first, then by second extra text, line, number and text.
struct ShaderMessageLess
{
    bool operator()(const ShaderMessage& a, const ShaderMessage& b) const;
};

// The messages of one shader's parse, ordered and without duplicates; the
// parse driver decides afterwards whether the shader failed.
class ShaderMessageList
{
public:
    using Set = std::set<ShaderMessage, ShaderMessageLess, STLLabelAllocator<ShaderMessage, MemoryLabel::Shader>>;
    using const_iterator = Set::const_iterator;

    // Does nothing when an equal message is present.
    void Add(const char* text, int line, bool warning, bool persistent = false);
    void RemoveNonPersistent();
    bool HasErrors() const;

    bool empty() const { return m_Messages.empty(); }
    size_t size() const { return m_Messages.size(); }
    const_iterator begin() const { return m_Messages.begin(); }
    const_iterator end() const { return m_Messages.end(); }

private:
    Set m_Messages;
};

// printf-style formatting into a 10240-byte buffer: at most 10239 characters
// are kept.
EngineString FormatToEngineString(const char* format, ...) __attribute__((format(printf, 1, 2)));
EngineString ConcatToEngineString(const char* first, const EngineString& second);
