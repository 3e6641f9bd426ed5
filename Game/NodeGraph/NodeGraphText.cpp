/*
 * Carries text between UTF-8 std::string and managed strings, and sends node-graph messages to the
 * engine log through that conversion.
 */
#include "Game/NodeGraph/NodeGraphText.h"

#include <vector>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozGame
{
System::String* ManagedText(const std::string& text)
{
    return System::String::NewUtf8(text.data(), text.size());
}

std::string Utf8Text(const System::String* text)
{
    // Null becomes empty text, so IsScannedAssemblyName, for one, simply finds no match in it.
    if (text == nullptr)
        return std::string();
    // A UTF-16 unit needs at most three UTF-8 bytes.
    std::vector<char> buffer(static_cast<size_t>(text->GetLength()) * 3 + 1);
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    // Built from a C string, so the result ends at the first zero character.
    return buffer.data();
}

std::string QuotedName(DerozEngine::Object* object)
{
    if (!DerozEngine::Object::op_Implicit(object))
        return "(null)";
    return "'" + Utf8Text(object->get_name()) + "'";
}

void LogNodeGraphWarning(const std::string& text)
{
    DerozEngine::Debug::LogWarning(ManagedText(text));
}

void LogNodeGraphError(const std::string& text)
{
    DerozEngine::Debug::LogError(ManagedText(text));
}
} // namespace DerozGame
