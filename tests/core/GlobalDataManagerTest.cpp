/*
 * Checks that NewSession takes the stored "Session" number as the current one, or 1 when the store
 * has none, and writes back that number plus one for the next session.
 */
#include "core/GlobalDataManager.h"

#include <gtest/gtest.h>

#include "platform/MemoryStore.h"

namespace ferro::core {
namespace {

TEST(GlobalDataManager, NewSessionReadsTheCounterAndStoresTheNextOne) {
    platform::MemoryStore store;
    GlobalDataManager data;
    data.NewSession(store);
    EXPECT_EQ(data.sessionNumber, 1);
    EXPECT_EQ(store.GetInt("Session", 0), 2);
    data.NewSession(store);
    EXPECT_EQ(data.sessionNumber, 2);
    EXPECT_EQ(store.GetInt("Session", 0), 3);

    store.SetInt("Session", 41);
    data.NewSession(store);
    EXPECT_EQ(data.sessionNumber, 41);
    EXPECT_EQ(store.GetInt("Session", 0), 42);
}

}  // namespace
}  // namespace ferro::core
