#pragma once

namespace DerozEngine::CloudWebService
{
class EventBlock;

// Told by the event handler's jobs about the blocks it writes.
class IDataProducerListener
{
public:
    // A block still being filled was written to disk: its folder must not
    // be taken from the archive.
    virtual void OnBlockOpened(EventBlock& block) = 0;
    // A flushed block, which the listener may take (held by it) or leave.
    virtual void OnBlockReady(EventBlock& block) = 0;
    virtual ~IDataProducerListener() = default;
};
} // namespace DerozEngine::CloudWebService
