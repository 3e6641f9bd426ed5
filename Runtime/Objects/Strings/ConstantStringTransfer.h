#pragma once

#include <type_traits>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Strings/ConstantString.h"

class PPtrRemapTransfer;

// Transfers a ConstantString as a "string" field. Reads keep the current text
// when the field is absent (a converting read) and store the result with the
// owner's memory label.
template <class TransferFunction>
void TransferConstantString(TransferFunction& transfer, ConstantString& text, const char* name, const MemoryLabel label)
{
    // A name holds no persistent pointers.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        return;
    }
    else
    {
        TempString buffer(text.c_str());
        transfer.Transfer(buffer, name);
        if (transfer.IsReading())
            text.assign(buffer.c_str(), label);
    }
}
