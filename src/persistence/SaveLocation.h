#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace ferro::persistence {

// Where the save file lives and what is done with a save that cannot be used.
class SaveLocation {
  public:
    // $XDG_DATA_HOME/ferrodale/save.db, else $HOME/.local/share/ferrodale/save.db; empty when
    // neither is set. Nothing is created.
    static std::string DefaultPath();

    // The path after "--save" in pArgs, else the default path. False with a one-line error when
    // "--save" has no path after it or no default can be found.
    static bool FromArguments(const std::vector<std::string>& pArgs, std::string& pPath, std::string& pError);

    // Creates the folders the file at pPath will live in.
    static bool CreateFolders(const std::string& pPath, std::string& pError);

    // The name a damaged save is moved to: pPath + ".damaged-YYYYMMDD-HHMMSS" in local time, with
    // "-2", "-3", ... added when that name (or its -wal or -shm) is taken.
    static std::string DamagedName(const std::string& pPath, const platform::Clock* pClock);

    // Moves the save and its -wal and -shm files aside to DamagedName. False when the save itself
    // could not be moved.
    static bool MoveAside(const std::string& pPath, const platform::Clock* pClock, std::string& pMovedTo,
                          std::string& pError);
};

struct OpenResult {
    std::unique_ptr<platform::KeyValueStore> store;
    bool persistent = false;
    // "Progress cannot be saved: <reason>" when not persistent, for the player to read.
    std::string message;
};

// Opens the save at pPath for the game. A damaged or foreign file is moved aside and a fresh save
// started; a save that cannot be written gives an in-memory store holding whatever could be read.
// Always returns a store. The damaged name uses the clock of the current App when there is one.
OpenResult OpenSaveStore(const std::string& pPath, platform::Log& pLog);

}  // namespace ferro::persistence
