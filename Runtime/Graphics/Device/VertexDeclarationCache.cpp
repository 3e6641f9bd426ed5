/*
 * Creates vertex declarations on demand and shares one per layout; the cache destroys them, so
 * pointers it returned die with Clear.
 */
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const ChannelLayout& layout)
{
    const DeclarationMap::iterator found = m_Declarations.find(layout);
    if (found != m_Declarations.end())
        return found->second;

    // A failure is not remembered, so the next request for this layout tries again.
    VertexDeclaration* const declaration = CreateVertexDeclaration(layout);
    if (declaration != nullptr)
        m_Declarations.emplace(layout, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    for (const auto& [layout, declaration] : m_Declarations)
        DestroyVertexDeclaration(declaration);
    m_Declarations.clear();
}
