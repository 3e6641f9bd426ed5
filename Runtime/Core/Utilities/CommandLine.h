#pragma once

#include <string_view>

#include "Runtime/Core/Utilities/StringUtilities.h"

// The process arguments, kept as the process received them (not copied).
// Options are written as one dash and a name compared without regard to the
// case of A-Z; an option's values are the arguments after its first occurrence
// up to the next argument beginning with '-'.
void ParseCommandLineArguments(int argc, char** argv);

bool HasCommandLineArgument(std::string_view name);
EngineStringList GetCommandLineValues(std::string_view name);
EngineString GetCommandLineValue(std::string_view name);

// False in batch mode or automated mode: no person is at the device.
bool IsHumanControllingUs();
bool IsRunningNativeTests();
