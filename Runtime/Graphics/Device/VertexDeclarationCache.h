#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"

// A device's description of one vertex layout; backends derive from it to
// hold their API objects.
class VertexDeclaration
{
public:
    explicit VertexDeclaration(const ChannelLayout& layout) : m_Layout(layout) {}
    VertexDeclaration(const VertexDeclaration&) = delete;
    VertexDeclaration& operator=(const VertexDeclaration&) = delete;
    virtual ~VertexDeclaration() = default;

    const ChannelLayout& GetLayout() const { return m_Layout; }

private:
    ChannelLayout m_Layout;
};

// The declarations a device made, one per layout: equal layouts give the same
// declaration. A backend provides the create and destroy operations and calls
// Clear in its destructor (the base destructor cannot reach them any more).
class VertexDeclarationCache
{
public:
    VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;
    virtual ~VertexDeclarationCache() = default;

    // The cached declaration, created on a miss; null (and nothing stored)
    // when the backend cannot create one.
    VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout);
    // Destroys every cached declaration and empties the cache.
    void Clear();
    size_t GetCount() const { return m_Declarations.size(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const ChannelLayout& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    using DeclarationMap =
        std::map<ChannelLayout, VertexDeclaration*, std::less<ChannelLayout>,
                 STLLabelAllocator<std::pair<const ChannelLayout, VertexDeclaration*>, MemoryLabel::GfxDevice>>;
    DeclarationMap m_Declarations;
};
