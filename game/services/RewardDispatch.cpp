/*
 * Routes video rewards from the host to the dialog waiting for them. registerHandler stores a
 * handler under its code and returns a Registration that removes it again. reportFromHost queues a
 * dispatch on the game thread, and dispatch runs the newest handler of the code. The registry has
 * no lock, so apart from reportFromHost these calls belong on the game thread.
 */
#include "game/services/RewardDispatch.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/services/HostBridge.h"

namespace {

/// The codes a reward may carry, in the order their dialogs take precedence.
constexpr std::array<int, 2> kRewardCodes = {kRewardCoinShopVideo, kRewardContinueVideo};

bool isRewardCode(int code) {
    for (const int known : kRewardCodes)
        if (code == known) return true;
    return false;
}

struct Entry {
    std::uint64_t id;
    std::shared_ptr<RewardDispatch::Handler> handler;  // shared: a handler may unregister itself
};

struct Registry {
    std::map<int, std::vector<Entry>> handlers;  // per code, oldest first
    // Starts at 1 because id 0 marks an empty Registration. Ids are not reused, so an old one
    // cannot remove a later entry.
    std::uint64_t nextId = 1;
    // Static, so it can still be read after the registry object has been destroyed.
    static inline bool alive = false;
    Registry() { alive = true; }
    ~Registry() { alive = false; }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

std::shared_ptr<RewardDispatch::Handler> newestHandler(int code) {
    const auto found = registry().handlers.find(code);
    // The list can be empty although the code is present, since reset erases entries but leaves
    // the map key.
    if (found == registry().handlers.end() || found->second.empty()) return nullptr;
    return found->second.back().handler;
}

}  // namespace

// The source is left with id 0, so its destructor unregisters nothing and the handler stays
// registered once.
RewardDispatch::Registration::Registration(Registration&& other) noexcept
    : code_(std::exchange(other.code_, 0)), id_(std::exchange(other.id_, 0)) {}

RewardDispatch::Registration& RewardDispatch::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        // Drops the handler held so far before taking over the other one; without this its entry
        // would stay with nobody to remove it.
        reset();
        code_ = std::exchange(other.code_, 0);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void RewardDispatch::Registration::reset() {
    // The id is cleared first, so a second reset, or the destructor after a reset, returns early.
    const std::uint64_t id = std::exchange(id_, 0);
    // A dialog destroyed during static destruction may outlive the registry.
    if (id == 0 || !Registry::alive) return;
    auto& entries = registry().handlers[code_];
    // Erases by id, not by position, as dialogs may close in any order: with A registered before
    // B, resetting A leaves B in charge, and resetting B hands the code back to A.
    std::erase_if(entries, [id](const Entry& entry) { return entry.id == id; });
}

RewardDispatch::Registration RewardDispatch::registerHandler(int code, Handler handler) {
    if (!isRewardCode(code)) {
        pe::logAt(pe::LogLevel::Error, "rewards: no reward has code %d; handler not registered", code);
        return {};
    }
    if (!handler) {
        pe::logAt(pe::LogLevel::Error, "rewards: empty handler for code %d not registered", code);
        return {};
    }
    Registry& state = registry();
    const std::uint64_t id = state.nextId++;
    state.handlers[code].push_back({id, std::make_shared<Handler>(std::move(handler))});
    return Registration(code, id);
}

bool RewardDispatch::hasHandler(int code) { return isRewardCode(code) && newestHandler(code) != nullptr; }

void RewardDispatch::reportFromHost(int code) {
    // A host thread still running while the process exits finds no game to hand the reward to.
    if (!pe::Director::isInstanceAlive()) return;
    // The code is captured by value because the lambda runs after this function has returned.
    pe::Director::getInstance().getScheduler().performInMainThread([code] { dispatch(code); });
}

bool RewardDispatch::dispatch(int code) {
    for (const int route : kRewardCodes) {
        if (code != route) continue;
        // This copy keeps the function object alive while it runs, even if the handler closes its
        // dialog and so erases its own entry.
        const std::shared_ptr<Handler> handler = newestHandler(route);
        // A known code without a handler leaves the loop and ends in the log line below; the
        // reward is not kept for a later handler.
        if (!handler) break;
        (*handler)();
        return true;
    }
    pe::logAt(pe::LogLevel::Debug, "rewards: reward %d dropped (%s)", code,
              isRewardCode(code) ? "its dialog is not open" : "unknown code");
    return false;
}
