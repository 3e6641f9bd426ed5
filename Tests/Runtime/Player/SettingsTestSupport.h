/*
 * Holds what the settings tests share: a fixture that registers the engine's classes and readies
 * the manager context, two lookups into a type tree, and a screen that records calls. A test can
 * make a manager with Create, store it in its context slot and read results back from the object,
 * the log or the screen's counters. The fixture empties the slots before the base tear-down, so no
 * manager stays reachable through the context between tests.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// The engine's classes registered, the manager context's class table built,
// the error log captured; managers stored in context slots are taken out again.
class SettingsManagerTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
    }

    void TearDown() override
    {
        for (int index = 0; index < ManagerContext::kManagerCount; ++index)
            SetManagerInContext(index, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override { RegisterAllClasses(); }

    template <class T>
    static T* Create()
    {
        return static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    }

    ErrorLogCapture m_Log;
};

// The meta flags of the first node of that name (and type, when given); ~0 when absent.
inline uint32_t MetaFlagsOf(const TypeTree& tree, const char* name, const char* type = nullptr)
{
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        if (std::string(node.Name()) == name && (type == nullptr || std::string(node.Type()) == type))
            return node.GetNode().m_MetaFlag;
    }
    // All bits set also satisfies any single-flag mask, so a caller testing one flag must first
    // rule out ~0u, or a missing node looks like a flagged one.
    return ~0u;
}

inline int32_t RootVersionOf(const TypeTree& tree)
{
    // Node 0 is the root, so the tree must hold at least one node.
    return TypeTreeIterator(&tree, 0).GetNode().m_Version;
}

// A screen of a fixed size that counts what the managers ask of it.
class CountingScreenManager : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    void ReapplyResolution() override
    {
        ++reapplies;
        ScreenManager::ReapplyResolution();
    }
    // Records the request and reports success without calling the base or touching width and
    // height. After a request for 800 by 600, lastApplied holds 800 by 600 while
    // GetCurrentResolution still gives 1024 by 768.
    bool SetResolutionImmediate(const int w, const int h, const bool fullScreen, const int refreshRate) override
    {
        ++immediateCalls;
        lastApplied = Resolution{w, h, refreshRate};
        lastFullScreen = fullScreen;
        return true;
    }
    Resolution GetCurrentResolution() const override { return Resolution{width, height, refreshRate}; }
    int GetCursorLockMode() const override { return lockMode; }
    void SetCursorLockMode(const int mode) override { lockMode = mode; }
    void SetSystemCursorVisible(const bool visible) override { systemCursorVisible = visible ? 1 : 0; }
    // Sets the inherited flag directly, so immediateCalls and lastFullScreen stay as they were.
    void SetFullScreenState(const bool fullScreen) { m_FullScreen = fullScreen; }
    float GetDPI() const override { return dpi; }
    void SetSleepTimeout(const int timeout) override { sleepTimeout = timeout; }

    int width = 1024;
    int height = 768;
    int refreshRate = 50;
    int reapplies = 0;
    int immediateCalls = 0;
    Resolution lastApplied{};
    bool lastFullScreen = false;
    int lockMode = 0;
    int systemCursorVisible = -1; // -1 never set
    float dpi = 326.0f;
    int sleepTimeout = 0;
};
