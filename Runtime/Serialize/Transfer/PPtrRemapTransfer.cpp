/*
 * Keeps the running union of meta flags for nested fields, with each push saving a level that the
 * matching pop uncovers.
 */
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

PPtrRemapTransfer::PPtrRemapTransfer(const uint32_t options, GenerateIDFunctor* functor, const bool writeBack,
                                     void* userData)
    : m_Options(options), m_UserData(userData), m_Functor(functor), m_WriteBack(writeBack)
{
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapTransfer::PushMetaFlag(const uint32_t metaFlags)
{
    // Inner fields inherit outer flags: pushing 1, then 4, gives 5.
    m_CurrentMetaFlags = metaFlags | m_CurrentMetaFlags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapTransfer::PopMetaFlag()
{
    // The base entry stays, so back() remains valid.
    if (m_MetaFlagStack.size() > 1)
    {
        m_MetaFlagStack.pop_back();
    }
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}
