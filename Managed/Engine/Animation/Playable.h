#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Array;
}

namespace DerozEngine
{
class Object;
}

namespace DerozEngine::Experimental::Director
{
// The director's play state, passed as a 32-bit integer.
enum class PlayState : int32_t
{
    Paused = 0,
    Playing = 1,
};

// A node of the director's playable graph. The engine's node is the first
// field, made by InstantiateEnginePlayable and freed once by the first of
// Dispose and the finalizer. A playable is valid while that field is set.
class Playable : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructors: a fresh unique identifier, then the native
    // playable (only when the flag is set).
    void Construct() { Construct(true); }
    void Construct(bool createEnginePlayable);
    static Playable* New();

    void Dispose();
    void Finalize() override;

    // Ports -1 (any port) pass the checks.
    static bool Connect(Playable* source, Playable* target) { return Connect(source, target, -1, -1); }
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void Disconnect(Playable* target, int32_t inputPort);
    float GetInputWeight(int32_t inputIndex);
    bool SetInputWeight(int32_t inputIndex, float weight);
    // Empty the list, then fill it with the inputs or outputs.
    void GetInputs(System::Object* list);
    void GetOutputs(System::Object* list);

    // Called by the director by name; the base versions do nothing.
    virtual void PrepareFrame(System::Object* info) { (void)info; }
    virtual void ProcessFrame(System::Object* info, System::Object* playerData)
    {
        (void)info;
        (void)playerData;
    }
    virtual void OnSetTime(float localTime) { (void)localTime; }
    virtual void OnSetPlayState(PlayState newState) { (void)newState; }

    static bool IsValid(const Playable* playable) { return playable != nullptr && playable->m_Ptr != nullptr; }
    // Two invalid playables are equal, a valid and an invalid one are not,
    // two valid ones are when the engine reports the same identifier.
    static bool op_Equality(Playable* left, Playable* right);
    static bool op_Inequality(Playable* left, Playable* right) { return !op_Equality(left, right); }
    static bool op_Implicit(Playable* playable) { return IsValid(playable); }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_UniqueId; }

    // Internal calls.
    static void InstantiateEnginePlayable(Playable* playable);
    static void ReleaseEnginePlayable(Playable* playable);
    static int32_t GenerateUniqueId();
    intptr_t GetUniqueIDInternal();
    bool SetInputWeightInternal(int32_t inputIndex, float weight);
    float GetInputWeightInternal(int32_t index);
    double get_time();
    void set_time(double value);
    int32_t get_state();
    void set_state(int32_t value);
    static bool ConnectInternal(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    static void DisconnectInternal(Playable* target, int32_t inputPort);
    int32_t get_inputCount();
    int32_t get_outputCount();
    Playable* GetInput(int32_t inputPort);
    Playable* GetOutput(int32_t outputPort);
    System::Array* GetInputs();
    System::Array* GetOutputs();
    void GetInputsInternal(System::Object* list);
    void GetOutputsInternal(System::Object* list);
    void ClearInputs();

    void* m_Ptr;
    int32_t m_UniqueId;

private:
    void ReleaseNative();
    // Raises IndexOutOfRangeException unless the port is one of the inputs
    // (or -1 when any port is allowed).
    void CheckInputPort(int32_t port, bool allowAnyPort);
    static void CheckValid(Playable* playable, const char* parameterName);
};
} // namespace DerozEngine::Experimental::Director
