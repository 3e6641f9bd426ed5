#pragma once

#include "Runtime/Core/Modules/IAnimationBinding.h"

// The animation of a script behaviour's enabled flag ("m_Enabled"), custom type 24 of
// class 114: reads 1 or 0, and a written value enables the behaviour unless it lies
// within 0.001 of 0.
class MonoBehaviourPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int32_t kCustomType = 24;

    float ReadFloat(const CurveTarget& target) const override;
    void WriteFloat(const CurveTarget& target, float value) const override;
    void WriteObjectReference(const CurveTarget&, int32_t) const override {}
    int32_t ReadObjectReference(const CurveTarget&) const override { return 0; }
    bool ParseAttribute(const char* path, bool isObjectReference, GenericBinding& binding) const override;
    int32_t Bind(Object& component, const GenericBinding& binding, void** bindingData) const override;
};

// Called from MonoBehaviour's class initialisation and cleanup; registers only while the
// animation module exists.
void InitializeMonoBehaviourAnimationBinding();
void CleanupMonoBehaviourAnimationBinding();
