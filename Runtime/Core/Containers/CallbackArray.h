#pragma once

#include <cstdint>

// Logs the registration failure of a full callback array.
void ReportCallbackArrayFull();

// Fixed-capacity list of functions of one signature, registered at start-up
// and called in registration order by the array's owner.
template <typename Function>
class CallbackArray
{
public:
    static constexpr uint32_t kMaxCallback = 64;

    constexpr CallbackArray() : m_Callbacks(), m_NumRegistered(0) {}

    // False (after logging) when kMaxCallback functions are registered already.
    bool Register(const Function callback)
    {
        if (m_NumRegistered >= kMaxCallback)
        {
            ReportCallbackArrayFull();
            return false;
        }
        m_Callbacks[m_NumRegistered++] = callback;
        return true;
    }

    // Removes the first registration of callback; later ones move up.
    void Unregister(const Function callback)
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
        {
            if (m_Callbacks[i] != callback)
                continue;
            for (uint32_t j = i + 1; j < m_NumRegistered; ++j)
                m_Callbacks[j - 1] = m_Callbacks[j];
            --m_NumRegistered;
            return;
        }
    }

    template <typename... Arguments>
    void Invoke(Arguments&&... arguments) const
    {
        for (uint32_t i = 0; i < m_NumRegistered; ++i)
            m_Callbacks[i](arguments...);
    }

    uint32_t GetNumRegistered() const { return m_NumRegistered; }
    Function GetCallback(const uint32_t index) const { return m_Callbacks[index]; }

private:
    Function m_Callbacks[kMaxCallback];
    uint32_t m_NumRegistered;
};
