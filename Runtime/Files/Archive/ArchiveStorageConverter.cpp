#include "Runtime/Files/Archive/ArchiveStorageConverter.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/IFileAdapter.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/RingBufferMemoryFileData.h"

namespace
{
// Signatures are at most 12 characters and a NUL: nothing is parsed before a
// 13th byte has arrived.
constexpr uint64_t kMinimumHeaderBytes = 12;

// Whether the block's compression suits the wanted output type; a streamed
// compressed block always needs decoding (it cannot be read in pieces).
bool BlockSuitsTarget(const StorageBlock& block, const int32_t target)
{
    const int32_t type = block.GetCompressionType();
    if (block.IsStreamed() && type != kCompressionNone)
        return false;
    if (target == kCompressionLZ4)
        return type == kCompressionNone || type == kCompressionLZ4 || type == kCompressionLZ4HC;
    return type == target;
}
} // namespace

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, const bool threaded)
    : m_Listener(listener), m_InputData(nullptr), m_InputFile(nullptr), m_Fed(0), m_Consumed(0), m_Reader(nullptr),
      m_BytesNeeded(0), m_Processed(0), m_Total(0), m_HeaderParsed(false), m_DirectoryReported(false),
      m_RawOutput(nullptr), m_Creator(nullptr), m_Buffer(MemoryLabel::File), m_ChunkSize(0), m_Throttled(false),
      m_SuppressWake(false), m_WorkerSleeps(0), m_Failed(false), m_Threaded(threaded)
{
    // The ring starts non-blocking: the reader needs every byte up to the end
    // of the blocks info before anything can be consumed.
    m_InputData = RingBufferMemoryFileData::Create(MemoryLabel::File, kInputBlockSize);
    m_InputFile = MemoryFile::Create(MemoryLabel::File, m_InputData, kFileOpenRead);
    m_InputData->Release();
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    m_SuppressWake.store(true, std::memory_order_release);
    m_Worker.SignalQuit();
    m_Wake.Signal();
    m_Worker.WaitForExit(true);

    if (m_RawOutput != nullptr)
    {
        m_RawOutput->Close();
        DeleteWithLabel(m_RawOutput, MemoryLabel::File);
    }
    if (m_Creator != nullptr)
        DeleteWithLabel(m_Creator, MemoryLabel::File);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
    }
    MemoryFile::Destroy(m_InputFile);
}

void ArchiveStorageConverter::SetPriority(const int32_t priority)
{
    m_Worker.SetPriority(priority);
}

int32_t ArchiveStorageConverter::Feed(const void* bytes, const uint64_t length)
{
    // After a failure nothing consumes the ring any more: a write could wait
    // for ever on a full one.
    if (m_Threaded && m_Failed.load(std::memory_order_acquire))
        return kStepError;

    // Written straight into the ring (which locks itself), never through the
    // input file, whose position belongs to the worker.
    const uint64_t written = m_InputData->Write(m_Fed, length, bytes);
    m_Fed += written;
    if (written != length)
        return kStepError;

    if (!m_Threaded)
        return Step();

    if (m_Failed.load(std::memory_order_acquire))
        return kStepError;
    if (!m_Worker.IsRunning() && !m_Worker.Run(&ArchiveStorageConverter::WorkerEntry, this))
        return kStepError;
    m_Wake.Signal();
    return kStepDone;
}

void* ArchiveStorageConverter::WorkerEntry(void* userData)
{
    static_cast<ArchiveStorageConverter*>(userData)->WorkerLoop();
    return nullptr;
}

void ArchiveStorageConverter::WorkerLoop()
{
    while (!m_Worker.IsQuitSignaled())
    {
        const int32_t result = Step();
        if (result == kStepError)
        {
            m_Failed.store(true, std::memory_order_release);
            // Releases a feeder waiting on a full ring, for good.
            m_InputData->SetBlocking(false);
            m_InputData->DiscardBefore(m_InputData->Size());
            return;
        }
        // Waiting for more input, or done and idle until End: either way the
        // next feed or the end request signals. Each signal is consumed once,
        // so a feed between the step and the wait is never missed.
        if (!m_SuppressWake.load(std::memory_order_acquire))
        {
            m_WorkerSleeps.fetch_add(1, std::memory_order_acq_rel);
            m_Wake.WaitForSignal();
        }
    }
}

int32_t ArchiveStorageConverter::ParseHeader()
{
    uint64_t available = m_InputData->Size();
    while (m_BytesNeeded == 0 && available > kMinimumHeaderBytes)
    {
        ArchiveStorageHeader header;
        ArchiveBlocksInfo blocksInfo;
        FileAccessor stream;
        if (!stream.Open(MakeFileEntryForIFile(MemoryLabel::TempAlloc, m_InputFile, false), kFileOpenRead) ||
            !stream.Seek(0, kFileSeekBegin))
            return kStepError;

        int32_t result = ReadArchiveSignature(stream, header);
        if (result == kArchiveReadOk)
        {
            // The intermediate layout has no streamed form: it ends up here
            // and fails.
            if (header.HasSignature(kArchiveSignatureWeb) || header.HasSignature(kArchiveSignatureRaw))
                result = ReadOldHeader(stream, header, blocksInfo);
            else
                result = ReadCurrentHeader(stream, header);
        }
        else if (result == kArchiveReadShort)
        {
            result = kArchiveReadUnknown;
        }
        stream.Close();

        if (result == kArchiveReadShort)
            return kStepNeedMoreData;
        if (result != kArchiveReadOk)
            return kStepError;
        m_BytesNeeded = header.GetBytesNeededToStart();
        // A blocks info at the end of a file of unknown size never becomes
        // readable: keep asking for data.
        if (m_BytesNeeded == 0)
            return kStepNeedMoreData;
        available = m_InputData->Size();
    }
    if (m_BytesNeeded == 0 || available < m_BytesNeeded)
        return kStepNeedMoreData;

    m_InputFile->Seek(0, kFileSeekBegin);
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const int32_t result = reader->Initialize(MakeFileEntryForIFile(MemoryLabel::File, m_InputFile, false), 0);
    if (result != kArchiveReadOk)
    {
        reader->Release();
        return result == kArchiveReadShort ? kStepNeedMoreData : kStepError;
    }

    m_Consumed = m_InputFile->Position();
    m_Processed.store(0, std::memory_order_relaxed);
    m_Total.store(reader->GetUncompressedSize(), std::memory_order_relaxed);
    m_Reader = reader;
    m_HeaderParsed.store(true, std::memory_order_release);
    // From here on a feed waits while the ring holds more than seven unread
    // blocks, which paces the download to the conversion. A synchronous
    // converter consumes only after the feed returns, so it never blocks.
    if (m_Threaded)
    {
        m_InputData->SetBlocking(true);
        m_Throttled = true;
    }
    return kStepDone;
}

bool ArchiveStorageConverter::ReportDirectoryWhenComplete(int32_t& result)
{
    if (m_DirectoryReported || !m_Reader->IsDirectoryComplete())
        return true;
    m_DirectoryReported = true;
    if (m_Listener->OnArchiveDirectory(*this, *m_Reader))
        return true;
    result = kStepError;
    return false;
}

int32_t ArchiveStorageConverter::Step()
{
    if (!m_HeaderParsed.load(std::memory_order_relaxed))
    {
        const int32_t parsed = ParseHeader();
        if (parsed != kStepDone)
            return parsed;
        if (!m_Listener->OnArchiveHeader(*this, *m_Reader))
            return kStepError;
    }

    int32_t result = kStepDone;
    if (!ReportDirectoryWhenComplete(result))
        return result;

    if (m_RawOutput != nullptr)
        return CopyStep();
    if (m_Creator != nullptr)
        return RecompressStep();
    return kStepError;
}

int32_t ArchiveStorageConverter::CopyStep()
{
    m_Buffer.resize_uninitialized(kCopyBufferSize);
    const uint64_t total = m_Total.load(std::memory_order_relaxed);
    uint64_t processed = m_Processed.load(std::memory_order_relaxed);
    while (processed < total)
    {
        const uint64_t wanted = std::min<uint64_t>(total - processed, kCopyBufferSize);
        const uint64_t count = m_InputData->Read(processed, wanted, m_Buffer.data());
        if (count == 0)
        {
            UnthrottleWhenStarved();
            return kStepNeedMoreData;
        }
        uint64_t written = 0;
        if (!m_RawOutput->Write(count, m_Buffer.data(), &written) || written != count)
            return kStepError;
        processed += count;
        m_Processed.store(processed, std::memory_order_relaxed);
        m_Consumed = processed;
        DiscardConsumedInput();
    }
    return kStepDone;
}

int32_t ArchiveStorageConverter::RecompressStep()
{
    m_Buffer.resize_uninitialized(m_ChunkSize);
    const uint64_t total = m_Total.load(std::memory_order_relaxed);
    uint64_t processed = m_Processed.load(std::memory_order_relaxed);
    while (processed < total)
    {
        const uint64_t wanted = std::min<uint64_t>(total - processed, m_ChunkSize);
        uint64_t count = 0;
        if (!m_Reader->Read(processed, wanted, m_Buffer.data(), &count))
            return kStepError;
        // An older web archive's directory arrives with its first bytes: the
        // listener hears of it before any of them is written.
        int32_t result = kStepDone;
        if (!ReportDirectoryWhenComplete(result))
            return result;
        if (count == 0)
        {
            UnthrottleWhenStarved();
            return kStepNeedMoreData;
        }
        if (!m_Creator->AddData(m_Buffer.data(), count))
            return kStepError;
        processed += count;
        m_Processed.store(processed, std::memory_order_relaxed);
        m_Consumed = std::max(m_Consumed, m_InputFile->Position());
        DiscardConsumedInput();
    }
    return kStepDone;
}

void ArchiveStorageConverter::UnthrottleWhenStarved()
{
    // Whether the feeder is about to wait cannot be told without a race, so
    // a starved worker always lets it write; the next progress throttles again.
    if (m_Throttled)
    {
        m_Throttled = false;
        m_InputData->SetBlocking(false);
    }
}

void ArchiveStorageConverter::ThrottleAgain()
{
    if (m_Threaded && !m_Throttled && m_HeaderParsed.load(std::memory_order_relaxed))
    {
        m_Throttled = true;
        m_InputData->SetBlocking(true);
    }
}

void ArchiveStorageConverter::DiscardConsumedInput()
{
    m_InputData->DiscardBefore(m_Consumed);
    ThrottleAgain();
}

bool ArchiveStorageConverter::BeginOutput(const char* path, const int32_t compressionType, const uint32_t chunkSize)
{
    if (m_RawOutput != nullptr || m_Creator != nullptr || m_Reader == nullptr)
        return false;

    bool recompress = false;
    for (const StorageBlock& block : m_Reader->GetBlocksInfo().blocks)
    {
        if (!BlockSuitsTarget(block, compressionType))
            recompress = true;
    }

    if (recompress)
    {
        if (chunkSize == 0)
            return false;
        m_ChunkSize = chunkSize;
        m_Creator = NewWithLabel<ArchiveStorageCreator>(MemoryLabel::File);
        bool begun = m_Creator->Create(path, false, false);
        if (begun)
        {
            begun = compressionType == kCompressionNone
                        ? m_Creator->BeginBlock(true, kCompressionNone, 1, ArchiveStorageCreator::kStreamedChunkSize)
                        : m_Creator->BeginBlock(false, compressionType, 1, chunkSize);
        }
        if (!begun)
        {
            DeleteWithLabel(m_Creator, MemoryLabel::File);
            m_Creator = nullptr;
        }
        return begun;
    }

    m_RawOutput = NewWithLabel<FileAccessor>(MemoryLabel::File);
    if (!m_RawOutput->Open(path, kFileOpenWrite))
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", path));
        DeleteWithLabel(m_RawOutput, MemoryLabel::File);
        m_RawOutput = nullptr;
        return false;
    }
    m_Total.store(m_Reader->GetHeader().size, std::memory_order_relaxed);
    return true;
}

bool ArchiveStorageConverter::End(uint32_t* crc)
{
    if (crc != nullptr)
        *crc = 0;
    m_SuppressWake.store(true, std::memory_order_release);
    m_Wake.Signal();
    m_Worker.WaitForExit(true);

    if (Step() != kStepDone)
        return false;

    if (m_RawOutput != nullptr)
    {
        const bool closed = m_RawOutput->Close();
        DeleteWithLabel(m_RawOutput, MemoryLabel::File);
        m_RawOutput = nullptr;
        ErrorAndReturnValueIf(!closed, "Failed to close archive file after conversion", false);
        return true;
    }

    if (!m_Reader->IsDirectoryComplete())
        return false;
    for (const ArchiveNode& node : m_Reader->GetDirectory())
        m_Creator->AddNode(node.path.c_str(), node.flags, node.offset, node.size);
    uint32_t computed = 0;
    const bool completed = m_Creator->Complete(&computed);
    if (crc != nullptr)
        *crc = computed;
    return completed;
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_HeaderParsed.load(std::memory_order_acquire))
        return 0.0f;
    const uint64_t total = m_Total.load(std::memory_order_relaxed);
    if (total == 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(m_Processed.load(std::memory_order_relaxed)) /
                              static_cast<double>(total));
}

uint64_t ArchiveStorageConverter::GetArchiveSize() const
{
    return m_HeaderParsed.load(std::memory_order_acquire) ? m_Reader->GetHeader().size : 0;
}

uint64_t ArchiveStorageConverter::GetEstimatedOutputSize() const
{
    if (!m_HeaderParsed.load(std::memory_order_acquire))
        return 0;
    uint64_t size = m_Total.load(std::memory_order_relaxed) + m_Reader->GetHeader().GetHeaderSize() +
                    GetBlocksInfoSize(m_Reader->GetBlocksInfo().blocks.size());
    if (m_Reader->IsDirectoryComplete())
        size += GetDirectoryInfoSize(m_Reader->GetDirectory());
    return size;
}

const ArchiveDirectory* ArchiveStorageConverter::GetDirectory() const
{
    if (!m_HeaderParsed.load(std::memory_order_acquire) || !m_Reader->IsDirectoryComplete())
        return nullptr;
    return &m_Reader->GetDirectory();
}
