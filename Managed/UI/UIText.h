#pragma once

#include <string>

namespace System
{
class Object;
class String;
} // namespace System

// UTF-8 pieces of the toolkit's text forms.
void AppendManagedText(std::string& text, const System::String* value);
// The object's ToString, "Null" for none.
void AppendObjectText(std::string& text, System::Object* value);
