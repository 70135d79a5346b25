#pragma once
// Routines and delayed calls, resumed in step (5) of the frame in due order (due time, then the order in
// which they were scheduled). An idle frame with many waiting entries costs one look at the top of a heap.
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineHost.h"
#include "engine/time/Time.h"

namespace pw {

class Component;
class GameObject;

class Scheduler final : public RoutineHost {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void startRoutine(Component& owner, Routine routine, const char* name) override;
    void endRoutinesOf(Component& owner) override;
    std::size_t routineCount() const { return routines_.size(); }

    void invoke(Component& owner, const std::string& op, Ticks first, Ticks interval) override;
    void cancelInvoke(const Component& owner, const std::string* op) override;
    bool isInvoking(const Component& owner, const std::string& op) const override;
    // Destroys an object after a delay of game time.
    void destroyLater(GameObject& object, Ticks delay);

    // Step (5): everything due by now, but nothing scheduled during this pass.
    void runDue();
    void clear();

private:
    struct Entry {
        Ticks due;
        std::uint64_t seq;
        std::uint64_t id;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineRec {
        Routine::Handle handle;
        Ref<Component> owner;
        std::string name;
    };
    struct CallRec {
        Ref<Component> owner;
        Ref<GameObject> destroyTarget;  // set for a delayed destruction instead of an operation
        std::string op;
        Ticks interval = 0;  // > 0 repeats
    };

    void resume(std::uint64_t id);
    void schedule(std::uint64_t id, Ticks due);
    void killRoutine(std::uint64_t id);
    void runCall(std::uint64_t id, Ticks due);

    const Time& time_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
    struct FrameWait {
        std::uint64_t id;
        std::uint64_t askedInFrame;  // resumes in the first step (5) of a later frame
    };
    std::vector<FrameWait> nextFrame_, frameDue_;
    std::vector<std::uint64_t> untilList_;
    std::unordered_map<std::uint64_t, RoutineRec> routines_;
    std::unordered_map<std::uint64_t, CallRec> calls_;
    std::uint64_t nextId_ = 1, nextSeq_ = 1;
    // Routines being resumed (a routine may start another), which must not be destroyed under themselves.
    std::vector<std::uint64_t> running_;
    std::vector<std::uint64_t> killAfter_;
};

}  // namespace pw
