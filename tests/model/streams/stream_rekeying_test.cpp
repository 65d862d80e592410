#include <gtest/gtest.h>

#include <memory>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "model/streams/pin.h"
#include "model/streams/stream_rederivation.h"
#include "model_update_test_support.h"

namespace orlune {
namespace {

AnchorResolution rekeyResolution() {
  return StreamRederivation::anchorResolution(
      {"ledger", "ledger-core", "bill-ing", "bil-ling", "acme-web", "kept"},
      {{"old-one", {"ledger-core"}},
       {"old-two", {"ledger", "bill-ing"}},
       {"old-none", {}},
       {"kept", {}},
       {"ledger", {"ledger-core"}},
       {"ledgercore", {}}});
}

TEST(AnchorResolutionTest, ResolvesThroughRemapLiveAnchorsAndCompactForms) {
  const auto resolution = rekeyResolution();
  struct Case {
    const char* key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"old-one", "ledger-core"},
      {"old-two", std::nullopt},     // ambiguous
      {"old-none", std::nullopt},    // empty entry, not live
      {"kept", "kept"},              // live key maps to itself
      {"ledger", std::nullopt},      // live and also mapped elsewhere
      {"ledgercore", std::nullopt},  // remap entry decides before the compact index
      {"acmeweb", "acme-web"},       // one live anchor compacts to it
      {"billing", std::nullopt},     // two live anchors compact to it
      {"acme-web", "acme-web"},
      {"acme--web", std::nullopt},  // the key itself is never compacted
      {"unknown", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resolution.resolve(c.key), c.expected) << c.key;
  EXPECT_EQ(resolution.compactIndex.at("billing"), (std::set<std::string>{"bil-ling", "bill-ing"}));
}

class StreamRekeyingTest : public ::testing::Test {
 protected:
  void pin(const std::string& kind, std::optional<std::int64_t> stream, const std::string& payload) {
    db.addPinRow(kind, stream, payload, ++created);
  }
  std::string payloadOf(int index) {
    return db.text("SELECT payload FROM pins ORDER BY id LIMIT 1 OFFSET " + std::to_string(index))
        .value_or("?");
  }
  void quarantine() {
    db.queue().write(
        [&](Connection& c) { StreamRederivation::quarantinePins(c, rekeyResolution(), logger); });
  }
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (const auto& record : backend->records()) {
      EXPECT_EQ(record.category, LogCategory::Model);
      EXPECT_EQ(record.level, LogLevel::Error);
      out.push_back(record.message);
    }
    return out;
  }

  testing::ModelTestDatabase db;
  std::shared_ptr<MemoryLogBackend> backend = std::make_shared<MemoryLogBackend>();
  Logger logger{backend};
  std::int64_t created = 0;
};

TEST_F(StreamRekeyingTest, RewritesResolvablePinsAndQuarantinesTheRest) {
  pin("merge", std::nullopt, R"({"from":"old-one","into":"kept"})");
  pin("merge", std::nullopt, R"({"from":"old-two","into":"kept"})");
  pin("split", std::nullopt, R"({"left":"gone","quarantined":"true","right":"kept"})");
  pin("split", std::nullopt, R"({"left":"acmeweb","quarantined":"true","right":"kept"})");
  pin("merge", std::nullopt, R"({"into":"old-one"})");
  pin("unlink", std::nullopt, R"({"anchor":"old-one","thing":"old-two"})");
  pin("rename", 7, R"({"name":"old-two"})");

  quarantine();

  EXPECT_EQ(payloadOf(0), R"({"from":"ledger-core","into":"kept"})");
  EXPECT_EQ(payloadOf(1), R"({"from":"old-two","into":"kept","quarantined":"true"})");
  EXPECT_EQ(payloadOf(2), R"({"left":"gone","quarantined":"true","right":"kept"})");
  EXPECT_EQ(payloadOf(3), R"({"left":"acme-web","right":"kept"})");  // resolves again: counts again
  EXPECT_EQ(payloadOf(4), R"({"into":"old-one","quarantined":"true"})");
  EXPECT_EQ(payloadOf(5), R"({"anchor":"ledger-core","thing":"old-two"})");
  EXPECT_EQ(payloadOf(6), R"({"name":"old-two"})");

  const auto id2 = std::to_string(db.count("SELECT id FROM pins ORDER BY id LIMIT 1 OFFSET 1"));
  const auto id5 = std::to_string(db.count("SELECT id FROM pins ORDER BY id LIMIT 1 OFFSET 4"));
  EXPECT_EQ(logLines(), (std::vector<std::string>{
                            "Pin " + id2 + " quarantined: a stream anchor key no longer resolves",
                            "Pin " + id5 + " quarantined: a stream anchor key no longer resolves"}));

  // A second pass finds nothing new to write or log.
  backend->clear();
  const auto before = db.dump({"pins"});
  quarantine();
  EXPECT_EQ(db.dump({"pins"}), before);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(StreamRekeyingTest, KeepsNamedAndPinnedStreamsAndDeletesTheRest) {
  const auto byNewKey = db.addStream("old-one", "Ledger");      // resolves to a pinned anchor
  const auto namedAmbiguous = db.addStream("old-two", "Mine");  // user-named, does not resolve
  const auto pinnedByID = db.addStream("old-none", "Pinned");
  const auto unresolved = db.addStream("ledgercore-x", "X");
  const auto automatic = db.addStream("kept", "Auto");  // resolves, but nothing keeps it
  const auto holder = db.addStream("acme-web", "Holder");
  const auto pinnedByOldKey = db.addStream("acmeweb", "Compact");  // resolves to the holder's key
  db.execute("UPDATE streams SET named_by = 'user' WHERE id = " + std::to_string(namedAmbiguous));
  pin("rename", pinnedByID, R"({"name":"Pinned"})");
  pin("merge", std::nullopt, R"({"from":"acmeweb","into":"ledger-core"})");
  pin("split", std::nullopt, R"({"left":"kept","quarantined":"true","right":"acme-web"})");  // set aside
  db.own(1, automatic);
  db.own(1, byNewKey);
  db.execute("INSERT INTO stream_profile (stream_id, hour_of_week, weight) VALUES (" +
             std::to_string(automatic) + ", 3, 1.0), (" + std::to_string(byNewKey) + ", 3, 1.0)");
  db.execute("INSERT INTO stream_membership_evidence (stream_id, thing_id, method, evidence, ts) VALUES (" +
             std::to_string(byNewKey) + ", 1, 'anchor', 'x', 0)");

  const auto discarded =
      db.queue().write([](Connection& c) { return StreamRederivation::rekeyStreams(c, rekeyResolution()); });

  EXPECT_EQ(
      db.text("SELECT group_concat(id || '=' || anchor_key, ' ') FROM (SELECT * FROM streams ORDER BY id)"),
      std::to_string(byNewKey) + "=ledger-core " + std::to_string(namedAmbiguous) + "=old-two " +
          std::to_string(pinnedByID) + "=old-none " + std::to_string(pinnedByOldKey) + "=acmeweb");
  EXPECT_EQ(discarded, (std::vector<StreamRederivation::DiscardedStream>{
                           {unresolved, "ledgercore-x"}, {automatic, "kept"}, {holder, "acme-web"}}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM stream_membership_evidence"), 0);
  EXPECT_EQ(db.text("SELECT group_concat(stream_id) FROM stream_profile"), std::to_string(byNewKey));
}

}  // namespace
}  // namespace orlune
