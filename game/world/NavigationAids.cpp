/*
 * Moves one object after a vehicle and redraws a route line, both from world positions read afresh
 * each frame. The follower has two stages: a delayed lookup fills `player`, and the late update
 * returns early while that is empty. The line fetches its renderer once at the start, then each
 * update queries the path, copies its corners and shifts the bends.
 */
#include "game/world/NavigationAids.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"

namespace pw {

PW_COMPONENT(targetCamera);
PW_COMPONENT(MapLine);

void targetCamera::describe(Describe<targetCamera>& d) {
    d.field("player", &targetCamera::player).runtime().field("offset", &targetCamera::offset).op("lookup", &targetCamera::lookup);
}

void targetCamera::onStart() {
    if (!instance) instance = this;
    invoke("lookup", 2.5);
}

void targetCamera::lookup() {
    // Set before the mode is checked, so the follow works in every mode, even when the missing
    // controller below throws.
    player = GameController::instance->Activeplayer;  // no level controller: stops here, logged
    const int mode = SaveData::instance.ModeID();
    if (mode == 1 || mode == 6) {
        auto* drive = player->getComponent<VehicleController>();
        if (!drive) throw EngineError(player->path() + " has no VehicleController to switch off");
        drive->setEnabled(false);
    }
}

void targetCamera::onLateUpdate() {
    GameObject* followed = player.get();
    if (!followed || followed->destroying()) return;
    transform().setPosition(followed->transform().position() + offset);
}

void MapLine::describe(Describe<MapLine>& d) {
    d.field("target", &MapLine::target).needed().field("oneTime", &MapLine::oneTime).field("clearance", &MapLine::clearance);
}

void MapLine::onCreate() { instance = this; }

void MapLine::onStart() {
    line = getComponent<LineRenderer>();
    path = NavMeshPath{};
}

void MapLine::onUpdate() {
    GameObject* to = target.get();
    if (!to || to->destroying()) return;
    auto* nav = engine().module<Navigation>();
    if (!nav) throw EngineError("the engine has no navigation module");
    nav->calculatePath(transform().position(), to->transform().position(), path);  // success is not looked at
    LineRenderer& l = *line;  // no line renderer on this object: fails here every frame, logged
    l.positions.assign(path.corners.begin(), path.corners.end());
    // Each inner bend steps out along its bisector, away from the corner inside the turn; the ends stay.
    if (!(clearance > 0)) return;
    std::vector<Vec3>& p = l.positions;
    // Writing `i + 1 < size` keeps the unsigned arithmetic from wrapping on an empty path; with
    // fewer than three corners nothing moves. Directions come from `path.corners`, which stays
    // unshifted, so one moved bend never skews the next.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        Vec3 back = path.corners[i - 1] - path.corners[i], ahead = path.corners[i + 1] - path.corners[i];
        // Flattened so that a bend shifts only horizontally and keeps its height on slopes.
        back.y = ahead.y = 0;
        if (back.length() < 1e-4f || ahead.length() < 1e-4f) continue;
        // Corners (0,0,0), (10,0,0), (10,0,10) give back (-1,0,0) and ahead (0,0,1), so inside is
        // (-1,0,1); a clearance of 2 puts the bend near (11.41,0,-1.41).
        Vec3 inside = back.normalized() + ahead.normalized();
        // On a straight stretch the two unit vectors cancel, leaving no direction to normalise.
        if (inside.length() < 1e-3f) continue;  // no turn here
        p[i] = path.corners[i] - inside.normalized() * clearance;
    }
}

}  // namespace pw
