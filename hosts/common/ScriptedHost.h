#pragma once
// The simulator's host: records every call the game makes, for the snapshots' "host" list, and
// answers from a script. A scenario's optional "host" object is the script:
//   {"hasRewardVideoAds": true, "hasInterstitial": false, "rewardVideos": true,
//    "missing": ["showPopWindow"]}
// By default both queries answer true, every rewarded video earns its reward and no method is
// missing. A video's reward is reported when the video is asked for, through the same hand-off
// as the phone, so it reaches the game at the next frame: runs stay deterministic.
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/host/RecordingHostRuntime.h"

namespace pebbleton {

/// What a scripted host answers.
struct HostScript {
    bool rewardVideoAvailable = true;    // "hasRewardVideoAds"
    bool interstitialAvailable = true;   // "hasInterstitial"
    bool videosEarnTheReward = true;     // "rewardVideos"
    /// Java method names of the host classes ("showPopWindow") the host lacks.
    std::vector<std::string> missing;    // "missing"
};

class ScriptedHost final : public pe::RecordingHostRuntime {
public:
    using Script = HostScript;

    /// The script in a scenario's "host" value. Nothing, with `error` naming the member and what
    /// is wrong with it ("host.missing[1]: 'showBaner' is not a host method"), when it cannot be
    /// used.
    static std::optional<Script> parseScript(const pe::JsonValue& value, std::string& error);
    /// The host methods a script may name, in the order of the host's table.
    static const std::vector<std::string>& methodNames();

    explicit ScriptedHost(Script script = {});

    /// Installs a new scripted host as the current host runtime and returns it; it lives until
    /// another runtime is installed.
    static ScriptedHost& install(Script script = {});

    /// The calls since the last take, oldest first, as the snapshots list them:
    /// [["showRewardVideoAds", 8002], ["delayShowInterstitial", 0.5, 0], ...] (method names as
    /// the host classes have them); then forgets them.
    pe::JsonValue takeSnapshotCalls(pe::JsonDocument::AllocatorType& allocator);
};

}  // namespace pebbleton
