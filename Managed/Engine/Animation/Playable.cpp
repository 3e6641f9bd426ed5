#include "Managed/Engine/Animation/Playable.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine::Experimental::Director
{
namespace
{
[[noreturn]] void PlayableRaise(const char* className, const std::string& message)
{
    ManagedRaise(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", className, message.c_str()));
}

// The class library's List<Playable> exposes Clear; a list of another
// element type cannot be emptied here.
void PlayableClearList(System::Object* list)
{
    using PlayableList = System::Collections::Generic::List<Playable*>;
    NullCheck(list);
    if (PlayableList::s_Class == nullptr || list->GetManagedClass() != PlayableList::s_Class)
        ThrowArgumentException("The list must be a List<Playable>.", "list");
    static_cast<PlayableList*>(list)->Clear();
}
} // namespace

void Playable::Construct(const bool createEnginePlayable)
{
    m_Ptr = nullptr;
    m_UniqueId = GenerateUniqueId();
    if (createEnginePlayable)
        InstantiateEnginePlayable(this);
}

Playable* Playable::New()
{
    Playable* const playable = ManagedNew<Playable>();
    playable->Construct();
    return playable;
}

void Playable::ReleaseNative()
{
    ReleaseEnginePlayable(this);
    m_Ptr = nullptr;
}

void Playable::Dispose()
{
    ReleaseNative();
    ManagedSuppressFinalize(this);
}

void Playable::Finalize()
{
    try
    {
        ReleaseNative();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void Playable::CheckValid(Playable* playable, const char* parameterName)
{
    if (!IsValid(playable))
        PlayableRaise("NullReferenceException",
                      std::string("The playable passed as argument '") + parameterName + "' is null or disposed.");
}

void Playable::CheckInputPort(const int32_t port, const bool allowAnyPort)
{
    if (port == -1 && allowAnyPort)
        return;
    if (port < 0)
        PlayableRaise("IndexOutOfRangeException", "Index must be greater than 0");
    System::Array* const inputs = GetInputs();
    const int32_t count = inputs != nullptr ? static_cast<int32_t>(inputs->GetLength()) : 0;
    if (port < count)
        return;
    PlayableRaise("IndexOutOfRangeException", "Cannot access input " + std::to_string(port) + ", only " +
                                                  std::to_string(count) + " inputs are available.");
}

bool Playable::Connect(Playable* source, Playable* target, const int32_t sourceOutputPort,
                       const int32_t targetInputPort)
{
    CheckValid(source, "source");
    source->CheckInputPort(sourceOutputPort, true);
    NullCheck(target)->CheckInputPort(targetInputPort, true);
    return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
}

void Playable::Disconnect(Playable* target, const int32_t inputPort)
{
    CheckValid(target, "target");
    target->CheckInputPort(inputPort, false);
    DisconnectInternal(target, inputPort);
}

float Playable::GetInputWeight(const int32_t inputIndex)
{
    CheckInputPort(inputIndex, false);
    return GetInputWeightInternal(inputIndex);
}

bool Playable::SetInputWeight(const int32_t inputIndex, const float weight)
{
    CheckInputPort(inputIndex, false);
    return SetInputWeightInternal(inputIndex, weight);
}

void Playable::GetInputs(System::Object* list)
{
    PlayableClearList(list);
    GetInputsInternal(list);
}

void Playable::GetOutputs(System::Object* list)
{
    PlayableClearList(list);
    GetOutputsInternal(list);
}

bool Playable::op_Equality(Playable* left, Playable* right)
{
    const bool leftValid = IsValid(left);
    const bool rightValid = IsValid(right);
    if (!leftValid && !rightValid)
        return true;
    if (leftValid != rightValid)
        return false;
    return left->GetUniqueIDInternal() == right->GetUniqueIDInternal();
}

bool Playable::Equals(System::Object* other)
{
    Playable* const playable = dynamic_cast<Playable*>(other);
    if (playable == nullptr)
        return false;
    return op_Equality(this, playable);
}
void Playable::InstantiateEnginePlayable(Playable* playable)
{
    DEROZ_EXTERN(void (*)(Playable*), "DerozEngine.Experimental.Director.Playable::InstantiateEnginePlayable("
                                      "DerozEngine.Experimental.Director.Playable)")
    (playable);
}

void Playable::ReleaseEnginePlayable(Playable* playable)
{
    DEROZ_EXTERN(
        void (*)(Playable*),
        "DerozEngine.Experimental.Director.Playable::ReleaseEnginePlayable(DerozEngine.Experimental.Director.Playable)")
    (playable);
}

int32_t Playable::GenerateUniqueId()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Experimental.Director.Playable::GenerateUniqueId()")();
}

intptr_t Playable::GetUniqueIDInternal()
{
    return DEROZ_EXTERN(intptr_t(*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetUniqueIDInternal()")(this);
}

bool Playable::SetInputWeightInternal(const int32_t inputIndex, const float weight)
{
    return DEROZ_EXTERN(
        bool (*)(Playable*, int32_t, float),
        "DerozEngine.Experimental.Director.Playable::SetInputWeightInternal(System.Int32,System.Single)")(
        this, inputIndex, weight);
}

float Playable::GetInputWeightInternal(const int32_t index)
{
    return DEROZ_EXTERN(float (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetInputWeightInternal(System.Int32)")(this,
                                                                                                            index);
}

double Playable::get_time()
{
    return DEROZ_EXTERN(double (*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_time()")(this);
}

void Playable::set_time(const double value)
{
    DEROZ_EXTERN(void (*)(Playable*, double), "DerozEngine.Experimental.Director.Playable::set_time(System.Double)")
    (this, value);
}

int32_t Playable::get_state()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_state()")(this);
}

void Playable::set_state(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Playable*, int32_t),
                 "DerozEngine.Experimental.Director.Playable::set_state(DerozEngine.Experimental.Director.PlayState)")
    (this, value);
}

bool Playable::ConnectInternal(Playable* source, Playable* target, const int32_t sourceOutputPort,
                               const int32_t targetInputPort)
{
    return DEROZ_EXTERN(
        bool (*)(Playable*, Playable*, int32_t, int32_t),
        "DerozEngine.Experimental.Director.Playable::ConnectInternal(DerozEngine.Experimental.Director.Playable,"
        "DerozEngine.Experimental.Director.Playable,System.Int32,System.Int32)")(source, target, sourceOutputPort,
                                                                                 targetInputPort);
}

void Playable::DisconnectInternal(Playable* target, const int32_t inputPort)
{
    DEROZ_EXTERN(void (*)(Playable*, int32_t), "DerozEngine.Experimental.Director.Playable::DisconnectInternal("
                                               "DerozEngine.Experimental.Director.Playable,System.Int32)")
    (target, inputPort);
}

int32_t Playable::get_inputCount()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_inputCount()")(this);
}

int32_t Playable::get_outputCount()
{
    return DEROZ_EXTERN(int32_t(*)(Playable*), "DerozEngine.Experimental.Director.Playable::get_outputCount()")(this);
}

Playable* Playable::GetInput(const int32_t inputPort)
{
    return DEROZ_EXTERN(Playable * (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetInput(System.Int32)")(this, inputPort);
}

Playable* Playable::GetOutput(const int32_t outputPort)
{
    return DEROZ_EXTERN(Playable * (*)(Playable*, int32_t),
                        "DerozEngine.Experimental.Director.Playable::GetOutput(System.Int32)")(this, outputPort);
}

System::Array* Playable::GetInputs()
{
    return DEROZ_EXTERN(System::Array * (*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetInputs()")(this);
}

System::Array* Playable::GetOutputs()
{
    return DEROZ_EXTERN(System::Array * (*)(Playable*),
                        "DerozEngine.Experimental.Director.Playable::GetOutputs()")(this);
}

void Playable::GetInputsInternal(System::Object* list)
{
    DEROZ_EXTERN(void (*)(Playable*, System::Object*),
                 "DerozEngine.Experimental.Director.Playable::GetInputsInternal(System.Object)")
    (this, list);
}

void Playable::GetOutputsInternal(System::Object* list)
{
    DEROZ_EXTERN(void (*)(Playable*, System::Object*),
                 "DerozEngine.Experimental.Director.Playable::GetOutputsInternal(System.Object)")
    (this, list);
}

void Playable::ClearInputs()
{
    DEROZ_EXTERN(void (*)(Playable*), "DerozEngine.Experimental.Director.Playable::ClearInputs()")(this);
}
} // namespace DerozEngine::Experimental::Director
