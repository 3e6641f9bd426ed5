#pragma once

// What a dynamic body reads of the component that owns it. The 2D rigid-body
// component implements it; static and kinematic bodies never call it.
class SolverBodyOwner
{
public:
    // The component's mass and whether the mass follows the shapes.
    virtual float GetOwnerMass() const = 0;
    virtual bool GetOwnerUseAutoMass() const = 0;
    // Stores the automatic mass back into the component.
    virtual void WriteBackMass(float mass) = 0;
    // Re-applies the component's constraints after a mass reset.
    virtual void UpdateConstraints() = 0;

protected:
    ~SolverBodyOwner() = default;
};
