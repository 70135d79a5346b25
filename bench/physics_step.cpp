// One fixed physics step of a level-sized world: 500 static colliders, 50 trigger volumes and 20 bodies
// driving in circles through them. Measured in the same run through PhysicsWorld (drag, carried triggers,
// event gathering), as a scene of components, and as the same world built directly on Bullet, stepping only
// Bullet. The engine keeps static colliders as children of a few compounds (one solid and one trigger
// compound per 64 m cell), so the ratios are taken against bare Bullet holding the same statics the same
// way, in Bullet's own compound shapes: the layer's cost, not a layout's. Bare Bullet with every static an
// object of its own, the baseline the ratios once had, is printed beside them as a figure.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "engine/Engine.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/StaticCompounds.h"
#include "engine/scene/Describe.h"

namespace {

using pw::PhysicsOwnerId;
using pw::ShapeDesc;

constexpr int kStaticColliders = 500;  // the ground and 499 posts, walls and rocks
constexpr int kVolumes = 50;
constexpr int kBodies = 20;
constexpr int kWarmUpSteps = 50;       // the bodies land and get going before anything is measured
// Metres per second along the circle. A driver turns by kSpeed / radius radians a second, so the
// 10 m circle is rounded more than twice as fast as the 22 m one.
constexpr float kSpeed = 8;

// A collider that stays put. The position is the shape's centre, and shape.trigger decides between
// a solid and a volume that only reports.
struct Placed {
    pw::Vec3 position;
    ShapeDesc shape;
};

struct Driver {
    pw::Vec3 start;
    ShapeDesc shape;
    float mass;
    float radius;  // of the circle it drives
    float phase;
};

// The one description the three worlds are built from. The order of drivers matters: each world
// keeps its own list in the same order and steers entry i by drivers[i].
struct Layout {
    std::vector<Placed> statics;
    std::vector<Placed> volumes;
    std::vector<Driver> drivers;
};

Layout makeLayout() {
    Layout l;
    // The ground is 1 thick and centred at -0.5, so its top lies at y = 0 and the heights below
    // count from there.
    l.statics.push_back({{0, -0.5f, 0}, ShapeDesc::box({}, {300, 1, 300})});
    // Starts at 1 because the ground already counts as one of the 500, which leaves the first grid
    // slot, x -72 and z -57, empty.
    for (int i = 1; i < kStaticColliders; ++i) {
        // A grid of 25 columns and 20 rows, 6 m apart. For example i = 26 gives column 1 and row
        // 1, so x = -66 and z = -51, and 26 % 3 = 2 makes it a capsule.
        const float x = static_cast<float>(i % 25) * 6 - 72, z = static_cast<float>(i / 25) * 6 - 57;
        switch (i % 3) {
            case 0: l.statics.push_back({{x, 1, z}, ShapeDesc::box({}, {1, 2, 1})}); break;
            case 1: l.statics.push_back({{x, 0.5f, z}, ShapeDesc::sphere({}, 0.6f)}); break;
            default: l.statics.push_back({{x, 1, z}, ShapeDesc::capsule({}, 0.4f, 2)}); break;
        }
    }
    for (int i = 0; i < kVolumes; ++i) {
        // The steps of 12 and 24 are two columns and four rows of the static grid, and the offsets
        // add 3 m, so each volume sits midway between four grid slots. With 4 m sides it stays
        // clear of the posts around it.
        const float x = static_cast<float>(i % 10) * 12 - 69, z = static_cast<float>(i / 10) * 24 - 54;
        l.volumes.push_back({{x, 1, z}, ShapeDesc::box({}, {4, 2, 4}, true)});
    }
    for (int i = 0; i < kBodies; ++i) {
        const float fi = static_cast<float>(i);
        // Radii run 10, 13, 16, 19, 22 while the centres are 25 m apart, so neighbouring circles
        // overlap and drivers can meet each other as well as the statics.
        const float radius = 10 + static_cast<float>(i % 5) * 3;
        const pw::Vec3 centre{static_cast<float>(i % 5) * 25 - 50, 0, static_cast<float>(i / 5) * 25 - 40};
        const ShapeDesc shape = i % 2 ? ShapeDesc::sphere({}, 0.5f) : ShapeDesc::box({}, {1.8f, 1, 3.6f});
        // The start is the circle's point at angle 0, which is where driveVelocity begins at step
        // 0. At y = 1 both shapes hang half a metre above the ground and drop onto it during the
        // warm-up.
        l.drivers.push_back({{centre.x + radius, 1, centre.z}, shape, i % 2 ? 50.0f : 1200.0f, radius, fi});
    }
    return l;
}

// The velocity that keeps a driver on its circle at `step`; the vertical part stays Bullet's.
pw::Vec3 driveVelocity(const Driver& d, int step, float vertical) {
    // The angle comes from the step number alone, not from where the body is. A driver knocked
    // aside therefore keeps turning at the same rate on a shifted circle and is not steered back.
    const float angle = kSpeed / d.radius * static_cast<float>(step) * pw::PhysicsWorld::kStepSeconds;
    // The tangent of the circle: at step 0 the angle is 0 and the result is (0, vertical, 8), at
    // right angles to the start point's offset along x.
    return {-std::sin(angle) * kSpeed, vertical, std::cos(angle) * kSpeed};
}

// --- Through the physics layer ------------------------------------------------------------------------------

const Layout& layout() {
    // Built on the first call and kept for the whole run. The advance methods read it again, so a
    // world must be constructed from this same layout for its driver indices to match.
    static const Layout built = makeLayout();
    return built;
}

struct LayerWorld {
    pw::PhysicsWorld world;
    std::vector<PhysicsOwnerId> drivers;
    std::size_t events = 0;
    int step = 0;

    explicit LayerWorld(const Layout& l) {
        // Owner ids rise from 1 through statics, volumes and drivers, so with 500 and 50 of the
        // first two the drivers get 551 to 570.
        PhysicsOwnerId next = 1;
        for (const auto* group : {&l.statics, &l.volumes})
            for (const Placed& p : *group) {
                world.addOwner(next, p.position, {0, 0, 0, 1});
                world.addShape(next++, p.shape);
            }
        for (const Driver& d : l.drivers) {
            world.addOwner(next, d.start, {0, 0, 0, 1});
            world.addShape(next, d.shape);
            // 0.05 is the figure SceneWorld gives its Rigidbody as drag. BulletWorld sets no
            // damping, so the work of drag counts towards the layer's cost.
            world.setBody(next, pw::BodyDesc{d.mass, 0.05f, false, true});
            drivers.push_back(next++);
        }
    }

    // Velocities are set before the step and the counter rises after it, the same order as in the
    // other two worlds, so all three drive the same path. The vertical speed is read back and
    // passed through, otherwise gravity would be wiped out on each step.
    void advance() {
        for (std::size_t i = 0; i < drivers.size(); ++i)
            world.setVelocity(drivers[i], driveVelocity(layout().drivers[i], step, world.velocity(drivers[i]).y));
        events += world.step().size();
        ++step;
    }
};

// --- The same world as a scene: objects with collider and rigid-body components, events dispatched ------------

}  // namespace

namespace pw {
// What a level's trigger components do with an event: look at the other side's tag.
class BenchTriggerCounter final : public Component {
public:
    static inline std::size_t count = 0;
    static void describe(Describe<BenchTriggerCounter>&) {}
    // The comparison adds 1 for a tag that is not empty. The scene below gives each object a tag,
    // so each delivered event counts once.
    void onTriggerEnter(const Contact& c) override { count += c.tag().size() > 0; }
    void onTriggerExit(const Contact& c) override { count += c.tag().size() > 0; }
    void onCollisionEnter(const Contact& c) override { count += c.tag().size() > 0; }
};
PW_COMPONENT(BenchTriggerCounter);
}  // namespace pw

namespace {

// Turns a shape into the component entry a scene holds. Only the measures go in, because the
// position belongs to the object that carries the collider.
nlohmann::json shapeComponent(const ShapeDesc& s) {
    switch (s.kind) {
        case pw::ShapeKind::Box:
            return {{"type", "BoxCollider"}, {"size", {s.size.x, s.size.y, s.size.z}}, {"isTrigger", s.trigger}};
        case pw::ShapeKind::Sphere: return {{"type", "SphereCollider"}, {"radius", s.radius}, {"isTrigger", s.trigger}};
        case pw::ShapeKind::Capsule:
            return {{"type", "CapsuleCollider"}, {"radius", s.radius}, {"height", s.height}, {"isTrigger", s.trigger}};
    }
    return {};
}

struct SceneWorld {
    pw::Engine engine;
    std::vector<pw::Rigidbody*> drivers;
    int step = 0;

    explicit SceneWorld(const Layout& l) {
        nlohmann::json objects = nlohmann::json::array();
        auto place = [&](const std::string& name, const std::string& tag, pw::Vec3 p, nlohmann::json comps) {
            objects.push_back({{"name", name}, {"tag", tag}, {"position", {p.x, p.y, p.z}}, {"components", comps}});
        };
        // Runs on through the three loops, which keeps names unique: Static0 to Static499,
        // Volume500 to Volume549, Driver550 to Driver569.
        int n = 0;
        for (const Placed& p : l.statics) place("Static" + std::to_string(n++), "Env", p.position, {shapeComponent(p.shape)});
        for (const Placed& p : l.volumes)
            place("Volume" + std::to_string(n++), "Untagged", p.position,
                  {shapeComponent(p.shape), {{"type", "BenchTriggerCounter"}}});
        for (const Driver& d : l.drivers)
            place("Driver" + std::to_string(n++), "Player", d.start,
                  {shapeComponent(d.shape), {{"type", "Rigidbody"}, {"mass", d.mass}, {"drag", 0.05}},
                   {{"type", "BenchTriggerCounter"}}});
        engine.content().addScene("Bench", {{"objects", objects}});
        engine.loadSceneNow("Bench");
        // Only the driver objects have a Rigidbody, so this picks them out of the 570 roots.
        // advance pairs them with the layout by index, which relies on the roots coming in the
        // order the scene lists them. The engine owns the bodies, and these pointers last only as
        // long as the scene.
        for (const auto& root : engine.world().sceneRoots())
            if (auto* rb = root->getComponent<pw::Rigidbody>()) drivers.push_back(rb);
    }

    void advance() {
        for (std::size_t i = 0; i < drivers.size(); ++i)
            drivers[i]->setVelocity(driveVelocity(layout().drivers[i], step, drivers[i]->velocity().y));
        // Calls the physics module directly with one step's worth of ticks instead of running a
        // whole engine frame, so the rest of the frame stays out of the timing.
        engine.module<pw::PhysicsSystem>()->physicsFrame(pw::PhysicsSystem::kStepTicks);
        ++step;
    }
};

// --- The same world, straight on Bullet ---------------------------------------------------------------------

std::unique_ptr<btCollisionShape> bulletShape(const ShapeDesc& s) {
    switch (s.kind) {
        // Bullet takes half extents: a post of size (1, 2, 1) becomes (0.5, 1, 0.5).
        case pw::ShapeKind::Box: return std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) / 2);
        case pw::ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        // Bullet's capsule height is the distance between the centres of the two end caps, while
        // ours is the full height: 2 with radius 0.4 gives 1.2.
        case pw::ShapeKind::Capsule: return std::make_unique<btCapsuleShape>(s.radius, s.height - 2 * s.radius);
    }
    return nullptr;
}

// How bare Bullet holds the statics: each its own object of the world, or as children of one compound per
// cell of the engine's size, solids and triggers apart, as the engine's layer keeps them.
enum class Statics { Separate, Compounds };

// Members are declared in the order they depend on each other: the world takes the four parts
// above it, so they are made before it and destroyed after it. It holds only raw pointers to
// shapes and objects, which the vectors and the map below own.
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> drivers;
    int step = 0;

    // Keyed by the cell's x, y and z and whether it holds triggers. Filled only for
    // Statics::Compounds.
    std::map<std::tuple<int, int, int, bool>, std::unique_ptr<btCompoundShape>> cells;

    BulletWorld(const Layout& l, Statics statics) {
        // Replaces Bullet's default of -10 before any body is added, since addRigidBody hands the
        // world's gravity to each dynamic body.
        world.setGravity(btVector3(0, -9.81f, 0));
        if (statics == Statics::Compounds) addCompounds(l);
        else addSeparate(l);
        addDrivers(l);
    }

    void addCompounds(const Layout& l) {
        auto cellOf = [](const Placed& p) {
            // Rounds down rather than towards zero, which would merge the cells on both sides of
            // the origin. With 64 m cells x = -6 falls in cell -1 and x = 6 in cell 0. The centre
            // alone decides, so the 300 m ground, at y = -0.5, gets a compound of its own in layer
            // -1.
            auto c = [](float v) { return static_cast<int>(std::floor(v / pw::StaticCompounds::kCellSize)); };
            return std::make_tuple(c(p.position.x), c(p.position.y), c(p.position.z), p.shape.trigger);
        };
        for (const auto* group : {&l.statics, &l.volumes})
            for (const Placed& p : *group) {
                std::unique_ptr<btCompoundShape>& cell = cells[cellOf(p)];
                // Made when the first shape of a cell turns up. The tree lets Bullet look up the
                // children near a body instead of testing each child in turn.
                if (!cell) cell = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/true);
                btTransform at = btTransform::getIdentity();
                // The compounds stay at the origin, so a child's place inside its compound is
                // simply its world position. The compound does not own its children; shapes does.
                at.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
                cell->addChildShape(at, shape(p.shape));
            }
        for (auto& [cell, compound] : cells) {
            if (std::get<3>(cell)) {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(compound.get());
                // Contacts with the volume are still found, but they push nothing. Without the
                // no-response flag drivers would bump into the triggers.
                object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
                world.addCollisionObject(own(std::move(object)), btBroadphaseProxy::StaticFilter,
                                         btBroadphaseProxy::DefaultFilter);
            } else {
                // Mass 0 makes the body static in Bullet, so it needs no inertia.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, compound.get());
                // Bullet pairs two objects only when each one's mask accepts the other's group.
                // Statics accept only the default group, which the drivers are in, so statics are
                // not paired with one another.
                world.addRigidBody(static_cast<btRigidBody*>(own(std::make_unique<btRigidBody>(info))),
                                   btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
            }
        }
    }

    void addSeparate(const Layout& l) {
        for (const Placed& p : l.statics) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape(p.shape));
            // Must be set before the body is made, because the constructor copies the start
            // transform from info.
            info.m_startWorldTransform.setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
            auto* body = static_cast<btRigidBody*>(own(std::make_unique<btRigidBody>(info)));
            world.addRigidBody(body, btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::DefaultFilter);
        }
        for (const Placed& p : l.volumes) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape(p.shape));
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
            // Placed before it joins the world, which works out the object's bounds for the
            // broadphase as it is added.
            object->getWorldTransform().setOrigin(btVector3(p.position.x, p.position.y, p.position.z));
            world.addCollisionObject(own(std::move(object)), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::DefaultFilter);
        }
    }

    void addDrivers(const Layout& l) {
        for (const Driver& d : l.drivers) {
            btCollisionShape* s = shape(d.shape);
            btVector3 inertia(0, 0, 0);
            // With zero inertia Bullet would treat the body as unable to rotate, and contacts
            // could not tip or roll it.
            s->calculateLocalInertia(d.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, s, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(d.start.x, d.start.y, d.start.z));
            auto* body = static_cast<btRigidBody*>(own(std::make_unique<btRigidBody>(info)));
            // Keeps Bullet from putting a slow or stuck driver to sleep. Setting a velocity does
            // not wake a sleeping body, so it would drop out of the measured work.
            body->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body, btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::StaticFilter);
            drivers.push_back(body);
        }
    }

    // Takes the objects out while they still exist. Members are destroyed in reverse order, so
    // objects goes before world, and the world's own destructor would otherwise walk freed
    // pointers.
    ~BulletWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // Stores the shape and lends out a raw pointer. The pointer survives growth of the vector,
    // since only the unique_ptr moves and not the shape.
    btCollisionShape* shape(const ShapeDesc& s) {
        shapes.push_back(bulletShape(s));
        return shapes.back().get();
    }

    // Takes ownership and returns the base type, so callers that passed a btRigidBody cast the
    // result back.
    btCollisionObject* own(std::unique_ptr<btCollisionObject> o) {
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    void advance() {
        for (std::size_t i = 0; i < drivers.size(); ++i) {
            const pw::Vec3 v = driveVelocity(layout().drivers[i], step, drivers[i]->getLinearVelocity().y());
            drivers[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
        }
        // With 0 as the most substeps Bullet takes exactly one step of the given length, with no
        // leftover time carried over and no interpolation.
        world.stepSimulation(pw::PhysicsWorld::kStepSeconds, 0);
        ++step;
    }
};

void BM_PhysicsWorldStep(benchmark::State& state) {
    LayerWorld w(layout());
    for (int i = 0; i < kWarmUpSteps; ++i) w.advance();
    // Drops the events of the warm-up, so that the average below, total events over timed
    // iterations, covers only the measured steps.
    w.events = 0;
    for (auto _ : state) w.advance();
    state.counters["events_per_step"] =
        benchmark::Counter(static_cast<double>(w.events), benchmark::Counter::kAvgIterations);
}

void BM_SceneStep(benchmark::State& state) {
    SceneWorld w(layout());
    for (int i = 0; i < kWarmUpSteps; ++i) w.advance();
    for (auto _ : state) w.advance();
}

// Building the world and warming it up happen before the timed loop, so only the steps are
// measured, as in the other benchmarks here.
void bulletSteps(benchmark::State& state, Statics statics) {
    BulletWorld w(layout(), statics);
    for (int i = 0; i < kWarmUpSteps; ++i) w.advance();
    for (auto _ : state) w.advance();
}
void BM_BulletStepSimulation(benchmark::State& state) { bulletSteps(state, Statics::Separate); }
void BM_BulletCompoundStatics(benchmark::State& state) { bulletSteps(state, Statics::Compounds); }

// The median exists only because of the repetitions. All four benchmarks must keep the same unit,
// since main divides their medians and prints the scene's as microseconds.
BENCHMARK(BM_PhysicsWorldStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BulletStepSimulation)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BulletCompoundStatics)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark's repetitions, for the ratio printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colours only when the output is a terminal, so that redirected output carries no escape
    // codes.
    MedianReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string& name) const {
        const auto it = medians_.find(name);
        // 0 stands for a benchmark that did not run, for instance one left out by a filter on the
        // command line.
        return it == medians_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layer = reporter.median("BM_PhysicsWorldStep");
    const double separate = reporter.median("BM_BulletStepSimulation");
    const double bullet = reporter.median("BM_BulletCompoundStatics");
    const double scene = reporter.median("BM_SceneStep");
    // The scene figure is the one that counts: colliders and bodies as components, poses synced, every
    // event delivered to the components on both objects.
    if (scene > 0) std::printf("scene step: %.1f us\n", scene);
    // Checked before any division. A filtered run still prints the scene's time if it has one,
    // then ends here with status 1.
    if (layer <= 0 || scene <= 0 || bullet <= 0 || separate <= 0) {
        std::fprintf(stderr, "physics_step: every benchmark must run to give the ratios\n");
        benchmark::Shutdown();
        return 1;
    }
    // The goals are only printed. The exit status says that all four medians were there, not that
    // a ratio met its goal.
    std::printf("ratio: physics_layer %.3f (goal <= 1.3)\n", layer / bullet);
    std::printf("figure: physics_layer_vs_separate_statics %.3f\n", layer / separate);
    std::printf("ratio: physics_dispatch %.3f (goal <= 1.3)\n", scene / bullet);
    std::printf("figure: physics_dispatch_vs_separate_statics %.3f\n", scene / separate);
    benchmark::Shutdown();
    return 0;
}
