#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"

// A persistent pointer reduced to its instance ID, for the fuzzed object layouts.
struct FuzzPointer
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

// Bytes cut into exactly sized blocks (the last one short), so that any read past a
// block or past the end is caught by the sanitizer.
class ExactSizeBlocks
{
public:
    ExactSizeBlocks(const std::vector<uint8_t>& bytes, const size_t blockSize) : m_Length(bytes.size())
    {
        for (size_t offset = 0; offset < bytes.size(); offset += blockSize)
        {
            m_Storage.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                   bytes.begin() +
                                       static_cast<std::ptrdiff_t>(std::min(bytes.size(), offset + blockSize)));
        }
        for (std::vector<uint8_t>& block : m_Storage)
        {
            m_Blocks.push_back(block.data());
        }
        m_BlockSize = blockSize;
    }

    bool Empty() const { return m_Blocks.empty(); }
    MemoryCacherReadBlocks MakeCacher() const { return MemoryCacherReadBlocks(m_Blocks.data(), m_Length, m_BlockSize); }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
    uint64_t m_Length;
    size_t m_BlockSize = 0;
};
