#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// Which property one runtime value of a clip drives: the target's path hash from the
// animated root, the property (a hash or a number), the component class, and the script
// when the component is a script behaviour.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0; // 1 when the value switches object references

    // 24 bytes in a stream: no padding after the two bytes.
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(path);
        TRANSFER(attribute);
        TRANSFER(script);
        TRANSFER(classID);
        TRANSFER(customType);
        TRANSFER(isPPtrCurve);
    }
};

// Held by a clip beside its muscle record, in ordinary arrays.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{MemoryLabel::DynamicArray};
    // The objects that object-reference curves switch between, indexed by those curves' values.
    dynamic_array<PPtr<Object>> pptrCurveMapping{MemoryLabel::DynamicArray};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(genericBindings);
        TRANSFER(pptrCurveMapping);
    }
};
