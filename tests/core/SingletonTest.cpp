#include <gtest/gtest.h>

#include <memory>

#include "core/App.h"
#include "core/Scene.h"
#include "core/Singleton.h"
#include "platform/Log.h"

using namespace ferro;

namespace {

struct Ledger {
    static constexpr const char* kTypeName = "Ledger";
    int id = 0;
};

// The kept lookups answer what a fresh search would, whatever changed in between: a manager
// placed over another, a new scene (whose manager may sit where the old one's did), a removal.
TEST(Singleton, KeptLookupsFollowEveryChangeOfTheScenes) {
    core::App app;
    auto* log = new platform::MemoryLog();
    app.SetLog(std::unique_ptr<platform::Log>(log));
    core::Scene& first = app.SetActiveScene(std::make_unique<core::Scene>("first"));
    Ledger& one = first.Add<Ledger>();
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind(), &one);
    EXPECT_EQ(core::Singleton<Ledger>::KeptInstance(), &one);

    Ledger standIn;
    first.Place(standIn);
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind(), &standIn);
    first.Remove(standIn);
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind(), &one);

    core::Scene& second = app.SetActiveScene(std::make_unique<core::Scene>("second"));
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind(), nullptr);
    Ledger& two = second.Add<Ledger>();
    two.id = 2;
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind(), &two);
    EXPECT_EQ(core::Singleton<Ledger>::KeptFind()->id, 2);

    // A missing manager is looked for, and reported, on every call.
    app.SetActiveScene(std::make_unique<core::Scene>("empty"));
    log->lines.clear();
    EXPECT_EQ(core::Singleton<Ledger>::KeptInstance(), nullptr);
    EXPECT_EQ(core::Singleton<Ledger>::KeptInstance(), nullptr);
    EXPECT_EQ(log->lines.size(), 2u);
    EXPECT_TRUE(log->Contains(core::MissingInstanceMessage("Ledger")));
}

}  // namespace
