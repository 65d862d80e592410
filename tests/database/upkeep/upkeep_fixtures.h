#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "database/writes/test_database.h"

namespace orlune::testing {

// One stored block, as the upkeep tests need it.
struct BlockSeed {
  std::string day = "2024-03-05";
  std::string category = "Development";
  std::optional<std::string> workType = std::string("Unclassified");
  std::string appName = "Editor";
  std::string bundleID = "com.example.editor";
  std::optional<std::string> siteDomain;
  std::optional<std::string> url;
  std::optional<std::int64_t> thingID;
  std::int64_t typingSeconds = 0;
  std::int64_t activeSeconds = 0;
};

// Inserts the block at the next free minute of its day; returns its id.
std::int64_t insertBlock(Connection& connection, const BlockSeed& seed);
std::int64_t insertBlock(TestDatabase& db, const BlockSeed& seed);

// The statements a connection prepares and runs while the log lives, as
// their SQL text.
class StatementLog {
 public:
  explicit StatementLog(Connection& connection);
  ~StatementLog();
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  const std::vector<std::string>& statements() const { return statements_; }
  // The statements that start with the prefix (e.g. "UPDATE blocks").
  std::vector<std::string> startingWith(const std::string& prefix) const;

 private:
  static int onTrace(unsigned kind, void* context, void* statement, void* text);
  Connection& connection_;
  std::vector<std::string> statements_;
};

// How many "?" a statement binds.
std::size_t placeholderCount(const std::string& sql);

}  // namespace orlune::testing
