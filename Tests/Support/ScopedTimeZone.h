/*
 * Switches the process's TZ variable on construction and puts it back on destruction, calling
 * tzset both times so that local time conversions follow.
 */
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Sets TZ for the test's lifetime and restores the earlier zone.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* const earlier = std::getenv("TZ");
        m_HadEarlier = earlier != nullptr;
        // Copied before setenv runs, since that call may invalidate the pointer getenv returned.
        if (m_HadEarlier)
            m_Earlier = earlier;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_HadEarlier)
            setenv("TZ", m_Earlier.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_HadEarlier = false;
    std::string m_Earlier;
};
