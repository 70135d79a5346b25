#pragma once
// A joint that keeps two anchor points no further apart than a length, like a rope: slack costs nothing,
// and only pulling is allowed. Bullet's own joints limit each axis of a frame (a box, not a sphere) or
// fix the distance exactly, so this is one row of our own.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace pw {

class RopeJoint final : public btTypedConstraint {
public:
    // Anchors are in each body's own frame. The bodies must outlive the joint.
    RopeJoint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA, const btVector3& anchorB,
              btScalar maxDistance);

    // Distance between the anchors as the bodies are now.
    btScalar anchorDistance() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    // BT_CONSTRAINT_STOP_ERP and BT_CONSTRAINT_STOP_CFM tune how a stretched rope recovers; other
    // parameters do not exist for a rope and are ignored (read as 0).
    void setParam(int num, btScalar value, int axis = -1) override;
    btScalar getParam(int num, int axis = -1) const override;

private:
    btVector3 anchorA_;
    btVector3 anchorB_;
    btScalar maxDistance_;
    // Share of a stretch pulled back per step. Bullet's joints use the solver's 0.2; a rope that visibly
    // stretches under a swinging load reads as a bug, and hanging loads stay calm at 0.8. Below zero: the
    // solver's global value.
    btScalar stopErp_ = 0.8f;
    btScalar stopCfm_ = 0;
};

}  // namespace pw
