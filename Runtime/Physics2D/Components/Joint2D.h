#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Rigidbody2D;
class SolverBody;
class SolverJoint;
struct SolverJointDef;
struct SolverVec2;

// The base of the 2D joint components: it ties the rigid body of its own
// GameObject (body A) to a connected rigid body, or to the world's ground body
// without one, through one solver joint that it creates while enabled and
// active, re-creates when what shaped it changes, and offers to the 2D
// manager's break checks. Main thread only.
class Joint2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 230;

    explicit Joint2D(MemoryLabel label);
    ~Joint2D() override;

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int reason) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void AddToManager() override;
    void RemoveFromManager() override;

    // Fills the solver definition of the concrete kind and calls
    // CreateSolverJoint.
    virtual void CreateJoint() = 0;
    // forget: the state a re-creation would keep (the hinge's zero angle) goes too.
    virtual void DestroyJoint(bool forget);
    virtual bool IsConnectedBodyFirst() const { return false; }
    virtual bool CanSetConnectedBody() const { return true; }

    void Recreate(bool connectedBodyChanged);
    // 0 for none; logs and changes nothing when the kind refuses it.
    void SetConnectedBody(int32_t rigidbodyInstanceID);
    Rigidbody2D* GetConnectedRigidbody() const;
    // Zero below a time step of 1e-4 or without a solver joint.
    Vector2f GetReactionForce(float dt) const;
    float GetReactionTorque(float dt) const;

    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable) { m_EnableCollision = enable; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force) { m_BreakForce = force; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque) { m_BreakTorque = torque; }
    SolverJoint* GetSolverJoint() const { return m_Joint; }
    bool IsConfigured() const { return m_Configured; }
    ListNode<Joint2D>& GetBreakableNode() { return m_BreakableNode; }

    static void RegisterClassInfo();
    // The older stored name of m_EnableCollision, for the class and its kinds.
    static void InitializeClass();

protected:
    // The shared tail of every CreateJoint: resolves both bodies, refuses a
    // joint to itself, creates the solver joint and files it for breaking.
    void CreateSolverJoint(SolverJointDef& definition);
    // Body A: the own rigid body's (created when missing); null without one.
    SolverBody* GetOwnBody() const;
    // Body B: the connected rigid body's, else the ground body.
    SolverBody* GetConnectedBody() const;
    // The own and connected GameObjects exist and are active.
    bool CanCreate() const;

    SolverJoint* m_Joint;
    bool m_Configured;

private:
    bool m_EnableCollision;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    float m_BreakForce;
    float m_BreakTorque;
    int32_t m_PreviousConnectedBody;
    ListNode<Joint2D> m_BreakableNode;
};

// A joint with an anchor on each body; the connected anchor can be placed at
// the world point of the own anchor when the joint is created.
class AnchoredJoint2D : public Joint2D
{
public:
    static constexpr int32_t kClassID = 229;

    explicit AnchoredJoint2D(MemoryLabel label);

    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic) { m_AutoConfigureConnectedAnchor = automatic; }
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);

    // The two local anchors of a definition, scaled by the bodies' transforms;
    // places the connected anchor when it is configured automatically.
    void ComputeLocalAnchors(SolverVec2& localAnchorA, SolverVec2& localAnchorB);
    // The world distance between the two local anchors on the two bodies.
    float GetAnchorDistance(const SolverVec2& localAnchorA, const SolverVec2& localAnchorB) const;

    static void RegisterClassInfo();

private:
    bool m_AutoConfigureConnectedAnchor;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};
