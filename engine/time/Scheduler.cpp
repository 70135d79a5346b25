/*
 * Runs coroutine routines and delayed calls on game time, one pass per call of runDue. Routines
 * and calls live in two maps under ids from one shared counter, while the heap and the wait lists
 * hold only ids. Ending a routine or cancelling a call therefore removes its record and leaves the
 * queued id behind, to be skipped when it comes up. After each step, resume reads the wait the
 * routine asked for and files its id in the matching queue, or ends the routine if it asked for
 * none.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace pw {

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& [id, r] : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    calls_.clear();
    heap_ = {};
    nextFrame_.clear();
    frameDue_.clear();
    untilList_.clear();
}

void Scheduler::startRoutine(Component& owner, Routine routine, const char* name) {
    // Hidden objects run no routines: one started there would outlive the deactivation meant to end it.
    if (!owner.gameObject().activeInHierarchy())
        throw EngineError("routine " + std::string(name ? name : "routine") + " cannot start on " +
                          owner.gameObject().path() + ", which is not shown");
    Routine::Handle h = routine.release();
    if (!h) return;
    std::uint64_t id = nextId_++;
    // The record and the owner's list must be filled in before the first step, which runs right
    // here: resume finds the routine by its id, and a routine that never waits is already gone
    // when this returns.
    routines_[id] = {h, Ref<Component>(&owner), name ? name : "routine"};
    owner.routines_.push_back(id);
    resume(id);
}

void Scheduler::schedule(std::uint64_t id, Ticks due) { heap_.push({due, nextSeq_++, id}); }

void Scheduler::resume(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    Component* owner = it->second.owner.get();
    if (!owner) {
        killRoutine(id);
        return;
    }
    // Copied out of the record because the step may start other routines, and a growing map
    // invalidates the iterator.
    Routine::Handle h = it->second.handle;
    // The name is only built when the step failed: resuming is the hot path of step (5).
    auto who = [this, id] {
        auto r = routines_.find(id);
        if (r == routines_.end()) return std::string("a routine of a removed component");
        Component* o = r->second.owner.get();
        return (o ? o->describeSelf() : std::string("(removed)")) + " routine " + r->second.name;
    };
    running_.push_back(id);
    guarded(who, [&] {
        // Cleared first, so that a step which asks for no new wait is seen as finished below
        // instead of repeating its previous wait.
        h.promise().wait = WaitKind::None;
        h.resume();
        if (h.promise().error) std::rethrow_exception(std::exchange(h.promise().error, nullptr));
    });
    // Must come before the kill below, since killRoutine only postpones the end of an id that is
    // still listed as running.
    running_.pop_back();
    auto killed = std::find(killAfter_.begin(), killAfter_.end(), id);
    bool killRequested = killed != killAfter_.end();
    if (killRequested) killAfter_.erase(killed);
    if (killRequested || h.done() || h.promise().wait == WaitKind::None) {
        killRoutine(id);
        return;
    }
    switch (h.promise().wait) {
        // A negative wait counts as zero: at game time 1000, a wait of -5 is due at 1000.
        case WaitKind::GameTime: schedule(id, time_.totalGame() + std::max<Ticks>(0, h.promise().waitTicks)); break;
        case WaitKind::NextFrame: nextFrame_.push_back({id, time_.frameCount()}); break;
        case WaitKind::Until: untilList_.push_back(id); break;
        case WaitKind::None: break;
    }
}

void Scheduler::killRoutine(std::uint64_t id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    if (std::find(running_.begin(), running_.end(), id) != running_.end()) {
        // a routine that ends its own object: finish the step first
        if (std::find(killAfter_.begin(), killAfter_.end(), id) == killAfter_.end()) killAfter_.push_back(id);
        return;
    }
    if (Component* owner = it->second.owner.get()) {
        auto& v = owner->routines_;
        v.erase(std::remove(v.begin(), v.end(), id), v.end());
    }
    Routine::Handle h = it->second.handle;
    // The record goes first, so destructors run by destroying the coroutine no longer find this id
    // in the map.
    routines_.erase(it);
    if (h) h.destroy();
}

void Scheduler::endRoutinesOf(Component& owner) {
    // A copy, because killRoutine removes ids from the owner's own list.
    std::vector<std::uint64_t> ids = owner.routines_;
    for (auto id : ids) killRoutine(id);
}

void Scheduler::invoke(Component& owner, const std::string& op, Ticks first, Ticks interval) {
    std::uint64_t id = nextId_++;
    calls_[id] = {Ref<Component>(&owner), {}, op, interval};
    schedule(id, time_.totalGame() + std::max<Ticks>(0, first));
}

void Scheduler::destroyLater(GameObject& object, Ticks delay) {
    std::uint64_t id = nextId_++;
    calls_[id] = {{}, Ref<GameObject>(&object), {}, 0};
    schedule(id, time_.totalGame() + std::max<Ticks>(0, delay));
}

void Scheduler::cancelInvoke(const Component& owner, const std::string* op) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        // A null op matches every operation of the owner.
        bool match = it->second.owner.get() == &owner && (!op || it->second.op == *op);
        it = match ? calls_.erase(it) : std::next(it);
    }
}

bool Scheduler::isInvoking(const Component& owner, const std::string& op) const {
    for (auto& [id, c] : calls_)
        if (c.owner.get() == &owner && c.op == op) return true;
    return false;
}

void Scheduler::runCall(std::uint64_t id, Ticks due) {
    auto it = calls_.find(id);
    if (it == calls_.end()) return;
    // The generation tells the kind of call even when the object is already gone and get() yields
    // null.
    if (it->second.destroyTarget.handle().generation != 0) {
        if (GameObject* o = it->second.destroyTarget.get()) o->world().destroy(*o);
        calls_.erase(it);
        return;
    }
    Component* owner = it->second.owner.get();
    if (!owner) {
        calls_.erase(it);
        return;
    }
    // Copied because the operation may cancel its own call, which erases the record while the name
    // is still in use.
    std::string op = it->second.op;
    Ticks interval = it->second.interval;
    guarded([&] { return owner->describeSelf() + " delayed call " + op; }, [&] {
        const OpInfo* info = owner->typeInfo().op(op);
        if (!info) throw EngineError(owner->typeName() + " has no operation " + op);
        if (info->arg != OpArgKind::None) throw EngineError("operation " + op + " takes an argument");
        info->call(*owner, OpArg{});
    });
    it = calls_.find(id);  // the call may have cancelled itself
    if (it == calls_.end()) return;
    // Counted from the due time, not from now, so late frames cause no drift: due at 100 with
    // interval 30 and run at 115, it is next due at 130.
    if (interval > 0 && it->second.owner.get()) schedule(id, due + interval);
    else calls_.erase(it);
}

void Scheduler::runDue() {
    // A wait for the next frame asked in this frame's steps (2) to (4) is not over yet; the two buffers
    // keep their capacity, so an idle frame allocates nothing.
    if (!nextFrame_.empty()) {
        const std::uint64_t thisFrame = time_.frameCount();
        // Swapped out first, as a resumed routine may append to nextFrame_ during the loop. A wait
        // asked in frame 7 stays queued through frame 7 and resumes in frame 8.
        frameDue_.swap(nextFrame_);
        for (const FrameWait& w : frameDue_)
            if (w.askedInFrame < thisFrame) resume(w.id);
            else nextFrame_.push_back(w);
        frameDue_.clear();
    }

    if (!untilList_.empty()) {
        std::vector<std::uint64_t> waiting;
        waiting.swap(untilList_);
        for (auto id : waiting) {
            auto it = routines_.find(id);
            // A routine resumed earlier in this loop may have ended this one.
            if (it == routines_.end()) continue;
            bool ready = false;
            Component* owner = it->second.owner.get();
            const std::string& name = it->second.name;
            guarded([&] { return (owner ? owner->describeSelf() : std::string("?")) + " routine " + name + " condition"; },
                    [&] { ready = it->second.handle.promise().until(); });
            if (ready) resume(id);
            else untilList_.push_back(id);
        }
    }

    // Entries pushed from here on get this number or a higher one, and the loop stops on reaching
    // one, so a call that keeps rescheduling itself with no delay cannot hold up the frame. With
    // nextSeq_ at 40, entry 39 may run and entry 40 waits for a later pass.
    const std::uint64_t limit = nextSeq_;
    const Ticks now = time_.totalGame();
    while (!heap_.empty() && heap_.top().due <= now && heap_.top().seq < limit) {
        Entry e = heap_.top();
        heap_.pop();
        if (routines_.count(e.id)) resume(e.id);
        else if (calls_.count(e.id)) runCall(e.id, e.due);
    }
}

}  // namespace pw
