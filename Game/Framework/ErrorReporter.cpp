#include "Game/Framework/ErrorReporter.h"

#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
void ErrorReporter::Report()
{
    DerozEngine::Debug::LogError(System::String::NewUtf8(kErrorReportText));
}
} // namespace game::framework
