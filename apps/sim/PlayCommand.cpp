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

// A continued game picks up where the last one left, plus the time the player was away.
void ContinueFromSave(session::GameSession& pSession, const PlayOptions& pOptions) {
    if (pOptions.savePath.empty()) return;
    if (const auto left = LastSaveMoment(pSession.app().store(), pOptions.world))
        pSession.fakeClock()->SetUtc(*left + static_cast<std::int64_t>(std::llround(
                                                 pOptions.awayMinutes * platform::kTicksPerMinute)));
}

// What the report needs to know of the run beyond its end state: when things first happened.
struct RunWatch {
    explicit RunWatch(scene::WorldScene& pScene)
        : configs(&pScene.area().allFactoryConfigs),
          unlockMinutes(configs->size(), -1),
          firstOrderNumber(pScene.game().orderNumber) {
        for (std::size_t i = 0; i < configs->size(); ++i)
            if (!Unlocked(i)) stillLocked.push_back(i);
    }

    // The world came back after a prestige: its orders count on from what the last run made;
    // a factory's first unlock stays the one reported.
    void Rebind(scene::WorldScene& pScene) {
        configs = &pScene.area().allFactoryConfigs;
        ordersBefore += lastOrderNumber - firstOrderNumber;
        firstOrderNumber = pScene.game().orderNumber;
        lastOrderNumber = firstOrderNumber;
    }
    int OrdersCollected(scene::WorldScene& pScene) const {
        return ordersBefore + pScene.game().orderNumber - firstOrderNumber;
    }

    // Call after every frame with the game minute it ended at.
    void AfterFrame(scene::WorldScene& pScene, double pMinute) {
        lastOrderNumber = pScene.game().orderNumber;
        std::size_t kept = 0;
        for (const std::size_t i : stillLocked) {
            if (i < configs->size() && Unlocked(i)) {
                unlockMinutes[i] = pMinute;
            } else {
                stillLocked[kept++] = i;
            }
        }
        stillLocked.resize(kept);
        if (firstOrderMinute < 0 && pScene.game().orderNumber > firstOrderNumber) firstOrderMinute = pMinute;
    }

    bool Unlocked(std::size_t pIndex) const {
        const factories::FactoryController* fc = (*configs)[pIndex].factoryController;
        return fc != nullptr && fc->state == factories::FACTORYSTATE::UNLOCKED;
    }

    const std::vector<factories::FactoryConfig>* configs;
    std::vector<double> unlockMinutes;
    // The factories not yet seen unlocked, by config index in order; a first unlock is noted once.
    std::vector<std::size_t> stillLocked;
    int firstOrderNumber;
    int lastOrderNumber = firstOrderNumber;
    int ordersBefore = 0;
    double firstOrderMinute = -1;
};

// Runs pFrames frames at full speed; false when the world closed on the way.
bool RunFrames(session::GameSession& pSession, scene::WorldScene*& pScene, GreedyBot* pBot, bool pSaving,
               long pFrames, PlayReport& pReport, RunWatch& pWatch, std::ostream& pErr) {
    const float frameSeconds = 1.0f / static_cast<float>(kFramesPerSecond);
    platform::KeyValueStore& store = pSession.app().store();
    platform::FakeClock& clock = *pSession.fakeClock();
    // The last quarter of the run, so that the start-up does not count.
    const long windowFrame = pFrames - pFrames / 4;
    if (windowFrame == 0) pReport.StartIncomeWindow(*pScene, 0);
    // The order timer writes its record every frame; a game minute of writes goes to the save
    // file as one transaction, so that a long run does not wait on the disk.
    constexpr long kFramesPerBatch = 60L * kFramesPerSecond;
    if (pSaving) store.BeginBatch();
    const std::int64_t startTicks = clock.UtcNowTicks();
    const auto sessionStep =
        static_cast<std::int64_t>(static_cast<double>(frameSeconds) * platform::kTicksPerSecond);
    bool switched = false;
    for (long frame = 1; frame <= pFrames; ++frame) {
        if (pSaving && frame % kFramesPerBatch == 0) {
            store.CommitBatch();
            store.BeginBatch();
        }
        // The device clock follows game time exactly, without the drift of adding rounded steps:
        // it is set back by the session's own step just before the session takes it.
        clock.SetUtc(startTicks + frame * platform::kTicksPerSecond / kFramesPerSecond - sessionStep);
        pSession.Frame(frameSeconds);
        if (pBot) pBot->Frame(frameSeconds);
        // A prestige reloads the world through the switch scene; the run goes on in the new one,
        // which may well live where the old one did.
        if (pSession.Switching()) {
            switched = true;
            continue;
        }
        if (switched && pSession.World() != nullptr) {
            switched = false;
            pScene = pSession.World();
            pWatch.Rebind(*pScene);
        }
        if (pSession.World() != pScene) {
            if (pSaving) store.CommitBatch();
            pErr << kPrefix << "the world closed during the run (" << pSession.SceneName() << ")\n";
            return false;
        }
        const double minute = static_cast<double>(frame) / (60.0 * kFramesPerSecond);
        pWatch.AfterFrame(*pScene, minute);
        if (frame == windowFrame) pReport.StartIncomeWindow(*pScene, minute);
    }
    if (pSaving) store.CommitBatch();
    return true;
}

void FinishReport(PlayReport& pReport, const PlayOptions& pOptions, long pFrames, scene::WorldScene& pScene,
                  const RunWatch& pWatch, const GreedyBot* pBot, std::ostream& pErr) {
    pReport.world = pOptions.world;
    pReport.seed = pOptions.seed;
    pReport.bot = pOptions.greedy ? "greedy" : "none";
    pReport.frames = pFrames;
    pReport.gameMinutes = static_cast<double>(pFrames) / (60.0 * kFramesPerSecond);
    pReport.Collect(pScene, pWatch.unlockMinutes);
    pReport.ordersCollected = pWatch.OrdersCollected(pScene);
    pReport.firstOrderMinute = pWatch.firstOrderMinute;
    if (pBot) {
        pReport.actions = pBot->actions;
        for (const auto& [name, count] : pBot->skills().actions) pReport.actions[name] += count;
        pReport.prestigeMinutes = pBot->skills().prestigeMinutes;
        // Presses the bot needed and could not make point at a gap in the interface.
        for (const auto& [node, count] : pBot->refused)
            pErr << kPrefix << "warning: could not press '" << node << "' (" << count << " times)\n";
    }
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
    sessionOptions.drawn = false;
    session::GameSession session(std::move(sessionOptions));
    if (!session.storeMessage().empty()) {
        pErr << kPrefix << session.storeMessage() << "\n";
        return 2;
    }
    ContinueFromSave(session, options);

    session.Start();
    if (const std::string problem =
            GreedyBot::OpenWorld(session, 1.0f / static_cast<float>(kFramesPerSecond));
        !problem.empty()) {
        pErr << kPrefix << problem << "\n";
        return 2;
    }
    scene::WorldScene* scene = session.World();
    std::unique_ptr<GreedyBot> bot;
    if (options.greedy) bot = std::make_unique<GreedyBot>(session);

    RunWatch watch(*scene);
    const long frames = std::lround(options.minutes * 60.0 * kFramesPerSecond);
    PlayReport report;
    const auto wallStart = std::chrono::steady_clock::now();
    if (!RunFrames(session, scene, bot.get(), !options.savePath.empty(), frames, report, watch, pErr))
        return 1;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The run ends as a quitting game does, so that a --save file holds what was played.
    session.OnQuit();
    FinishReport(report, options, frames, *scene, watch, bot.get(), pErr);

    if (options.json)
        pOut << report.ToJson() << "\n";
    else
        report.WriteText(pOut);
    return report.conserved ? 0 : 1;
}

}  // namespace ferro::sim
