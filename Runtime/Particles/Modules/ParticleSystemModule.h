#pragma once

// Base of every particle module. The component calls each module's update,
// transfer and validation directly; the only virtual is the destructor.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(const bool enabledByDefault) : enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    // The head of every module's serialized form.
    template <class TransferFunction>
    void TransferModuleHead(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled;
};
