/*
 * Decides by a case-sensitive substring match at any position whether an assembly is scanned.
 */
#include "Game/NodeGraph/NodeGraphScan.h"

#include <string>

#include "Game/NodeGraph/NodeGraphText.h"

namespace DerozGame
{
bool IsScannedAssemblyName(System::String* name)
{
    return Utf8Text(name).find(kScannedAssemblyText) != std::string::npos;
}
} // namespace DerozGame
