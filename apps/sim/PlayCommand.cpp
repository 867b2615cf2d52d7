// ferrodale-sim play: opens a world as the game does (intro, consent, world with its interface),
// runs it at full speed, optionally with the greedy bot pressing its buttons, and reports.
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
#include "SimSession.h"
#include "core/App.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/TimerRecords.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "scene/WorldScene.h"
#include "services/LocalAdNetwork.h"
#include "session/GameSession.h"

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
    std::string dataFolder;
    bool fresh = false;
    double awayMinutes = 0;
    bool awayGiven = false;
    bool json = false;
};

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
            arg != "--away" && arg != "--data")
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
        } else if (arg == "--data") {
            if (value.empty()) return "--data needs a folder";
            pOptions.dataFolder = value;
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

}  // namespace

int RunPlay(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    PlayOptions options;
    if (const std::string problem = ParseArgs(pArgs, options); !problem.empty()) {
        pErr << kPrefix << problem << "\n";
        return 2;
    }

    session::GameSessionOptions sessionOptions =
        SimSessionOptions(options.world, options.seed, options.fresh, options.savePath, options.dataFolder);
    // The bot presses buttons by name and nothing is drawn.
    sessionOptions.layoutInterface = false;
    session::GameSession session(std::move(sessionOptions));
    if (!session.storeMessage().empty()) {
        pErr << kPrefix << session.storeMessage() << "\n";
        return 2;
    }
    core::App& app = session.app();
    platform::FakeClock& clock = *session.fakeClock();
    // A continued game picks up where the last one left, plus the time the player was away.
    if (!options.savePath.empty())
        if (const auto left = LastSaveMoment(app.store(), options.world))
            clock.SetUtc(*left + static_cast<std::int64_t>(
                                     std::llround(options.awayMinutes * platform::kTicksPerMinute)));

    const float frameSeconds = 1.0f / static_cast<float>(kFramesPerSecond);
    session.Start();
    if (const std::string problem = GreedyBot::OpenWorld(session, frameSeconds); !problem.empty()) {
        pErr << kPrefix << problem << "\n";
        return 2;
    }
    scene::WorldScene& scene = *session.World();
    std::unique_ptr<GreedyBot> bot;
    if (options.greedy) bot = std::make_unique<GreedyBot>(session);

    const auto& configs = scene.area().allFactoryConfigs;
    std::vector<double> unlockMinutes(configs.size(), -1);
    std::vector<bool> wasUnlocked(configs.size(), false);
    for (std::size_t i = 0; i < configs.size(); ++i)
        wasUnlocked[i] = configs[i].factoryController != nullptr &&
                         configs[i].factoryController->state == factories::FACTORYSTATE::UNLOCKED;
    const int firstOrderNumber = scene.game().orderNumber;
    double firstOrderMinute = -1;

    const long frames = std::lround(options.minutes * 60.0 * kFramesPerSecond);
    PlayReport report;
    // The last quarter of the run, so that the start-up does not count.
    const long windowFrame = frames - frames / 4;
    if (windowFrame == 0) report.StartIncomeWindow(scene, 0);
    // The order timer writes its record every frame; a game minute of writes goes to the save
    // file as one transaction, so that a long run does not wait on the disk.
    const bool saving = !options.savePath.empty();
    constexpr long kFramesPerBatch = 60L * kFramesPerSecond;
    if (saving) app.store().BeginBatch();
    const std::int64_t startTicks = clock.UtcNowTicks();
    const auto sessionStep =
        static_cast<std::int64_t>(static_cast<double>(frameSeconds) * platform::kTicksPerSecond);
    const auto wallStart = std::chrono::steady_clock::now();
    for (long frame = 1; frame <= frames; ++frame) {
        if (saving && frame % kFramesPerBatch == 0) {
            app.store().CommitBatch();
            app.store().BeginBatch();
        }
        // The device clock follows game time exactly, without the drift of adding rounded steps:
        // it is set back by the session's own step just before the session takes it.
        clock.SetUtc(startTicks + frame * platform::kTicksPerSecond / kFramesPerSecond - sessionStep);
        session.Frame(frameSeconds);
        if (bot) bot->Frame(frameSeconds);
        if (session.World() != &scene) {
            if (saving) app.store().CommitBatch();
            pErr << kPrefix << "the world closed during the run (" << session.SceneName() << ")\n";
            return 1;
        }

        const double minute = static_cast<double>(frame) / (60.0 * kFramesPerSecond);
        for (std::size_t i = 0; i < configs.size(); ++i) {
            const factories::FactoryController* fc = configs[i].factoryController;
            if (wasUnlocked[i] || fc == nullptr || fc->state != factories::FACTORYSTATE::UNLOCKED) continue;
            wasUnlocked[i] = true;
            unlockMinutes[i] = minute;
        }
        if (firstOrderMinute < 0 && scene.game().orderNumber > firstOrderNumber) firstOrderMinute = minute;
        if (frame == windowFrame) report.StartIncomeWindow(scene, minute);
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (saving) app.store().CommitBatch();
    // The run ends as a quitting game does, so that a --save file holds what was played.
    session.OnQuit();

    report.world = options.world;
    report.seed = options.seed;
    report.bot = options.greedy ? "greedy" : "none";
    report.frames = frames;
    report.gameMinutes = static_cast<double>(frames) / (60.0 * kFramesPerSecond);
    report.wallSeconds = wallSeconds;
    report.Collect(scene, unlockMinutes);
    report.ordersCollected = scene.game().orderNumber - firstOrderNumber;
    report.firstOrderMinute = firstOrderMinute;
    if (bot) {
        report.actions = bot->actions;
        // Presses the bot needed and could not make point at a gap in the interface.
        for (const auto& [node, count] : bot->refused)
            pErr << kPrefix << "warning: could not press '" << node << "' (" << count << " times)\n";
    }

    if (options.json)
        pOut << report.ToJson() << "\n";
    else
        report.WriteText(pOut);
    return report.conserved ? 0 : 1;
}

}  // namespace ferro::sim
