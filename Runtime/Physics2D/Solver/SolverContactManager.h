#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"

class SolverBlockAllocator;
class SolverContact;
class SolverContactFilter;
class SolverContactListener;

// Turns new broad-phase pairs into contacts, filters and updates them each
// step, destroys them when their fat boxes separate and reports the contact
// events.
class SolverContactManager
{
public:
    SolverContactManager();
    SolverContactManager(const SolverContactManager&) = delete;
    SolverContactManager& operator=(const SolverContactManager&) = delete;

    // Broad-phase callback: the user data are the two fixture proxies.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);
    void FindNewContacts();
    // Filters flagged contacts, destroys separated ones and updates the rest;
    // pairs of which neither body is awake and moving are left alone.
    void Collide();
    void Destroy(SolverContact* contact);

    SolverBroadPhase m_BroadPhase;
    SolverContact* m_ContactList;
    int32_t m_ContactCount;
    // Contacts with a sensor fixture: a step refreshes them on their own.
    int32_t m_SensorContactCount;
    SolverContactFilter* m_ContactFilter;
    SolverContactListener* m_ContactListener;
    SolverBlockAllocator* m_Allocator;
};
