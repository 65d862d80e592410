#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sql/connection.h"
#include "settings_test_database.h"

namespace orlune::testing {

// A migrated database with helpers to put blocks and site identities and
// to read back what the category passes changed.
class CategoryTestDatabase : public SettingsTestDatabase {
 public:
  struct NewBlock {
    std::string appName;
    std::string bundleID;
    std::string category;
    std::optional<std::string> siteDomain;
    std::optional<std::string> url;
    std::optional<std::string> appPath;
    std::optional<std::string> workType;
  };

  std::int64_t addBlock(const NewBlock& b) {
    return queue().write([&](Connection& db) {
      const std::int64_t start = 1'710'000'000'000 + 60'000 * nextBlock_++;
      db.run(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, url, app_path, category, "
          "activity_type, day, "
          "site_domain, work_type) VALUES (?, ?, ?, ?, ?, ?, ?, 'Other', '2024-03-09', ?, ?)",
          sqlArguments(start, start + 30'000, b.appName, b.bundleID, b.url, b.appPath, b.category,
                       b.siteDomain, b.workType));
      return db.lastInsertRowId();
    });
  }

  void addSite(const std::string& domain, std::optional<std::string> category) {
    queue().write([&](Connection& db) {
      db.run("INSERT INTO site_identity (domain, category, updated_at) VALUES (?, ?, 0)",
             sqlArguments(domain, category));
    });
  }

  std::string blockCategory(std::int64_t id) {
    return queue().read([&](Connection& db) {
      return *db.queryText("SELECT category FROM blocks WHERE id = ?", sqlArguments(id));
    });
  }

  std::optional<std::string> siteCategory(const std::string& domain) {
    return queue().read([&](Connection& db) {
      return db.queryText("SELECT category FROM site_identity WHERE domain = ?", sqlArguments(domain));
    });
  }

  // Every row the category passes may touch, as one text.
  std::string snapshot() {
    return queue().read([](Connection& db) {
      std::string out;
      db.forEach("SELECT id, category FROM blocks ORDER BY id", {}, [&](const Row& row) {
        out += std::to_string(row.int64("id")) + "=" + row.text("category") + ";";
      });
      db.forEach("SELECT domain, category FROM site_identity ORDER BY domain", {}, [&](const Row& row) {
        out += row.text("domain") + "=" + row.optionalText("category").value_or("<null>") + ";";
      });
      db.forEach("SELECT key, value FROM meta ORDER BY key", {}, [&](const Row& row) {
        out += row.text("key") + "=" + row.optionalText("value").value_or("<null>") + ";";
      });
      return out;
    });
  }

 private:
  int nextBlock_ = 0;
};

}  // namespace orlune::testing
