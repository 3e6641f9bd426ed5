/*
 * Keeps a graph of nodes in which each connection is stored twice, as an input of the target and
 * as an output of the source. Connect and Disconnect edit both sides, and Release removes a node
 * from its neighbours before freeing it. Inputs and their weights are parallel arrays and must
 * keep the same length.
 */
#include "Runtime/Mono/Playable.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

Playable::Playable(ScriptingObject managed)
    : m_Managed(managed), m_Inputs(MemoryLabel::Director), m_InputWeights(MemoryLabel::Director),
      m_Outputs(MemoryLabel::Director)
{
}

// Gives null when the allocation fails. The memory comes from a labelled allocator, so a node has
// to be freed through Release, not with delete.
Playable* Playable::Create(ScriptingObject managed)
{
    void* const memory = NewWithLabel(sizeof(Playable), MemoryLabel::Director, alignof(Playable), __FILE__, __LINE__);
    return memory != nullptr ? ::new (memory) Playable(managed) : nullptr;
}

void Playable::Release(Playable* playable)
{
    if (playable == nullptr)
        return;
    // Detaches the sources first; the loop below then handles the targets, which would otherwise
    // keep pointers to freed memory.
    playable->ClearInputs();
    for (Playable* const target : playable->m_Outputs)
    {
        if (target == nullptr)
            continue;
        // Checks every input, since one node may feed several ports of the same target.
        for (Playable*& input : target->m_Inputs)
        {
            if (input == playable)
                input = nullptr;
        }
    }
    playable->~Playable();
    DeleteWithLabel(static_cast<void*>(playable), MemoryLabel::Director);
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    if (source != nullptr)
    {
        const int32_t outputs = source->GetOutputCount();
        // With 2 outputs, port 2 or a negative port appends, 0 and 1 reuse an empty slot, and 3 is
        // refused. These checks come before any change, so a refusal leaves both nodes untouched.
        if (sourceOutputPort > outputs)
        {
            ErrorString("attempting to explicitely set an output connection to a non-existing port");
            return false;
        }
        if (sourceOutputPort >= 0 && sourceOutputPort < outputs && source->m_Outputs[sourceOutputPort] != nullptr)
        {
            ErrorString(FormatString("Cannot connect output %d, it is already connected, the tree topology will be "
                                     "invalid. Disconnect it first",
                                     sourceOutputPort));
            return false;
        }
    }
    if (target != nullptr)
    {
        // A negative port means the next free one at the end, and the resize below then creates
        // it.
        if (targetInputPort < 0)
            targetInputPort = target->GetInputCount();
        if (targetInputPort >= target->GetInputCount())
        {
            // With 2 inputs and port 4 both arrays grow to 5; the new ports start empty with
            // weight 0.
            target->m_Inputs.resize_initialized(static_cast<size_t>(targetInputPort) + 1, nullptr);
            target->m_InputWeights.resize_initialized(static_cast<size_t>(targetInputPort) + 1, 0.0f);
        }
        target->m_Inputs[targetInputPort] = source;
    }
    if (source != nullptr)
    {
        if (sourceOutputPort < 0 || sourceOutputPort == source->GetOutputCount())
            source->m_Outputs.push_back(target);
        else
            source->m_Outputs[sourceOutputPort] = target;
    }
    return true;
}

void Playable::Disconnect(Playable* target, const int32_t inputPort)
{
    if (target == nullptr)
        return;
    if (inputPort < 0 || inputPort >= target->GetInputCount())
    {
        ErrorString(FormatString("Attempt to disconnect invalid input (%d)", inputPort));
        return;
    }
    Playable* const source = target->m_Inputs[inputPort];
    target->m_Inputs[inputPort] = nullptr;
    if (source == nullptr)
        return;
    // Clears one matching slot only, as one connection is being removed. The slot stays in the
    // array, so the other port numbers do not shift.
    for (Playable*& output : source->m_Outputs)
    {
        if (output == target)
        {
            output = nullptr;
            break;
        }
    }
}

void Playable::ClearInputs()
{
    // Disconnect empties ports without removing them, so the count stays the same during the loop.
    for (int32_t port = 0; port < GetInputCount(); ++port)
        Disconnect(this, port);
    m_Inputs.clear_dealloc();
    m_InputWeights.clear_dealloc();
}

// Null stands for both an empty port and an index out of range.
Playable* Playable::GetInput(const int32_t index) const
{
    return index >= 0 && index < GetInputCount() ? m_Inputs[index] : nullptr;
}

Playable* Playable::GetOutput(const int32_t index) const
{
    return index >= 0 && index < GetOutputCount() ? m_Outputs[index] : nullptr;
}

// An index out of range is ignored; setting a weight never adds a port.
void Playable::SetInputWeight(const int32_t index, const float weight)
{
    if (index >= 0 && index < GetInputCount())
        m_InputWeights[index] = weight;
}

float Playable::GetInputWeight(const int32_t index) const
{
    return index >= 0 && index < GetInputCount() ? m_InputWeights[index] : 0.0f;
}
