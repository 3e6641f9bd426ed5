#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// Where a block of streamed data lies: a file of the engine's file systems,
// an offset and a size. Audio clips name the data they stream with it.
//
// Serialized fields in order: m_Source ("string", aligned), m_Offset
// ("UInt64"), m_Size ("UInt64"), each with meta flag 1 but the characters of
// m_Source, which carry 0 (stored type trees are compared with exactly this
// layout); the pointer-remapping walk visits nothing. Every reading transfer ends with ValidateSource(),
// since m_Source comes from data.
struct StreamedResource
{
    static const char* GetTypeString() { return "StreamedResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        constexpr uint32_t kHiddenField = 1;
        transfer.Transfer(m_Source, "m_Source", kHiddenField);
        if constexpr (requires { transfer.SetLastNodeMetaFlags(0); })
            transfer.SetLastNodeMetaFlags(0);
        transfer.Transfer(m_Offset, "m_Offset", kHiddenField);
        transfer.Transfer(m_Size, "m_Size", kHiddenField);
        if (transfer.IsReading())
            ValidateSource();
    }

    EngineString m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }

    // Keeps m_Source only when it names a file the engine's file systems serve;
    // otherwise logs an error and empties the resource. Answers whether it was kept.
    bool ValidateSource();
};

// True for a path relative to the data folder that never climbs above it, or
// such a path inside the archive ("archive:/") or memory ("mem:/") file
// systems. Absolute paths, "~" and ".." escaping the root are refused.
bool IsStreamedResourcePathAllowed(std::string_view path);
