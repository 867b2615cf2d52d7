/*
 * Chooses where the save file lives and opens it, falling back to memory when the file cannot be
 * used. The path comes from the --save argument or else from the user's data folder. OpenSaveStore
 * creates the folder and opens the SQLite file; a damaged file is first moved aside with its
 * companions, and one fresh open follows. When that fails too, the caller gets a MemoryStore and a
 * message for the player.
 */
#include "persistence/SaveLocation.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/App.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/SqliteStore.h"
#include "platform/MemoryStore.h"

namespace ferro::persistence {

namespace fs = std::filesystem;

namespace {

// An unset variable reads as an empty string, so callers treat unset and empty alike. Building a
// std::string from the null pointer would be undefined behaviour.
std::string Env(const char* pName) {
    const char* value = std::getenv(pName);
    return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

namespace {

// A name is also taken when just its "-wal" or "-shm" file exists, because MoveAside renames those
// along with the main file. symlink_status does not follow links, so a dangling link counts too.
bool Taken(const std::string& pPath) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(fs::symlink_status(pPath + suffix, ec))) return true;
    return false;
}

OpenResult InMemory(const std::string& pPath, STOREFAULT pFault, platform::Log& pLog,
                    const std::string& pDetail) {
    auto memory = std::make_unique<platform::MemoryStore>();
    // Whatever is readable carries over, so the player keeps their progress for this session.
    std::string readDetail;
    // A failed read does not stop the fallback; it only changes the log line.
    const STOREFAULT read = SqliteStore::ReadSnapshot(pPath, *memory, readDetail);
    std::string line = "Save store " + pPath + " cannot be written (" + pDetail + "); ";
    if (read == STOREFAULT::NONE)
        line += "playing on from memory with the values read from it; progress will not be saved";
    else
        line += "playing on from memory; progress will not be saved";
    pLog.Error(line);

    OpenResult result;
    result.store = std::move(memory);
    result.persistent = false;
    // The player's message is built from pFault, while the technical pDetail goes to the log.
    result.message = "Progress cannot be saved: " + SqliteStore::PlayerReason(pFault);
    return result;
}

}  // namespace

std::string SaveLocation::DefaultPath() {
    // A relative data home is not valid and is ignored, as other desktop programs do.
    const std::string dataHome = Env("XDG_DATA_HOME");
    // "/data" is used as the base folder, whereas "data" is skipped and HOME is tried next.
    if (!dataHome.empty() && dataHome.front() == '/') return dataHome + "/ferrodale/save.db";
    const std::string home = Env("HOME");
    if (!home.empty()) return home + "/.local/share/ferrodale/save.db";
    // Empty tells FromArguments that no default exists.
    return std::string();
}

bool SaveLocation::FromArguments(const std::vector<std::string>& pArgs, std::string& pPath,
                                 std::string& pError) {
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        // The first "--save" decides and later ones are not looked at. The argument after it is
        // taken as the path whatever it looks like.
        if (pArgs[i] != "--save") continue;
        if (i + 1 >= pArgs.size() || pArgs[i + 1].empty()) {
            pError = "--save needs a path";
            return false;
        }
        pPath = pArgs[i + 1];
        return true;
    }
    // Reached only without "--save", so an explicit path works even when neither variable is set.
    pPath = DefaultPath();
    if (pPath.empty()) {
        pError = "no save location: set HOME or XDG_DATA_HOME, or give --save PATH";
        return false;
    }
    return true;
}

bool SaveLocation::CreateFolders(const std::string& pPath, std::string& pError) {
    const fs::path parent = fs::path(pPath).parent_path();
    // A bare file name such as "save.db" has no parent, so there is nothing to create.
    if (parent.empty()) return true;
    std::error_code ec;
    // Folders that already exist are no error here.
    fs::create_directories(parent, ec);
    if (ec) {
        pError = "cannot create the folder " + parent.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::string SaveLocation::DamagedName(const std::string& pPath, const platform::Clock* pClock) {
    const std::string base =
        pPath + ".damaged" + (pClock != nullptr ? "-" + StampText(pClock->LocalNowTicks()) : std::string());
    std::string name = base;
    // The plain name is tried first, so numbering starts at 2: if "save.db.damaged" is taken,
    // "save.db.damaged-2" follows, then "-3".
    for (int counter = 2; Taken(name); ++counter) name = base + "-" + std::to_string(counter);
    return name;
}

bool SaveLocation::MoveAside(const std::string& pPath, const platform::Clock* pClock, std::string& pMovedTo,
                             std::string& pError) {
    pMovedTo = DamagedName(pPath, pClock);
    std::error_code ec;
    // The main file goes first; if this fails, its companions are still in place beside it.
    fs::rename(pPath, pMovedTo, ec);
    if (ec) {
        pError = "cannot move " + pPath + " to " + pMovedTo + ": " + ec.message();
        return false;
    }
    // The log and its index belong to the damaged file; left behind they would be applied to the
    // fresh save.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(pPath + suffix, ec))) continue;
        fs::rename(pPath + suffix, pMovedTo + suffix, ec);
        // A companion that cannot be renamed is deleted, since leaving it beside the new save
        // would be worse than losing it.
        if (ec) fs::remove(pPath + suffix, ec);
    }
    return true;
}

OpenResult OpenSaveStore(const std::string& pPath, platform::Log& pLog) {
    std::string error;
    if (!SaveLocation::CreateFolders(pPath, error)) return InMemory(pPath, STOREFAULT::READONLY, pLog, error);

    STOREFAULT fault = STOREFAULT::NONE;
    std::string detail;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(pPath, pLog, fault, detail);
    // Only a damaged file is moved; other faults leave it where it is.
    if (store == nullptr && fault == STOREFAULT::DAMAGED) {
        core::App* app = core::App::Current();
        const platform::Clock* clock = app != nullptr ? &app->clock() : nullptr;
        std::string movedTo;
        if (!SaveLocation::MoveAside(pPath, clock, movedTo, error)) {
            pLog.Error("Save file " + pPath + " is damaged (" + detail + ") and " + error);
            OpenResult result;
            // Starts empty: unlike InMemory, this path does not read values from the damaged file.
            result.store = std::make_unique<platform::MemoryStore>();
            result.message = "Progress cannot be saved: " + SqliteStore::PlayerReason(STOREFAULT::DAMAGED);
            return result;
        }
        pLog.Error("Save file " + pPath + " is damaged (" + detail + "); moved it to " + movedTo +
                   " and started a fresh save");
        // Overwrites fault and detail, so the check below judges this second attempt.
        store = SqliteStore::Open(pPath, pLog, fault, detail);
    }
    if (store == nullptr) {
        // A fresh save that still comes up damaged is not moved again.
        if (fault == STOREFAULT::DAMAGED || fault == STOREFAULT::MISSING) fault = STOREFAULT::IO;
        return InMemory(pPath, fault, pLog, detail);
    }
    OpenResult result;
    result.store = std::move(store);
    result.persistent = true;
    return result;
}

}  // namespace ferro::persistence
