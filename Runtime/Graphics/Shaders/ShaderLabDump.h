#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/LabelledString.h"

class ShaderMessageList;

namespace ShaderLab
{
class ParserShader;

// One line per token: "<line> <token> [value]", then the messages. For
// golden files and the dump tool.
EngineString DumpShaderLabTokens(const char* text, size_t length);
// The parsed tree, indented, fields the conversion reads and the
// fixed-function ones kept; "null" for a failed parse.
EngineString DumpParserShader(const ParserShader* shader);
// "<line> error|warning: <text>" per message, in list order.
EngineString DumpShaderMessages(const ShaderMessageList& messages);
} // namespace ShaderLab
