#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

// A node of the director's playable graph as scripts drive it: input ports
// with weights, output ports, a local time and a play state. Each port holds
// the connected node or nothing. The node belongs to its managed object,
// which creates it, keeps it in its first field and releases it; a released
// node leaves every connection first, so no other node points at it. The
// graph's evaluation belongs to the animation module, which this build does
// not run. Main thread only.
class Playable
{
public:
    // Under the director's memory label; null when the allocation failed.
    static Playable* Create(ScriptingObject managed);
    // Disconnects every port, then frees the node.
    static void Release(Playable* playable);

    ScriptingObject GetManaged() const { return m_Managed; }

    // False, with a message, when the source's output port is taken or lies
    // beyond its outputs. A port below 0 means a new port at the end; a
    // target input beyond the count adds empty ports up to it. Either node may
    // be null: the other side gets an empty port.
    static bool Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort);
    // Logs an invalid port; the port stays, empty.
    static void Disconnect(Playable* target, int32_t inputPort);
    void ClearInputs();

    int32_t GetInputCount() const { return static_cast<int32_t>(m_Inputs.size()); }
    int32_t GetOutputCount() const { return static_cast<int32_t>(m_Outputs.size()); }
    // Null for an index out of range or an empty port.
    Playable* GetInput(int32_t index) const;
    Playable* GetOutput(int32_t index) const;
    // Out-of-range indices are ignored and read as 0.
    void SetInputWeight(int32_t index, float weight);
    float GetInputWeight(int32_t index) const;

    virtual double GetTime() const { return m_Time; }
    virtual void SetTime(double time) { m_Time = time; }
    virtual int32_t GetPlayState() const { return m_PlayState; }
    virtual void SetPlayState(int32_t state) { m_PlayState = state; }

protected:
    explicit Playable(ScriptingObject managed);
    virtual ~Playable() = default;

private:
    ScriptingObject m_Managed;
    dynamic_array<Playable*> m_Inputs;
    dynamic_array<float> m_InputWeights;
    dynamic_array<Playable*> m_Outputs;
    double m_Time = 0.0;
    int32_t m_PlayState = 0;
};
