// What a gameplay frame costs over the physics it needs: parking level 0 of mode 1 in the default gameplay
// scene, chosen on the level-selection screen as a player would, driven with the throttle held for a few
// seconds of game time (every frame of the frame order: input, vehicles, triggers, HUD, sound, store),
// against Bullet alone stepping the same bodies: a bare btDiscreteDynamicsWorld holding a copy of every
// collision object, shape and raycast vehicle the engine's world holds when the drive starts, given the
// same steps in the same frames, each frame starting from the bodies' state and the wheels' controls that
// the engine's frame started from. Goal: gameplay_frame <= 1.5.
//
// The drive follows the content: the level, the car and how it is driven are whatever the default game
// has. When the drive no longer drives (the car does not move, the level ends during it), the benchmark
// fails rather than measure something else.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/vehicle/SolidGroundRaycaster.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"

namespace {

constexpr int kSettleFrames = 30;  // after the level starts, before the throttle goes down
constexpr int kDriveFrames = 180;  // 3 s of game time at 60 frames a second
constexpr float kMinDistance = 5;  // metres the car must cover in the drive, or it did not drive

// --- The engine's side -------------------------------------------------------------------------------------

// The raycast vehicles among the actions the engine runs before each step.
std::vector<btRaycastVehicle*> vehiclesOf(pw::PhysicsWorld& w) {
    std::vector<btRaycastVehicle*> out;
    for (btActionInterface* a : w.preStepActions())
        if (auto* v = dynamic_cast<btRaycastVehicle*>(a)) out.push_back(v);
    return out;
}

struct Game {
    pw::Engine engine;
    pw::PhysicsSystem* physics = nullptr;
    std::string problem;

    Game() : engine(options()) {
        engine.trace().keepLines(false);  // as the executable runs: a long drive keeps no history
        physics = engine.module<pw::PhysicsSystem>();
    }
    static pw::EngineOptions options() {
        pw::EngineOptions o;
        o.content = PW_CONTENT_DIR;
        return o;
    }

    // Mode 1 and level 0 on the selection screen, through its loading panel into the gameplay scene.
    bool choose() {
        engine.loadSceneNow("ZP_LevelSelection");
        engine.frame();
        auto* screen = engine.world().findFirst<pw::LevelSelectionScript>();
        if (!screen) return fail("ZP_LevelSelection has no LevelSelectionScript");
        pw::SaveData::instance.CurrentPlayer = 0;
        pw::SaveData::instance.ModeID(1);
        screen->PlayMode(1);
        screen->PlayLevel(0);
        for (int i = 0; i < 60 * 30 && engine.sceneName() != "ZP_Gameplay"; ++i) engine.frame();
        if (engine.sceneName() != "ZP_Gameplay") return fail("level 0 of mode 1 did not load ZP_Gameplay");
        return settle();
    }

    // The gameplay scene again, as Restart would load it, up to where the throttle goes down.
    bool restart() {
        engine.module<pw::Input>()->setAxis("Vertical", 0);
        engine.loadSceneNow("ZP_Gameplay");
        return settle();
    }

    bool settle() {
        engine.runFrames(kSettleFrames);
        if (!car()) return fail("the gameplay scene has no active vehicle after it started");
        if (!playing()) return fail("level 0 ended before the drive");
        engine.module<pw::Input>()->setAxis("Vertical", 1);
        return true;
    }

    pw::GameObject* car() {
        auto* gc = pw::GameController::instance.get();
        pw::GameObject* v = gc ? gc->Activeplayer.get() : nullptr;
        return v && v->activeInHierarchy() ? v : nullptr;
    }
    bool playing() {
        auto* gc = pw::GameController::instance.get();
        return gc && gc->phase() == pw::LevelPhase::Playing;
    }
    bool fail(std::string why) {
        problem = std::move(why);
        return false;
    }
    // After a drive: the car went somewhere and the level is still being played.
    bool drove(pw::Vec3 from) {
        pw::GameObject* c = car();
        if (!c) return fail("the vehicle is gone after the drive");
        if (!playing()) return fail("level 0 ended during the drive; shorten kDriveFrames");
        pw::Vec3 d = c->transform().position() - from;
        if (pw::Vec3::dot(d, d) < kMinDistance * kMinDistance) return fail("the vehicle did not move with the throttle held");
        return true;
    }
};

// --- The copy on bare Bullet --------------------------------------------------------------------------------

// Shapes as the engine makes them; a kind the copy does not know fails the benchmark by name.
std::unique_ptr<btCollisionShape> copyShape(const btCollisionShape& s, std::vector<std::unique_ptr<btCollisionShape>>& owned,
                                            std::string& problem) {
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(s);
            auto copy = std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin());
            return copy;
        }
        case SPHERE_SHAPE_PROXYTYPE: return std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            return std::make_unique<btCapsuleShape>(c.getRadius(), 2 * c.getHalfHeight());
        }
        case EMPTY_SHAPE_PROXYTYPE: return std::make_unique<btEmptyShape>();
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCompoundShape&>(s);
            auto copy = std::make_unique<btCompoundShape>(c.getDynamicAabbTree() != nullptr, c.getNumChildShapes());
            for (int i = 0; i < c.getNumChildShapes(); ++i) {
                auto child = copyShape(*c.getChildShape(i), owned, problem);
                if (!child) return nullptr;
                copy->addChildShape(c.getChildTransform(i), child.get());
                owned.push_back(std::move(child));
            }
            return copy;
        }
        default:
            problem = std::string("the copy cannot make a Bullet shape of type ") + s.getName();
            return nullptr;
    }
}

// Everything of the engine's world that Bullet steps, as it stands when the drive starts.
struct Blueprint {
    struct Object {
        const btCollisionShape* shape = nullptr;
        btTransform pose = btTransform::getIdentity();
        int flags = 0, group = 0, mask = 0, activation = 0;
        void* owner = nullptr;  // which engine owner it belongs to: a body never meets its own triggers
        bool rigid = false;
        float mass = 0;
        btVector3 inertia{0, 0, 0}, gravity{0, 0, 0}, linearFactor{1, 1, 1}, angularFactor{1, 1, 1}, linear{0, 0, 0},
            angular{0, 0, 0};
        int rigidFlags = 0;
        float friction = 0, rollingFriction = 0, restitution = 0, linearDamping = 0, angularDamping = 0;
        int carrier = -1;  // a trigger a body carries: the body's index, and where it sits on it
        btTransform onCarrier = btTransform::getIdentity();
    };
    struct Vehicle {
        int chassis = -1;
        int right = 0, up = 1, forward = 2;
        std::vector<btWheelInfo> wheels;
    };
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Object> objects;
    std::vector<Vehicle> vehicles;
    std::map<const btCollisionObject*, int> indexOf;  // the engine's objects at the start of the drive
    std::string problem;

    explicit Blueprint(pw::PhysicsWorld& physics) {
        btDiscreteDynamicsWorld& w = physics.bullet();
        std::map<const btCollisionShape*, const btCollisionShape*> copied;
        const auto& all = w.getCollisionObjectArray();
        std::map<void*, int> bodyOfOwner;
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject& o = *all[i];
            Object b;
            auto [it, fresh] = copied.try_emplace(o.getCollisionShape(), nullptr);
            if (fresh) {
                auto copy = copyShape(*o.getCollisionShape(), shapes, problem);
                if (!copy) return;
                it->second = copy.get();
                shapes.push_back(std::move(copy));
            }
            b.shape = it->second;
            b.pose = o.getWorldTransform();
            b.flags = o.getCollisionFlags();
            b.group = o.getBroadphaseHandle()->m_collisionFilterGroup;
            b.mask = o.getBroadphaseHandle()->m_collisionFilterMask;
            b.activation = o.getActivationState();
            b.owner = o.getUserPointer();
            b.friction = o.getFriction();
            b.rollingFriction = o.getRollingFriction();
            b.restitution = o.getRestitution();
            if (const btRigidBody* r = btRigidBody::upcast(&o)) {
                b.rigid = true;
                b.mass = r->getInvMass() > 0 ? 1 / r->getInvMass() : 0;
                b.inertia = r->getLocalInertia();
                b.gravity = r->getGravity();
                b.linearFactor = r->getLinearFactor();
                b.angularFactor = r->getAngularFactor();
                b.linear = r->getLinearVelocity();
                b.angular = r->getAngularVelocity();
                b.rigidFlags = r->getFlags();
                b.linearDamping = r->getLinearDamping();
                b.angularDamping = r->getAngularDamping();
                if (!r->isStaticOrKinematicObject()) bodyOfOwner[b.owner] = i;
            }
            indexOf[&o] = i;
            objects.push_back(b);
        }
        // The engine puts the triggers a body carries where the body is before every step.
        for (Object& b : objects) {
            if (b.rigid || !(b.flags & btCollisionObject::CF_KINEMATIC_OBJECT)) continue;
            auto carrier = bodyOfOwner.find(b.owner);
            if (carrier == bodyOfOwner.end()) continue;
            b.carrier = carrier->second;
            b.onCarrier = objects[static_cast<size_t>(b.carrier)].pose.inverse() * b.pose;
        }
        for (btRaycastVehicle* v : vehiclesOf(physics)) {
            Vehicle c;
            c.chassis = indexOf.at(v->getRigidBody());
            c.right = v->getRightAxis();
            c.up = v->getUpAxis();
            c.forward = v->getForwardAxis();
            for (int i = 0; i < v->getNumWheels(); ++i) c.wheels.push_back(v->getWheelInfo(i));
            vehicles.push_back(std::move(c));
        }
    }
};

// What the engine's bodies and wheels started a frame from.
struct FrameStart {
    int steps = 0;
    struct Body {
        int index;
        btTransform pose;
        btVector3 linear, angular, force, torque;
    };
    struct Wheel {
        float engineForce, brake, steering;
    };
    std::vector<Body> bodies;
    std::vector<Wheel> wheels;  // of every vehicle, in the blueprint's order
};

FrameStart frameStart(pw::PhysicsWorld& physics, const Blueprint& blueprint) {
    FrameStart f;
    btDiscreteDynamicsWorld& w = physics.bullet();
    auto& bodies = w.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        const btRigidBody& r = *bodies[i];
        auto it = blueprint.indexOf.find(&r);
        if (it == blueprint.indexOf.end()) continue;
        f.bodies.push_back({it->second, r.getWorldTransform(), r.getLinearVelocity(), r.getAngularVelocity(),
                            r.getTotalForce(), r.getTotalTorque()});
    }
    auto vehicles = vehiclesOf(physics);
    for (const Blueprint::Vehicle& v : blueprint.vehicles) {
        btRaycastVehicle* now = nullptr;
        for (btRaycastVehicle* candidate : vehicles)
            if (blueprint.indexOf.count(candidate->getRigidBody()) && blueprint.indexOf.at(candidate->getRigidBody()) == v.chassis)
                now = candidate;
        for (int i = 0; i < static_cast<int>(v.wheels.size()); ++i) {
            const btWheelInfo* wheel = now && i < now->getNumWheels() ? &now->getWheelInfo(i) : nullptr;
            f.wheels.push_back(wheel ? FrameStart::Wheel{wheel->m_engineForce, wheel->m_brake, wheel->m_steering}
                                     : FrameStart::Wheel{0, 0, 0});
        }
    }
    return f;
}


// Objects of one engine owner never meet, as in the engine's world.
struct SameOwnerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0) return false;
        if ((b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) return false;
        return static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer() !=
               static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer();
    }
};

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SameOwnerFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::pair<btCollisionObject*, int>> carried;  // trigger, index of its blueprint object
    std::vector<std::unique_ptr<pw::SolidGroundRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    const Blueprint& blueprint;

    explicit BareWorld(const Blueprint& b) : blueprint(b) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // As in the engine, the wheels push their cars at the start of each step, before the bodies move.
        world.setInternalTickCallback(&BareWorld::beforeStep, this, /*isPreTick=*/true);
        for (int i = 0; i < static_cast<int>(b.objects.size()); ++i) {
            const Blueprint::Object& o = b.objects[static_cast<size_t>(i)];
            auto* shape = const_cast<btCollisionShape*>(o.shape);
            if (o.rigid) {
                btRigidBody::btRigidBodyConstructionInfo info(o.mass, nullptr, shape, o.inertia);
                info.m_startWorldTransform = o.pose;
                info.m_friction = o.friction;
                info.m_rollingFriction = o.rollingFriction;
                info.m_restitution = o.restitution;
                info.m_linearDamping = o.linearDamping;
                info.m_angularDamping = o.angularDamping;
                auto r = std::make_unique<btRigidBody>(info);
                r->setCollisionFlags(o.flags);
                r->setFlags(o.rigidFlags);
                r->setLinearFactor(o.linearFactor);
                r->setAngularFactor(o.angularFactor);
                r->setUserPointer(o.owner);
                world.addRigidBody(r.get(), o.group, o.mask);
                r->setGravity(o.gravity);  // after adding: the world gives every body its own gravity
                r->setLinearVelocity(o.linear);
                r->setAngularVelocity(o.angular);
                r->forceActivationState(o.activation);
                objects.push_back(std::move(r));
            } else {
                auto c = std::make_unique<btCollisionObject>();
                c->setCollisionShape(shape);
                c->setWorldTransform(o.pose);
                c->setCollisionFlags(o.flags);
                c->setUserPointer(o.owner);
                c->setFriction(o.friction);
                c->setRestitution(o.restitution);
                world.addCollisionObject(c.get(), o.group, o.mask);
                c->forceActivationState(o.activation);
                if (o.carrier >= 0) carried.emplace_back(c.get(), i);
                objects.push_back(std::move(c));
            }
        }
        for (const Blueprint::Vehicle& v : b.vehicles) {
            auto* chassis = static_cast<btRigidBody*>(objects[static_cast<size_t>(v.chassis)].get());
            raycasters.push_back(std::make_unique<pw::SolidGroundRaycaster>(world, chassis));
            btRaycastVehicle::btVehicleTuning tuning;
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycasters.back().get());
            vehicle->setCoordinateSystem(v.right, v.up, v.forward);
            for (const btWheelInfo& w : v.wheels) {
                tuning.m_suspensionStiffness = w.m_suspensionStiffness;
                tuning.m_suspensionCompression = w.m_wheelsDampingCompression;
                tuning.m_suspensionDamping = w.m_wheelsDampingRelaxation;
                tuning.m_frictionSlip = w.m_frictionSlip;
                tuning.m_maxSuspensionTravelCm = w.m_maxSuspensionTravelCm;
                tuning.m_maxSuspensionForce = w.m_maxSuspensionForce;
                btWheelInfo& added = vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS,
                                                       w.m_wheelAxleCS, w.m_suspensionRestLength1, w.m_wheelsRadius,
                                                       tuning, w.m_bIsFrontWheel);
                added.m_rollInfluence = w.m_rollInfluence;
            }
            vehicles.push_back(std::move(vehicle));
        }
    }

    static void beforeStep(btDynamicsWorld* world, btScalar step) {
        for (auto& v : static_cast<BareWorld*>(world->getWorldUserInfo())->vehicles) v->updateAction(world, step);
    }

    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void frame(const FrameStart& f) {
        for (const FrameStart::Body& b : f.bodies) {
            auto* r = static_cast<btRigidBody*>(objects[static_cast<size_t>(b.index)].get());
            r->setWorldTransform(b.pose);
            r->setLinearVelocity(b.linear);
            r->setAngularVelocity(b.angular);
            r->clearForces();
            r->applyCentralForce(b.force);
            r->applyTorque(b.torque);
        }
        size_t wheel = 0;
        for (auto& v : vehicles)
            for (int i = 0; i < v->getNumWheels(); ++i, ++wheel) {
                v->applyEngineForce(f.wheels[wheel].engineForce, i);
                v->setBrake(f.wheels[wheel].brake, i);
                v->setSteeringValue(f.wheels[wheel].steering, i);
            }
        for (int s = 0; s < f.steps; ++s) {
            for (auto& [trigger, index] : carried) {
                const Blueprint::Object& o = blueprint.objects[static_cast<size_t>(index)];
                trigger->setWorldTransform(objects[static_cast<size_t>(o.carrier)]->getWorldTransform() * o.onCarrier);
            }
            world.stepSimulation(pw::PhysicsWorld::kStepSeconds, 0);
        }
    }
};

// --- The run ------------------------------------------------------------------------------------------------

struct Recorded {
    std::unique_ptr<Blueprint> blueprint;
    std::vector<FrameStart> frames;
    std::string problem;
};

Game& game() {
    static Game g;
    return g;
}

// One drive on the engine, taking the blueprint at its start and what each frame started from.
const Recorded& recorded() {
    static Recorded r = [] {
        Recorded out;
        Game& g = game();
        if (!g.choose()) {
            out.problem = g.problem;
            return out;
        }
        pw::PhysicsWorld& w = g.physics->world();
        out.blueprint = std::make_unique<Blueprint>(w);
        if (!out.blueprint->problem.empty()) {
            out.problem = out.blueprint->problem;
            return out;
        }
        const pw::Vec3 from = g.car()->transform().position();
        for (int i = 0; i < kDriveFrames; ++i) {
            out.frames.push_back(frameStart(w, *out.blueprint));
            const auto before = g.physics->steps();
            g.engine.frame();
            out.frames.back().steps = static_cast<int>(g.physics->steps() - before);
        }
        if (!g.drove(from)) out.problem = g.problem;
        std::printf("drive: %d frames, %zu collision objects, %zu raycast vehicles, %zu moving bodies\n", kDriveFrames,
                    out.blueprint->objects.size(), out.blueprint->vehicles.size(),
                    out.frames.empty() ? size_t{0} : out.frames.front().bodies.size());
        return out;
    }();
    return r;
}

void BM_GameplayFrame(benchmark::State& state) {
    if (!recorded().problem.empty()) return state.SkipWithError(recorded().problem.c_str());
    Game& g = game();
    for (auto _ : state) {
        state.PauseTiming();
        bool ready = g.restart();
        const pw::Vec3 from = ready ? g.car()->transform().position() : pw::Vec3{};
        state.ResumeTiming();
        if (!ready) return state.SkipWithError(g.problem.c_str());
        for (int i = 0; i < kDriveFrames; ++i) g.engine.frame();
        state.PauseTiming();
        bool ok = g.drove(from);
        state.ResumeTiming();
        if (!ok) return state.SkipWithError(g.problem.c_str());
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(kDriveFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_BulletAlone(benchmark::State& state) {
    const Recorded& r = recorded();
    if (!r.problem.empty()) return state.SkipWithError(r.problem.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareWorld>(*r.blueprint);
        state.ResumeTiming();
        for (const FrameStart& f : r.frames) bare->frame(f);
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_frame"] =
        benchmark::Counter(kDriveFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    // The two drives take turns, repetition by repetition: a machine busy with other work slows both
    // alike rather than whichever happened to run at the time.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (char* a : args) given = given || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!given) args.push_back(interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("gameplay_drive", BM_GameplayFrame)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark("bullet_alone_drive", BM_BulletAlone)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return pw::bench::printRatioAtMost(reporter, "gameplay_frame", "gameplay_drive", "bullet_alone_drive", 1.5) ? 0 : 1;
}
