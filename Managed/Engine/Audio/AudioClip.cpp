#include "Managed/Engine/Audio/AudioClip.h"

#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine
{
void PCMReaderCallback::Invoke(System::ArrayOf<float>* data)
{
    void* arguments[] = {data};
    DynamicInvoke(arguments);
}

void PCMSetPositionCallback::Invoke(int32_t position)
{
    void* arguments[] = {&position};
    DynamicInvoke(arguments);
}

void AudioClip::InvokePCMReaderCallback_Internal(System::ArrayOf<float>* data)
{
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(const int32_t position)
{
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}
} // namespace DerozEngine
