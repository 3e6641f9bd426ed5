#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"

enum GfxBufferTarget : int32_t
{
    kGfxBufferTargetVertex = 0,
    kGfxBufferTargetIndex = 1,
};

// A device vertex or index buffer. Backends derive their buffer records from
// VertexBuffer and IndexBuffer; the device links every live buffer into the
// list of its kind (RegisterGfxBuffer) and buffers are created and deleted only
// through the device's own operations.
class GfxBuffer
{
public:
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;
    virtual ~GfxBuffer() = default;

    GfxBufferTarget GetTarget() const { return m_Target; }
    ListNode<GfxBuffer>& GetDeviceListNode() { return m_DeviceListNode; }
    bool IsRegistered() const { return m_DeviceListNode.IsInList(); }

protected:
    explicit GfxBuffer(const GfxBufferTarget target) : m_DeviceListNode(this), m_Target(target) {}

private:
    // Unlinks itself when the buffer is destroyed.
    ListNode<GfxBuffer> m_DeviceListNode;
    GfxBufferTarget m_Target;
};

class VertexBuffer : public GfxBuffer
{
protected:
    VertexBuffer() : GfxBuffer(kGfxBufferTargetVertex) {}
};

class IndexBuffer : public GfxBuffer
{
protected:
    IndexBuffer() : GfxBuffer(kGfxBufferTargetIndex) {}
};
