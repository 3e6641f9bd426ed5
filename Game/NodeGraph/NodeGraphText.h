#pragma once

#include <string>

namespace System
{
class String;
} // namespace System
namespace DerozEngine
{
class Object;
} // namespace DerozEngine

namespace DerozGame
{
System::String* ManagedText(const std::string& text);
std::string Utf8Text(const System::String* text);
// The engine object's name in quotes, or "(null)" for a missing object.
std::string QuotedName(DerozEngine::Object* object);
// Warnings and errors through the engine's default logger.
void LogNodeGraphWarning(const std::string& text);
void LogNodeGraphError(const std::string& text);
} // namespace DerozGame
