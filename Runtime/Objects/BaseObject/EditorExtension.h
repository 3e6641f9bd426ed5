#pragma once

#include "Runtime/Objects/BaseObject/Object.h"

// The thin class between Object and the scene objects and named assets.
class EditorExtension : public Object
{
public:
    static constexpr int32_t kClassID = 18;

    explicit EditorExtension(const MemoryLabel label) : Object(label) {}

    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();
};
