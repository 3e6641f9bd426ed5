#pragma once

#include <string>
#include <vector>

// The process arguments, kept as the process received them (not copied).
// Options are written as one dash and a name compared without regard to the
// case of A-Z; an option's values are the arguments after its first occurrence
// up to the next argument beginning with '-'.
void ParseCommandLineArguments(int argc, char** argv);

bool HasCommandLineArgument(const std::string& name);
std::vector<std::string> GetCommandLineValues(const std::string& name);
std::string GetCommandLineValue(const std::string& name);

// False in batch mode or automated mode: no person is at the device.
bool IsHumanControllingUs();
bool IsRunningNativeTests();
