// The browser's side of the save location: the web build links this instead of the SQLite file,
// so the session opens its save in the page's storage without knowing where it runs.
#include <memory>
#include <string>

#include "BrowserStorage.h"
#include "WebStore.h"
#include "persistence/SaveLocation.h"

namespace ferro::persistence {

// The storage entry holding the whole save.
std::string SaveLocation::DefaultPath() {
    return "ferrodale.save";
}

OpenResult OpenSaveStore(const std::string& pPath, platform::Log& pLog) {
    auto store = std::make_unique<web::WebStore>(std::make_unique<web::LocalStorage>(), pPath, pLog);
    OpenResult result;
    result.message = store->Load();
    result.persistent = store->IsPersistent();
    result.store = std::move(store);
    return result;
}

}  // namespace ferro::persistence
