/*
 * Turns a scenario's JSON script into a host runtime with fixed answers, and the calls it records
 * into JSON. One table of host methods serves both ends of the script: parseScript rejects a name
 * the table lacks, and the constructor looks up the class path that setMissing needs. A parsed
 * script passes through install to the constructor, which sets up the recording base class. Calls
 * then gather in that base class until takeSnapshotCalls takes them.
 */
#include "hosts/common/ScriptedHost.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>

#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"

namespace pebbleton {
namespace {

struct HostMethod {
    const char* classPath;
    const char* name;
};

// Each name occurs once here, so a script can give the bare method name and findMethod still
// settles the class. Keep names unique when adding a row.
constexpr std::array<HostMethod, 10> kHostMethods{{
    {HostBridge::kAppActivity, "sendLevelLog"},
    {HostBridge::kAdsController, "hasInterstitial"},
    {HostBridge::kAdsController, "hasRewardVideoAds"},
    {HostBridge::kAdsController, "showRewardVideoAds"},
    {HostBridge::kAdsController, "delayShowInterstitial"},
    {HostBridge::kAdsController, "showBanner"},
    {HostBridge::kAdsController, "hideBanner"},
    {HostBridge::kCPController, "rateApp"},
    {HostBridge::kCPController, "exitAlert"},
    {HostBridge::kCPController, "showPopWindow"},
}};

// The pointer refers to the constant table and stays valid for the whole run; null means the name
// is not a host method.
const HostMethod* findMethod(const std::string& name) {
    for (const HostMethod& method : kHostMethods)
        if (name == method.name) return &method;
    return nullptr;
}

/// The float as the shortest decimal that reads back as it (0.3f is 0.3, not 0.30000001192...).
double shortestDouble(float value) {
    char text[32];
    // Without a precision argument, to_chars writes the shortest text that reads back as the same
    // float. It adds no terminator, so one byte of the buffer is held back for the one strtod
    // needs.
    const auto written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

// Strings are copied into the allocator, so the result does not depend on the recorded call. A
// value that holds none of the four types becomes JSON null.
pe::JsonValue toJson(const pe::HostValue& value, pe::JsonDocument::AllocatorType& allocator) {
    if (const bool* b = std::get_if<bool>(&value)) return pe::JsonValue(*b);
    if (const int* n = std::get_if<int>(&value)) return pe::JsonValue(*n);
    if (const float* f = std::get_if<float>(&value)) return pe::JsonValue(shortestDouble(*f));
    if (const std::string* s = std::get_if<std::string>(&value)) return pe::JsonValue(s->c_str(), allocator);
    return pe::JsonValue(rapidjson::kNullType);
}

// An absent key counts as success and leaves `out` alone, which is how the defaults in HostScript
// survive a partial script. Only a key that is present with a non-boolean value fails, and then
// `error` is set.
bool readBool(const pe::JsonValue& object, const char* key, bool& out, std::string& error) {
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) return true;
    if (!member->value.IsBool()) {
        error = std::string("host.") + key + ": true or false expected";
        return false;
    }
    out = member->value.GetBool();
    return true;
}

}  // namespace

const std::vector<std::string>& ScriptedHost::methodNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const HostMethod& method : kHostMethods) all.emplace_back(method.name);
        return all;
    }();
    return names;
}

std::optional<ScriptedHost::Script> ScriptedHost::parseScript(const pe::JsonValue& value, std::string& error) {
    if (!value.IsObject()) {
        error = "host: an object expected";
        return std::nullopt;
    }
    Script script;
    // Unknown keys are refused before any value is read; otherwise a misspelt key would leave its
    // default in force with no message.
    for (const auto& member : value.GetObject()) {
        const std::string key = member.name.GetString();
        if (key != "hasRewardVideoAds" && key != "hasInterstitial" && key != "rewardVideos" && key != "missing") {
            error = "host." + key + ": unknown member (hasRewardVideoAds, hasInterstitial, rewardVideos, missing)";
            return std::nullopt;
        }
    }
    // The chain stops at the first failure, so `error` describes the earliest bad member in this
    // order.
    if (!readBool(value, "hasRewardVideoAds", script.rewardVideoAvailable, error) ||
        !readBool(value, "hasInterstitial", script.interstitialAvailable, error) ||
        !readBool(value, "rewardVideos", script.videosEarnTheReward, error))
        return std::nullopt;
    if (const auto missing = value.FindMember("missing"); missing != value.MemberEnd()) {
        if (!missing->value.IsArray()) {
            error = "host.missing: an array of host method names expected";
            return std::nullopt;
        }
        // One bad entry rejects the whole script. With ["rateApp", 5], index 0 passes and index 1
        // gives "host.missing[1]: a host method name expected".
        for (rapidjson::SizeType i = 0; i < missing->value.Size(); ++i) {
            const pe::JsonValue& name = missing->value[i];
            const std::string place = "host.missing[" + std::to_string(i) + "]";
            if (!name.IsString()) {
                error = place + ": a host method name expected";
                return std::nullopt;
            }
            if (!findMethod(name.GetString())) {
                error = place + ": '" + name.GetString() + "' is not a host method";
                return std::nullopt;
            }
            script.missing.emplace_back(name.GetString());
        }
    }
    return script;
}

ScriptedHost::ScriptedHost(Script script) {
    setAnswer(HostBridge::kAdsController, "hasRewardVideoAds", script.rewardVideoAvailable);
    setAnswer(HostBridge::kAdsController, "hasInterstitial", script.interstitialAvailable);
    // With "rewardVideos" false no handler is set, so asking for a video reports no reward from
    // here.
    if (script.videosEarnTheReward) {
        setHandler(HostBridge::kAdsController, "showRewardVideoAds", [](const std::vector<pe::HostValue>& args) {
            // The code is reported only when the first argument exists and is an int; with no
            // arguments or another type the call does nothing.
            if (const int* code = args.empty() ? nullptr : std::get_if<int>(&args[0]))
                RewardDispatch::reportFromHost(*code);
            return pe::HostValue{};
        });
    }
    for (const std::string& name : script.missing)
        if (const HostMethod* method = findMethod(name)) setMissing(method->classPath, method->name);
}

ScriptedHost& ScriptedHost::install(Script script) {
    auto host = std::make_unique<ScriptedHost>(std::move(script));
    // The reference is taken before the move, because `host` is null afterwards. The object itself
    // stays where it is, now owned by the runtime.
    ScriptedHost& installed = *host;
    pe::HostRuntime::setInstance(std::move(host));
    return installed;
}

pe::JsonValue ScriptedHost::takeSnapshotCalls(pe::JsonDocument::AllocatorType& allocator) {
    pe::JsonValue list(rapidjson::kArrayType);
    for (const pe::HostCall& call : takeCalls()) {
        pe::JsonValue entry(rapidjson::kArrayType);
        // Each entry is the method name followed by its arguments in call order. The text lives in
        // `allocator`, so the returned list must not outlive it.
        entry.PushBack(pe::JsonValue(call.method.c_str(), allocator), allocator);
        for (const pe::HostValue& arg : call.args) entry.PushBack(toJson(arg, allocator), allocator);
        list.PushBack(entry, allocator);
    }
    return list;
}

}  // namespace pebbleton
