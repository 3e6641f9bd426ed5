/*
 * Loads through Resources again on each get_asset call, keeping no result.
 */
#include "Managed/Engine/Objects/ResourceRequest.h"

#include "Managed/Engine/Objects/Resources.h"

namespace DerozEngine
{
DerozEngine::Object* ResourceRequest::get_asset()
{
    return Resources::Load(m_Path, m_Type);
}
} // namespace DerozEngine
