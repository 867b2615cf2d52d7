// The whole-save reader: any file at the save's place is read, refused as damaged, or missing,
// and every record in it is checked, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "persistence/RecordCheck.h"
#include "persistence/SqliteStore.h"
#include "platform/MemoryStore.h"

using namespace ferro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t pSize) {
    static const std::string path = "/tmp/ferrodale-fuzz-save-" + std::to_string(getpid()) + ".db";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(pData, 1, pSize, file);
        std::fclose(file);
    }
    platform::MemoryStore save;
    std::string detail;
    if (persistence::SqliteStore::ReadSnapshot(path, save, detail) == persistence::STOREFAULT::NONE) {
        for (const std::string& key : save.Keys()) {
            std::string reason;
            persistence::CheckRecord(key, save.GetString(key), reason);
        }
    }
    std::remove(path.c_str());
    return 0;
}
