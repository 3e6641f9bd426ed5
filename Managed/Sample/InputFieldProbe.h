#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

struct ManagedImage;

namespace System
{
class String;
}

namespace DerozSample
{
// Builds an event system, a canvas and a default input field centred on the
// screen, labelled in the GUI skin's font; reports
// "InputFieldProbe end-edit <text>" whenever editing ends.
class InputFieldProbe final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Start();
    void OnEndEdit(System::String* text);
};

void RegisterInputFieldProbe(ManagedImage* image);
} // namespace DerozSample
