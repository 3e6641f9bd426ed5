// A downloaded bundle arrives piece by piece and is written while it arrives:
// any bytes fed to the streaming converter, in pieces of any size, are
// refused or converted, and a conversion that ends well reads back with the
// source's directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Tests/Fuzz/Files/FuzzFileSystem.h"

namespace
{
constexpr const char* kOutputPath = "mem:/converted.bundle";

class Listener : public IArchiveStorageConverterListener
{
public:
    Listener(const int32_t type, const uint32_t chunk) : m_Type(type), m_Chunk(chunk) {}

    bool OnArchiveHeader(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        return converter.BeginOutput(kOutputPath, m_Type, m_Chunk);
    }
    bool OnArchiveDirectory(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }

private:
    int32_t m_Type;
    uint32_t m_Chunk;
};

// The output reads back with the directory the source had.
void CheckOutput(const ArchiveDirectory& source)
{
    ArchiveStorageReader* const reader = ArchiveStorageReader::Create();
    if (reader->Initialize(kOutputPath, 0) != 0 || !reader->IsDirectoryComplete())
        std::abort();
    const ArchiveDirectory& output = reader->GetDirectory();
    if (output.size() != source.size())
        std::abort();
    for (size_t i = 0; i < output.size(); ++i)
    {
        if (output[i].path != source[i].path || output[i].size != source[i].size)
            std::abort();
    }
    reader->CloseFile();
    reader->Release();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeFuzzFileSystem();
    if (size < 2)
        return 0;
    // First byte: the wanted compression (none or LZ4) and the chunk size;
    // second: the size of the pieces fed.
    const int32_t type = (data[0] & 1) != 0 ? kCompressionLZ4 : kCompressionNone;
    const uint32_t chunk = (data[0] & 2) != 0 ? 256u : 131072u;
    const size_t piece = 1 + static_cast<size_t>(data[1]) * 37;
    data += 2;
    size -= 2;

    Listener listener(type, chunk);
    {
        ArchiveStorageConverter converter(&listener, false);
        bool failed = false;
        for (size_t offset = 0; offset < size && !failed; offset += piece)
            failed = converter.Feed(data + offset, std::min(piece, size - offset)) < 0;
        converter.GetProgress();
        converter.GetEstimatedOutputSize();
        uint32_t crc = 0;
        const bool copying = converter.IsCopying();
        if (!failed && converter.End(&crc) && !copying)
        {
            const ArchiveDirectory* const directory = converter.GetDirectory();
            if (directory == nullptr)
                std::abort();
            CheckOutput(*directory);
        }
    }
    GetFileSystem()->Delete(kOutputPath, false);
    return 0;
}
