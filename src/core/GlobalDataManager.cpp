/*
 * Hands out session numbers from a stored counter: the first session reads 1 and stores 2.
 */
#include "core/GlobalDataManager.h"

#include "platform/KeyValueStore.h"

namespace ferro::core {

void GlobalDataManager::NewSession(platform::KeyValueStore& pStore) {
    sessionNumber = pStore.GetInt("Session", 1);
    pStore.SetInt("Session", sessionNumber + 1);
}

}  // namespace ferro::core
