// Scenarios: any text is refused with a message or read; a short scenario that reads is played
// (its steps may fail with a message, never crash).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "hosts/sim/Scenario.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

/// A scenario is played only when it is this short: longer ones would spend the run waiting.
constexpr std::size_t kMostSteps = 40;
constexpr double kMostSeconds = 60.0;

bool shortEnough(const pebbleton::sim::Scenario& scenario) {
    if (scenario.steps.size() > kMostSteps) return false;
    double seconds = 0.0;
    for (const pebbleton::sim::ScenarioStep& step : scenario.steps) seconds += step.seconds;
    return seconds <= kMostSeconds;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::headless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pe::LogCapture quiet;
    std::string error;
    const std::optional<pebbleton::sim::Scenario> scenario =
        pebbleton::sim::Scenario::parse(text, fuzz::scratch().string(), error);
    if (!scenario) {
        if (error.empty()) fuzz::fail("a scenario refused without a message");
        return 0;
    }
    if (!shortEnough(*scenario)) return 0;
    pe::JsonDocument output;
    if (!pebbleton::sim::ScenarioRunner::run(*scenario, output, error) && error.empty())
        fuzz::fail("a scenario failed without a message");
    return 0;
}
