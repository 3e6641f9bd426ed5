#include "Managed/UI/Graphics/FontData.h"

#include "Managed/Engine/Math/Mathf.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
FontData* FontData::get_defaultFontData()
{
    FontData* const data = ManagedNew<FontData>();
    data->m_FontSize = 14;
    data->m_MinSize = 10;
    data->m_MaxSize = 40;
    data->m_RichText = true;
    data->m_LineSpacing = 1.0f;
    return data;
}

void FontData::OnAfterDeserialize()
{
    m_FontSize = Mathf::Clamp(m_FontSize, 0, kLargestSize);
    m_MinSize = Mathf::Clamp(m_MinSize, 0, m_FontSize);
    m_MaxSize = Mathf::Clamp(m_MaxSize, m_FontSize, kLargestSize);
}
} // namespace DerozEngine::UI
