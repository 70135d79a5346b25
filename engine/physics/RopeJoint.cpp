#include "engine/physics/RopeJoint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace pw {
namespace {

// Anchors closer than this have no direction to pull along; the rope is slack there anyway.
constexpr btScalar kDegenerateDistance = btScalar(1e-5);

}  // namespace

RopeJoint::RopeJoint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA, const btVector3& anchorB,
                     btScalar maxDistance)
    // MAX_CONSTRAINT_TYPE: no Bullet joint type fits, and Bullet's debug drawing skips unknown types.
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), anchorA_(anchorA), anchorB_(anchorB),
      maxDistance_(maxDistance) {}

btScalar RopeJoint::anchorDistance() const {
    const btVector3 pointA = m_rbA.getCenterOfMassTransform() * anchorA_;
    const btVector3 pointB = m_rbB.getCenterOfMassTransform() * anchorB_;
    return (pointB - pointA).length();
}

void RopeJoint::getInfo1(btConstraintInfo1* info) {
    info->m_numConstraintRows = anchorDistance() > kDegenerateDistance ? 1 : 0;
    info->nub = 0;  // the row is bounded (it only pulls)
}

void RopeJoint::getInfo2(btConstraintInfo2* info) {
    const btTransform& poseA = m_rbA.getCenterOfMassTransform();
    const btTransform& poseB = m_rbB.getCenterOfMassTransform();
    const btVector3 armA = poseA.getBasis() * anchorA_;
    const btVector3 armB = poseB.getBasis() * anchorB_;
    const btVector3 span = (poseB.getOrigin() + armB) - (poseA.getOrigin() + armA);
    const btScalar distance = span.length();
    const btVector3 along = distance > kDegenerateDistance ? span / distance : btVector3(0, 1, 0);

    // The row's velocity is the rate at which the anchors approach each other along the rope.
    const btVector3 angularA = armA.cross(along);
    const btVector3 angularB = -armB.cross(along);
    for (int i = 0; i < 3; ++i) {
        info->m_J1linearAxis[i] = along[i];
        info->m_J1angularAxis[i] = angularA[i];
        info->m_J2linearAxis[i] = -along[i];
        info->m_J2angularAxis[i] = angularB[i];
    }

    // Stretched: pull back a share of the excess per step, as Bullet's limits do. Slack: the anchors may
    // separate by at most the remaining slack in this step, so a falling body stops at the rope's end
    // instead of overshooting it.
    const btScalar excess = distance - maxDistance_;
    const btScalar erp = stopErp_ >= 0 ? stopErp_ : info->erp;
    info->m_constraintError[0] = info->fps * (excess > 0 ? erp * excess : excess);
    info->cfm[0] = stopCfm_;
    info->m_lowerLimit[0] = 0;  // a rope only pulls
    info->m_upperLimit[0] = SIMD_INFINITY;
}

void RopeJoint::setParam(int num, btScalar value, int /*axis*/) {
    if (num == BT_CONSTRAINT_STOP_ERP) stopErp_ = value;
    if (num == BT_CONSTRAINT_STOP_CFM) stopCfm_ = value;
}

btScalar RopeJoint::getParam(int num, int /*axis*/) const {
    if (num == BT_CONSTRAINT_STOP_ERP) return stopErp_;
    if (num == BT_CONSTRAINT_STOP_CFM) return stopCfm_;
    return 0;
}

}  // namespace pw
