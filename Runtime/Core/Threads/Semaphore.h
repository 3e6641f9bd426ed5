#pragma once

#include <semaphore.h>

// A counting semaphore, initial count 0.
class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void Create();
    void Destroy();
    // Waits without a time limit, consuming one signal.
    void WaitForSignal();
    // Adds one signal, waking one waiting thread if any.
    void Signal(int count = 1);
    // Drops the signals nobody consumed yet (the count goes back to 0).
    void Reset();

private:
    sem_t m_Semaphore;
    bool m_Created;
};
