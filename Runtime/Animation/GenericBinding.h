#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// The script travels as an object reference, so loads and remaps resolve it.
template <class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    TRANSFER(path);
    TRANSFER(attribute);
    PPtr<Object> script;
    script.SetInstanceID(scriptInstanceID);
    transfer.Transfer(script, "script");
    scriptInstanceID = script.GetInstanceID();
    TRANSFER(classID);
    TRANSFER(customType);
    TRANSFER(isPPtrCurve);
}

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
