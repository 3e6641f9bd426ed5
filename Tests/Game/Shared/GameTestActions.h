/*
 * Builds delegates that leave their label in a shared list when invoked, so a test can check which
 * actions ran and in what order. Register has to run before Make, which searches the registered
 * methods by name.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

// Parameterless actions for the game's scheduling calls: each records its
// name when invoked; "Throw" raises, "Chain" queues "Chained" on the runner.
class RecordedAction final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Run() { Calls().push_back(Label()); }
    void Throw()
    {
        // Recorded before the throw, so an action that fails still shows that it ran.
        Calls().push_back(Label());
        ThrowInvalidOperationException("thrown by an action");
    }
    std::string Label() const
    {
        char buffer[64];
        ManagedStringToUtf8(name, buffer, sizeof buffer);
        return buffer;
    }

    // One list serves the whole program and keeps its entries until a test clears it.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    static void Register(ManagedImage* const image)
    {
        // A second call does nothing, so each test may call Register.
        if (s_Class != nullptr)
            return;
        RegisterManagedClass<RecordedAction>(image, "", "RecordedAction")
            .Method<&RecordedAction::Run>("Run")
            .Method<&RecordedAction::Throw>("Throw");
    }

    // The method must be one of the registered names, "Run" or "Throw"; with another name found
    // stays null.
    static System::Action<>* Make(const std::string& label, const char* method = "Run")
    {
        RecordedAction* const target = ManagedNew<RecordedAction>();
        target->name = System::String::NewUtf8(label.c_str());
        const ManagedMethod* found = nullptr;
        for (const ManagedMethod* const candidate : s_Class->methods)
        {
            if (candidate->name == method)
                found = candidate;
        }
        return static_cast<System::Action<>*>(System::Delegate::Create(System::Action<>::s_Class, target, found));
    }

    System::String* name;
};
