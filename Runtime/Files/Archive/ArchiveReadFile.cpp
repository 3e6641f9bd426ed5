#include "Runtime/Files/Archive/ArchiveReadFile.h"

#include <algorithm>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNode* node)
    : m_Reader(reader), m_Node(node), m_Position(0)
{
    m_Reader->Retain();
    if (!m_Reader->OpenFile())
        Close();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::IsOpen()
{
    return m_Reader != nullptr;
}

bool ArchiveReadFile::Close()
{
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(const uint64_t position, const uint64_t size, void* buffer, uint64_t* count)
{
    if (count != nullptr)
        *count = 0;
    if (m_Reader == nullptr || position > m_Node->size)
        return false;

    uint64_t read = 0;
    const bool succeeded =
        m_Reader->Read(m_Node->offset + position, std::min(size, m_Node->size - position), buffer, &read);
    m_Position = succeeded ? position + read : position;
    if (count != nullptr)
        *count = read;
    return succeeded;
}

bool ArchiveReadFile::Read(const uint64_t size, void* buffer, uint64_t* count)
{
    return ReadAt(m_Position, size, buffer, count);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveReadFile::Seek(const int64_t offset, const FileSeekOrigin origin)
{
    uint64_t target = 0;
    switch (origin)
    {
    case kFileSeekBegin:
        target = static_cast<uint64_t>(offset);
        break;
    case kFileSeekCurrent:
        target = m_Position + static_cast<uint64_t>(offset);
        break;
    case kFileSeekEnd:
        target = m_Node->size - static_cast<uint64_t>(offset);
        break;
    default:
        return false;
    }
    // Negative targets wrap to huge values and are refused with the rest.
    if (target >= m_Node->size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::Position()
{
    return m_Position;
}

bool ArchiveReadFile::SetLength(uint64_t)
{
    return false;
}

uint64_t ArchiveReadFile::Size()
{
    return m_Node->size;
}

bool ArchiveReadFile::IsAvailable()
{
    return true;
}
