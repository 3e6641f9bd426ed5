#pragma once

#include "Runtime/Objects/BaseObject/Object.h"

// Abstract base of the settings managers: one instance each, reached through
// the manager context.
class GameManager : public Object
{
public:
    static constexpr int32_t kClassID = 9;

    explicit GameManager(const MemoryLabel label) : Object(label) {}

    // Leaves every context slot that holds this manager.
    void PrepareForDelete() override;
    int GetClassIDVirtual() const override { return kClassID; }

    virtual bool ManagerQuery() const { return true; }
    virtual void QuitHook() {}
    virtual void UpdateHook() {}

    static void RegisterClassInfo();

protected:
    // The root node "Base" of the given type, and nothing below it.
    void TransferRootTypeTreeBuild(TypeTreeBuildTransfer& transfer, const char* typeName) const;
    void TransferRootTypeTreeRead(TypeTreeReadTransfer& transfer, const char* typeName) const;
};
