#include "model/sites/sql_site_category_records.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "database/queries/site_queries.h"
#include "database/records/record_columns.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/block_recategorization.h"
#include "database/upkeep/work_type_reclassification.h"
#include "things/visited_page.h"

namespace orlune {

namespace {

constexpr std::string_view kMeeting = "Meeting";
constexpr std::string_view kOther = "Other";

}  // namespace

SqlSiteCategoryRecords::SqlSiteCategoryRecords(DatabaseQueue& database, Rederivation rederivation)
    : database_(database), rederivation_(std::move(rederivation)) {
  if (!rederivation_.nowMs) {
    rederivation_.nowMs = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
  }
  if (!rederivation_.currentCalendar) rederivation_.currentCalendar = [] { return Calendar::current(); };
  if (!rederivation_.writers) rederivation_.writers = &keepNothing_;
}

std::optional<SiteIdentity> SqlSiteCategoryRecords::siteIdentity(std::string_view domain) {
  return database_.read([&](Connection& c) { return SiteIdentityQueries::fetchForDomain(c, domain); });
}

std::vector<SiteIdentity> SqlSiteCategoryRecords::resolvedSiteIdentities() {
  return database_.read([&](Connection& c) { return SiteIdentityQueries::fetchResolved(c); });
}

void SqlSiteCategoryRecords::applySiteIdentityPatch(std::string_view domain, const SiteIdentityPatch& patch,
                                                    std::int64_t nowMs) {
  database_.write([&](Connection& c) {
    const auto stored = SiteIdentityQueries::fetchForDomain(c, domain);
    const SiteIdentity updated = applySiteIdentityPatchTo(stored, domain, patch, nowMs);
    saveRecord(c, SiteIdentity::databaseTableName, updated.encode(), {"domain"});
  });
}

void SqlSiteCategoryRecords::upsertSiteMetadata(const SiteMetadata& metadata) {
  database_.write(
      [&](Connection& c) { saveRecord(c, SiteMetadata::databaseTableName, metadata.encode(), {"domain"}); });
}

std::vector<std::string> SqlSiteCategoryRecords::recategorizeSiteBlocks(std::string_view domain,
                                                                        std::string_view category) {
  const std::int64_t now = rederivation_.nowMs();
  const Calendar calendar = rederivation_.currentCalendar();
  auto days = database_.write([&](Connection& c) {
    return ::orlune::recategorizeSiteBlocks(c, domain, category, now, calendar, *rederivation_.writers);
  });
  std::sort(days.begin(), days.end());
  return days;
}

std::vector<std::string> SqlSiteCategoryRecords::recategorizeSitePages(const PageMetadata& page) {
  const std::int64_t now = rederivation_.nowMs();
  const Calendar calendar = rederivation_.currentCalendar();
  return database_.write([&](Connection& c) {
    saveRecord(c, PageMetadata::databaseTableName, page.encode(), {"domain", "path"});
    if (!page.category) return std::vector<std::string>{};
    const auto key = VisitedPage::make(page.domain, page.path);
    if (!key) return std::vector<std::string>{};

    struct Candidate {
      std::int64_t id;
      std::string day;
      std::string url;
      std::string siteDomain;
    };
    std::vector<Candidate> candidates;
    c.forEach(
        "SELECT id, day, url, site_domain FROM blocks WHERE (site_domain = ? OR site_domain = ?) "
        "AND category = ? AND url IS NOT NULL AND (work_type IS NULL OR work_type != ?)",
        sqlArguments(key->domain, "www." + key->domain, kOther, kMeeting), [&](const Row& row) {
          candidates.push_back({row.int64("id"), row.text("day"), row.text("url"), row.text("site_domain")});
        });

    std::set<std::string> days;
    std::set<std::string> siteDomains;
    for (const auto& candidate : candidates) {
      const auto blockPage = VisitedPage::fromURL(candidate.url, BrowserPrivateMode::Status::regular);
      if (!blockPage || *blockPage != *key) continue;
      c.run("UPDATE blocks SET category = ? WHERE id = ?", sqlArguments(*page.category, candidate.id));
      days.insert(candidate.day);
      siteDomains.insert(candidate.siteDomain);
    }
    for (const auto& siteDomain : siteDomains) {
      for (auto& day : reclassifyBlockWorkTypes(c, ReclassificationScope::site(siteDomain), now, calendar,
                                                *rederivation_.writers)) {
        days.insert(std::move(day));
      }
    }
    return std::vector<std::string>(days.begin(), days.end());
  });
}

std::optional<PageMetadata> SqlSiteCategoryRecords::pageMetadata(std::string_view domain,
                                                                 std::string_view path) {
  return database_.read([&](Connection& c) { return PageMetadataQueries::fetchForPage(c, domain, path); });
}

std::vector<PageMetadata> SqlSiteCategoryRecords::categorizedPageMetadata() {
  return database_.read([&](Connection& c) { return PageMetadataQueries::fetchCategorized(c); });
}

std::vector<PageMetadata> SqlSiteCategoryRecords::unclassifiedPageMetadata() {
  return database_.read([&](Connection& c) { return PageMetadataQueries::fetchUncategorized(c); });
}

std::vector<ReclassifiableSiteMetadata> SqlSiteCategoryRecords::reclassifiableSiteMetadata() {
  std::vector<ReclassifiableSiteMetadata> out;
  for (auto& [metadata, current] : metadataCategorizedSites(database_)) {
    out.push_back(ReclassifiableSiteMetadata{std::move(metadata), std::move(current)});
  }
  return out;
}

std::vector<SiteIdentity> SqlSiteCategoryRecords::siteMetadataBacklog() {
  return database_.read([&](Connection& c) { return SiteIdentityQueries::fetchMissingSiteMetadata(c); });
}

std::vector<SiteMetadata> SqlSiteCategoryRecords::siteMetadataDueForRetry(std::int64_t fetchedAtOrBefore) {
  return ::orlune::siteMetadataDueForRetry(database_, fetchedAtOrBefore);
}

}  // namespace orlune
