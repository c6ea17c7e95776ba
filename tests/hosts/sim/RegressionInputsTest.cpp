// Every input that once crashed, hung or froze the game, fed again to the reader it broke. The
// inputs live in tests/fuzz/regressions/<reader>/, one file each; a new file in a folder is a
// new case. Each reader also gets the inputs generated here (too big to keep as files).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SimTestSupport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "engine/content/skeleton/SkeletonData.h"
#include "engine/render/SpriteFrame.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/BotRun.h"
#include "hosts/sim/LevelLint.h"
#include "hosts/sim/Scenario.h"

namespace {

namespace fs = std::filesystem;
using pebbleton::sim::BotRunResult;

/// Moves the bot plays on a regression level the game accepts; the run must come to rest after
/// each of them.
constexpr int kLevelMoves = 5;
constexpr double kStuckSeconds = 30.0;

struct Input {
    std::string name;  // "<folder>/<file>" or "<folder>/generated:<what>"
    std::string path;  // the file holding the input
};

void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

void readJson(const Input& input, const std::string& text) {
    const pe::JsonParseResult parsed = pe::parseJson(text);
    (void)input;
    EXPECT_TRUE(parsed.ok() || !parsed.error.empty());
}

/// The game refuses the level at load, or plays it for a few moves, coming to rest after each.
void readLevels(const Input& input, const std::string& text) {
    pe::LogCapture quiet;
    (void)pebbleton::sim::LevelLint::checkFileText(text, input.path);
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok() || !parsed.document.IsArray()) return;
    const int levels = std::min<int>(static_cast<int>(parsed.document.Size()), LevelManager::kLevelsPerFile);
    for (int n = 1; n <= levels; ++n) {
        if (!LevelManager::levelFromText(n, input.path, text)) continue;
        pebbleton::sim::BotRunOptions options;
        options.level = n;
        options.levelsFile = input.path;
        options.stuckSeconds = kStuckSeconds;
        options.stopAfterMoves = kLevelMoves;
        const BotRunResult run = pebbleton::sim::playLevelOnce(options);
        EXPECT_TRUE(run.outcome == BotRunResult::Outcome::Won || run.outcome == BotRunResult::Outcome::Lost ||
                    run.outcome == BotRunResult::Outcome::Stopped)
            << "level " << n << ": " << BotRunResult::nameOf(run.outcome) << " " << run.detail;
    }
}

/// The profile is read, or moved aside whole; either way every value the store then holds saves
/// and reads back unchanged.
void readProfile(const Input&, const std::string& text) {
    simtest::TempFolder folder;
    const std::string file = folder.write("settings.json", text);
    pe::LogCapture quiet;
    std::map<std::string, pe::SettingsValue> held;
    {
        pe::JsonFileSettingsStore store(file);
        if (!store.corruptFileMovedTo().empty()) {
            EXPECT_EQ(pe::readWholeFile(store.corruptFileMovedTo().string()), text);
            EXPECT_TRUE(store.keys().empty());
        }
        store.setIntegerForKey("regression", 7);
        for (const std::string& key : store.keys()) held[key] = *store.getValueForKey(key);
        ASSERT_TRUE(store.flush());
    }
    const pe::JsonFileSettingsStore reread(file);
    EXPECT_TRUE(reread.corruptFileMovedTo().empty());
    std::map<std::string, pe::SettingsValue> readBack;
    for (const std::string& key : reread.keys()) readBack[key] = *reread.getValueForKey(key);
    EXPECT_EQ(readBack, held);
}

/// What the process writes to its standard error while the object lives (a game session
/// sends its log lines there through a sink of its own).
class StderrCapture {
public:
    StderrCapture() : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int file = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~StderrCapture() {
        restore();
        std::error_code ignored;
        fs::remove(file_, ignored);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    /// Puts standard error back and returns what was written to it.
    std::string finish() {
        restore();
        return pe::readWholeFile(file_.string()).value_or("");
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    fs::path file_ = fs::temp_directory_path() / ("pebbleton-regression-stderr-" + std::to_string(::getpid()));
    int saved_;
};

/// The scenario is refused or played; no piece on the board ever takes a code outside the
/// tile catalogue (such a code has no picture, so the piece is invisible).
void readScenario(const Input& input, const std::string& text) {
    std::string error;
    const std::optional<pebbleton::sim::Scenario> scenario =
        pebbleton::sim::Scenario::parse(text, fs::path(input.path).parent_path().string(), error);
    if (!scenario) return;
    pe::JsonDocument output;
    StderrCapture capture;
    pebbleton::sim::ScenarioRunner::run(*scenario, output, error);
    const std::string written = capture.finish();
    EXPECT_EQ(written.find("picture not found: candy/"), std::string::npos) << written;
}

void readLayout(const Input& input, const std::string&) {
    pe::LogCapture quiet;
    pe::LayoutLoader::purgeCache();
    (void)pe::LayoutLoader::createNode(input.path);
    pe::LayoutLoader::purgeCache();
}

void readSkeleton(const Input& input, const std::string& text) {
    pe::LogCapture quiet;
    (void)pe::parseSkeletonData(text, input.path);
}

void readAtlas(const Input& input, const std::string& text) {
    pe::LogCapture quiet;
    (void)pe::parseSkeletonAtlas(text, input.path);
}

void readSpriteSheet(const Input& input, const std::string&) {
    pe::LogCapture quiet;
    pe::SpriteFrameCache::getInstance().addSpriteFramesWithFile(input.path);
    pe::SpriteFrameCache::getInstance().removeAll();
}

struct Reader {
    const char* folder;
    std::function<void(const Input&, const std::string&)> read;
};

const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"json", readJson},         {"level", readLevels},       {"profile", readProfile},
        {"scenario", readScenario}, {"layout", readLayout},      {"skeleton", readSkeleton},
        {"atlas", readAtlas},       {"sheet", readSpriteSheet},
    };
    return all;
}

const Reader* readerOf(const Input& input) {
    const std::string folder = input.name.substr(0, input.name.find('/'));
    for (const Reader& reader : readers())
        if (folder == reader.folder) return &reader;
    return nullptr;
}

/// Inputs made here rather than kept: 200,000 opening brackets, which overflowed the stack of
/// every reader when the JSON reader recursed without a limit.
class GeneratedInputs {
public:
    GeneratedInputs() {
        std::ofstream(folder_.path() + "/deep-nesting.json", std::ios::binary) << std::string(200000, '[');
    }
    fs::path folder() const { return folder_.path(); }

private:
    simtest::TempFolder folder_;
};

fs::path generatedFolder() {
    static const GeneratedInputs inputs;
    return inputs.folder();
}

std::vector<Input> allInputs() {
    std::vector<Input> inputs;
    const fs::path root = PEBBLETON_TEST_REGRESSIONS;
    for (const Reader& reader : readers()) {
        std::vector<Input> kept;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root / reader.folder, error))
            if (entry.is_regular_file())
                kept.push_back({std::string(reader.folder) + "/" + entry.path().filename().string(), entry.path().string()});
        std::sort(kept.begin(), kept.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
        inputs.insert(inputs.end(), kept.begin(), kept.end());
        inputs.push_back({std::string(reader.folder) + "/generated:deep-nesting",
                          (generatedFolder() / "deep-nesting.json").string()});
    }
    return inputs;
}

/// A test name out of an input name: letters and digits only.
std::string testName(const std::string& name) {
    std::string out;
    bool upper = true;
    for (const char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

class RegressionInputTest : public ::testing::TestWithParam<Input> {};

TEST_P(RegressionInputTest, TheReaderCopesAndTheGameNeverFreezes) {
    const Input& input = GetParam();
    const Reader* reader = readerOf(input);
    ASSERT_NE(reader, nullptr) << input.name;
    const std::optional<std::string> text = pe::readWholeFile(input.path);
    ASSERT_TRUE(text) << input.path;
    reader->read(input, *text);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RegressionInputTest, ::testing::ValuesIn(allInputs()),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
