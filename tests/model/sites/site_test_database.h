#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "database/orlune_database.h"
#include "database/sql/sql_error.h"
#include "model/sites/sql_site_category_records.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// A migrated database in a temporary folder, with helpers to seed and read
// the rows the site services touch.
class SiteTestDatabase {
 public:
  SiteTestDatabase() : db(OrluneDatabase::open(folder / "journal.db")) {
    records = std::make_shared<SqlSiteCategoryRecords>(db->writer());
  }

  DatabaseQueue& queue() { return db->writer(); }

  std::int64_t insertBlock(const std::string& siteDomain, const std::string& url, const std::string& category,
                           const std::optional<std::string>& workType = std::nullopt,
                           const std::string& day = "2026-12-01") {
    return queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, url, category, activity_type, day, "
          "site_domain, work_type) VALUES (0, 1000, 'Firefox', 'org.mozilla.firefox', ?, ?, 'Browsing', ?, "
          "?, ?)",
          sqlArguments(url, category, day, siteDomain, workType));
      return c.lastInsertRowId();
    });
  }

  std::string blockCategory(std::int64_t id) {
    return queue().read([&](Connection& c) {
      return *c.queryText("SELECT category FROM blocks WHERE id = ?", sqlArguments(id));
    });
  }

  void putIdentity(const SiteIdentity& identity) {
    queue().write([&](Connection& c) { saveRecord(c, "site_identity", identity.encode(), {"domain"}); });
  }

  std::optional<SiteIdentity> identity(const std::string& domain) { return records->siteIdentity(domain); }

  std::optional<SiteMetadata> metadata(const std::string& domain) {
    return queue().read([&](Connection& c) {
      return c.fetchOne<SiteMetadata>("SELECT * FROM site_metadata WHERE domain = ?", sqlArguments(domain),
                                      SiteMetadata::decode);
    });
  }

  TempDir folder;
  std::unique_ptr<OrluneDatabase> db;
  std::shared_ptr<SqlSiteCategoryRecords> records;
};

// Pages served by domain or URL, counting every request; thread-safe.
class FakePages {
 public:
  void serve(const std::string& key, std::string html) {
    std::lock_guard lock(mutex_);
    pages_[key] = std::move(html);
  }
  std::optional<std::string> fetch(const std::string& key) {
    std::lock_guard lock(mutex_);
    ++counts_[key];
    ++total_;
    if (auto it = pages_.find(key); it != pages_.end()) return it->second;
    return std::nullopt;
  }
  int count(const std::string& key) {
    std::lock_guard lock(mutex_);
    return counts_[key];
  }
  int total() {
    std::lock_guard lock(mutex_);
    return total_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, int> counts_;
  int total_ = 0;
};

// Records whose chosen operations fail as a full disk would.
class FlakyRecords final : public SiteCategoryRecords {
 public:
  explicit FlakyRecords(std::shared_ptr<SiteCategoryRecords> inner) : inner_(std::move(inner)) {}
  std::atomic<bool> failMetadata{false};
  std::atomic<bool> failIdentity{false};
  std::atomic<bool> failPages{false};

  std::optional<SiteIdentity> siteIdentity(std::string_view d) override { return inner_->siteIdentity(d); }
  std::vector<SiteIdentity> resolvedSiteIdentities() override { return inner_->resolvedSiteIdentities(); }
  void applySiteIdentityPatch(std::string_view d, const SiteIdentityPatch& p, std::int64_t now) override {
    if (failIdentity) fail();
    inner_->applySiteIdentityPatch(d, p, now);
  }
  void upsertSiteMetadata(const SiteMetadata& m) override {
    if (failMetadata) fail();
    inner_->upsertSiteMetadata(m);
  }
  std::vector<std::string> recategorizeSiteBlocks(std::string_view d, std::string_view c) override {
    return inner_->recategorizeSiteBlocks(d, c);
  }
  std::vector<std::string> recategorizeSitePages(const PageMetadata& p) override {
    if (failPages) fail();
    return inner_->recategorizeSitePages(p);
  }
  std::optional<PageMetadata> pageMetadata(std::string_view d, std::string_view p) override {
    return inner_->pageMetadata(d, p);
  }
  std::vector<PageMetadata> categorizedPageMetadata() override { return inner_->categorizedPageMetadata(); }
  std::vector<PageMetadata> unclassifiedPageMetadata() override { return inner_->unclassifiedPageMetadata(); }
  std::vector<ReclassifiableSiteMetadata> reclassifiableSiteMetadata() override {
    return inner_->reclassifiableSiteMetadata();
  }
  std::vector<SiteIdentity> siteMetadataBacklog() override { return inner_->siteMetadataBacklog(); }
  std::vector<SiteMetadata> siteMetadataDueForRetry(std::int64_t t) override {
    return inner_->siteMetadataDueForRetry(t);
  }

 private:
  [[noreturn]] static void fail() { throw SqlError(13, 13, "database or disk is full", "test"); }
  std::shared_ptr<SiteCategoryRecords> inner_;
};

}  // namespace orlune::testing
