/*
 * Sends one constant message to the engine's debug log as an error; Report takes no arguments and
 * keeps no state, so repeated calls log the same text again.
 */
#include "Game/Framework/ErrorReporter.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
void ErrorReporter::Report()
{
    DerozEngine::Debug::LogError(System::String::NewUtf8(kErrorReportText));
}

void ErrorReporter::RegisterMembers()
{
    ManagedClassBuilder(ErrorReporter::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&ErrorReporter::Report>("Report");
}
} // namespace game::framework
