#pragma once

#include <utility>

// Runs a function when the scope ends, also when a failed ASSERT returns from
// the test early: threaded tests stop and join their threads through it
// before the data those threads use goes away.
template <class Function>
class ScopeExit
{
public:
    explicit ScopeExit(Function function) : m_Function(std::move(function)) {}
    ~ScopeExit() { m_Function(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function m_Function;
};
