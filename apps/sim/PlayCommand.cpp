// ferrodale-sim play: runs a world at full speed, optionally with the greedy bot, and reports.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "GreedyBot.h"
#include "PlayReport.h"
#include "core/App.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "factories/WorldScene.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/SaveGameManager.h"
#include "persistence/SaveLocation.h"
#include "persistence/TimerRecords.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace ferro::sim {

namespace {

constexpr const char* kPrefix = "ferrodale-sim play: ";
constexpr int kFramesPerSecond = 60;

struct PlayOptions {
    int world = 0;
    double minutes = 0;
    bool greedy = true;
    std::uint64_t seed = 1;
    std::string savePath;
    bool fresh = false;
    double awayMinutes = 0;
    bool awayGiven = false;
    bool json = false;
};

bool ParseWhole(const std::string& pText, std::uint64_t& pOut) {
    std::uint64_t value = 0;
    const char* end = pText.data() + pText.size();
    const auto [ptr, ec] = std::from_chars(pText.data(), end, value);
    if (pText.empty() || ec != std::errc() || ptr != end) return false;
    pOut = value;
    return true;
}

// A plain decimal number ("90", "0.5"); no signs, exponents, infinities or spaces.
bool ParseDecimal(const std::string& pText, double& pOut) {
    if (pText.empty() || pText.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double value = std::strtod(pText.c_str(), &end);
    if (end != pText.c_str() + pText.size() || !std::isfinite(value)) return false;
    pOut = value;
    return true;
}

// Empty when the arguments are good, else what is wrong with them.
std::string ParseArgs(const Args& pArgs, PlayOptions& pOptions) {
    bool haveWorld = false;
    bool haveMinutes = false;
    bool haveSave = false;
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        if (arg == "--json") {
            pOptions.json = true;
            continue;
        }
        if (arg == "--fresh") {
            pOptions.fresh = true;
            continue;
        }
        if (arg != "--world" && arg != "--minutes" && arg != "--bot" && arg != "--seed" && arg != "--save" &&
            arg != "--away")
            return "unknown argument '" + arg + "'";
        if (i + 1 >= pArgs.size()) return arg + " needs a value";
        const std::string& value = pArgs[++i];
        if (arg == "--world") {
            std::uint64_t world = 0;
            if (!ParseWhole(value, world) || world < 1 || world > 1000)
                return "--world needs a world number, got '" + value + "'";
            pOptions.world = static_cast<int>(world);
            haveWorld = true;
        } else if (arg == "--minutes") {
            // Up to a year of play; beyond that a run is a mistake rather than a plan.
            if (!ParseDecimal(value, pOptions.minutes) || pOptions.minutes <= 0 || pOptions.minutes > 525600)
                return "--minutes needs a positive number of game minutes, got '" + value + "'";
            haveMinutes = true;
        } else if (arg == "--bot") {
            if (value != "none" && value != "greedy")
                return "--bot needs 'none' or 'greedy', got '" + value + "'";
            pOptions.greedy = value == "greedy";
        } else if (arg == "--seed") {
            if (!ParseWhole(value, pOptions.seed)) return "--seed needs a whole number, got '" + value + "'";
        } else if (arg == "--save") {
            if (value.empty()) return "--save needs a path";
            pOptions.savePath = value;
            haveSave = true;
        } else {
            if (!ParseDecimal(value, pOptions.awayMinutes))
                return "--away needs a number of minutes, got '" + value + "'";
            pOptions.awayGiven = true;
        }
    }
    if (!haveWorld) return "--world N is required";
    if (!haveMinutes) return "--minutes M is required";
    if (haveSave && pOptions.fresh) return "give either --save PATH or --fresh, not both";
    if (pOptions.awayGiven && !haveSave) return "--away needs --save PATH";
    return "";
}

// The moment of the last save-all in the store (UTC ticks), if there is a readable one.
std::optional<std::int64_t> LastSaveMoment(const platform::KeyValueStore& pStore, int pWorld) {
    const std::string key = "IdleTimer_W" + std::to_string(pWorld);
    if (!pStore.HasKey(key)) return std::nullopt;
    persistence::Timer record;
    std::string reason;
    if (!persistence::Timer::FromJson(pStore.GetString(key), record, reason)) return std::nullopt;
    std::int64_t start = 0;
    // The sim's clock runs at UTC, so local and UTC ticks are the same.
    if (!persistence::DateTimeStamp::TryParse(record.dateTime, 0, start)) return std::nullopt;
    return start;
}

// The save-all of a quitting game, as one batch: the moment of leaving, then the world, general
// and settings records.
void SaveAll(core::App& pApp, factories::WorldScene& pScene) {
    platform::StoreBatch batch(pApp.store());
    pScene.SetIdleTimer();
    pScene.saves().SaveWorld();
    pScene.saves().SaveGeneral();
    pScene.saves().SaveSettings();
}

}  // namespace

int RunPlay(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    PlayOptions options;
    if (const std::string problem = ParseArgs(pArgs, options); !problem.empty()) {
        pErr << kPrefix << problem << "\n";
        return 2;
    }

    economy::ValueLibrary balancing;
    core::GeneralLibrary general;
    factories::WorldDefinition world;
    std::string error;
    if (!economy::BalancingLoader::LoadWorld(options.world, balancing, &general, error) ||
        !factories::WorldLoader::LoadWorldDefinition(options.world, world, error)) {
        pErr << kPrefix << error << "\n";
        return 2;
    }

    core::App app;
    app.SetLog(std::make_unique<platform::StderrLog>());
    auto ownedClock = std::make_unique<platform::FakeClock>();
    platform::FakeClock& clock = *ownedClock;
    app.SetClock(std::move(ownedClock));
    app.SetRandom(std::make_unique<platform::Random>(options.seed));
    if (!options.savePath.empty()) {
        persistence::OpenResult opened = persistence::OpenSaveStore(options.savePath, app.log());
        if (!opened.persistent) {
            pErr << kPrefix << opened.message << "\n";
            return 2;
        }
        app.SetStore(std::move(opened.store));
        // A continued game picks up where the last one left, plus the time the player was away.
        if (const auto left = LastSaveMoment(app.store(), options.world))
            clock.SetUtc(*left + static_cast<std::int64_t>(
                                     std::llround(options.awayMinutes * platform::kTicksPerMinute)));
    } else {
        app.SetStore(std::make_unique<platform::MemoryStore>());
    }
    const std::int64_t startTicks = clock.UtcNowTicks();

    auto& adapter = app.permanent().Add<services::AdNetworkAdapter>();
    adapter.SetNetwork(std::make_unique<services::LocalAdNetwork>(services::LOCALADMODE::INSTANT));
    adapter.Start();
    app.permanent().Add<services::AdsManager>();

    factories::WorldScene& scene =
        factories::WorldScene::Load(app, std::move(world), std::move(balancing), general);
    std::unique_ptr<GreedyBot> bot;
    if (options.greedy) bot = std::make_unique<GreedyBot>(scene);

    const auto& configs = scene.area().allFactoryConfigs;
    std::vector<double> unlockMinutes(configs.size(), -1);
    std::vector<bool> wasUnlocked(configs.size(), false);
    for (std::size_t i = 0; i < configs.size(); ++i)
        wasUnlocked[i] = configs[i].factoryController != nullptr &&
                         configs[i].factoryController->state == factories::FACTORYSTATE::UNLOCKED;
    const int firstOrderNumber = scene.game().orderNumber;
    double firstOrderMinute = -1;

    const long frames = std::lround(options.minutes * 60.0 * kFramesPerSecond);
    const float frameSeconds = 1.0f / static_cast<float>(kFramesPerSecond);
    // The order timer writes its record every frame; a game minute of writes goes to the save
    // file as one transaction, so that a long run does not wait on the disk.
    const bool saving = !options.savePath.empty();
    constexpr long kFramesPerBatch = 60L * kFramesPerSecond;
    if (saving) app.store().BeginBatch();
    const auto wallStart = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; ++frame) {
        if (saving && frame % kFramesPerBatch == 0) {
            app.store().CommitBatch();
            app.store().BeginBatch();
        }
        // The device clock follows game time exactly, without the drift of adding rounded steps.
        clock.SetUtc(startTicks + frame * platform::kTicksPerSecond / kFramesPerSecond);
        scene.Frame(frameSeconds);
        if (bot) bot->Frame(frameSeconds);

        const double minute = static_cast<double>(frame) / (60.0 * kFramesPerSecond);
        for (std::size_t i = 0; i < configs.size(); ++i) {
            const factories::FactoryController* fc = configs[i].factoryController;
            if (wasUnlocked[i] || fc == nullptr || fc->state != factories::FACTORYSTATE::UNLOCKED) continue;
            wasUnlocked[i] = true;
            unlockMinutes[i] = minute;
        }
        if (firstOrderMinute < 0 && scene.game().orderNumber > firstOrderNumber) firstOrderMinute = minute;
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (saving) {
        app.store().CommitBatch();
        SaveAll(app, scene);
    }

    PlayReport report;
    report.world = options.world;
    report.seed = options.seed;
    report.bot = options.greedy ? "greedy" : "none";
    report.frames = frames;
    report.gameMinutes = static_cast<double>(frames) / (60.0 * kFramesPerSecond);
    report.wallSeconds = wallSeconds;
    report.Collect(scene, unlockMinutes);
    report.ordersCollected = scene.game().orderNumber - firstOrderNumber;
    report.firstOrderMinute = firstOrderMinute;
    if (bot) report.actions = bot->actions;
    scene.Teardown();

    if (options.json)
        pOut << report.ToJson() << "\n";
    else
        report.WriteText(pOut);
    return report.conserved ? 0 : 1;
}

}  // namespace ferro::sim
