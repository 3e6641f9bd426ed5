#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
// Logs a fixed error through the debug log (wired to scene events).
class ErrorReporter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kErrorReportText = "ErrorReporter: an error was reported.";

    void Report();
};
} // namespace game::framework
