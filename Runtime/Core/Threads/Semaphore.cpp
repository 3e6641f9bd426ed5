/*
 * Wraps a POSIX semaphore whose m_Created flag lets Create and Destroy be repeated without
 * initialising or destroying it twice in a row.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include <cerrno>

Semaphore::Semaphore() : m_Semaphore(), m_Created(false)
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::Create()
{
    if (m_Created)
        return;
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void Semaphore::WaitForSignal()
{
    // Interrupted waits resume: the wait has no time limit.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void Semaphore::Signal(const int count)
{
    for (int i = 0; i < count; ++i)
        sem_post(&m_Semaphore);
}

void Semaphore::Reset()
{
    // Takes signals without blocking until sem_trywait fails; one posted during the loop may be
    // drained too.
    while (sem_trywait(&m_Semaphore) == 0)
    {
    }
}
