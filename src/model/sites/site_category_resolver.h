#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/serial_executor.h"
#include "model/sites/cancellable_sleeper.h"
#include "model/sites/retry_backoff.h"
#include "model/sites/site_category_caches.h"
#include "model/sites/site_category_records.h"
#include "model/sites/site_meta_bag.h"
#include "things/category.h"
#include "things/visited_page.h"

namespace orlune {

// Gives categories to web sites that the built-in table does not know, from
// the metadata of their home page, and to single pages of sites that end
// without a category, from the page's own metadata.
//
// `category` and `ensureCategory` (and the page lookups) run on the caller's
// thread: they read the caches under their locks and, at most, one stored
// row. Resolutions run one at a time on the resolver's own executor; the
// start-up passes run on a second one, sharing the set of domains being
// fetched so that no domain is fetched twice at once.
//
// A resolution that could not store its outcome (the database refused
// every write) is not started again by visits for a while (RetryBackoff),
// so a failing database never turns every browser sample into a fetch.
class SiteCategoryResolver {
 public:
  using FetchHtml = std::function<std::optional<std::string>(std::string_view domain)>;
  using FetchPageHtml = std::function<std::optional<std::string>(const VisitedPage& page)>;
  // Whether the user's site overrides match the domain (the parent-domain
  // walk); a failed read of the overrides answers false.
  using SiteOverrideMatches = std::function<bool(std::string_view domain)>;
  // Waits a duration; false when the wait was cancelled.
  using Sleep = std::function<bool(std::chrono::milliseconds)>;

  struct Dependencies {
    std::shared_ptr<SiteCategoryRecords> records;
    std::shared_ptr<SiteCategoryCache> cache;
    std::shared_ptr<PageCategoryCache> pageCache;
    FetchHtml fetchHTML;
    FetchPageHtml fetchPageHTML;                 // empty: page-level resolution is off
    std::function<std::int64_t()> now;           // wall clock, epoch ms
    std::function<std::int64_t()> monotonicNow;  // for the retry pauses; default: steady clock
    SiteOverrideMatches siteOverrideMatches;     // default: no overrides
  };

  static constexpr std::chrono::milliseconds kLaunchPassPause{15000};
  static constexpr std::int64_t kRetryAgeMs = 604'800'000;
  static constexpr std::size_t kMaxQueuedResolutions = 256;

  explicit SiteCategoryResolver(Dependencies dependencies);
  ~SiteCategoryResolver();
  SiteCategoryResolver(const SiteCategoryResolver&) = delete;
  SiteCategoryResolver& operator=(const SiteCategoryResolver&) = delete;

  static std::optional<Category> builtInCategory(std::string_view domain);

  // ---- Caller's thread.
  std::optional<Category> category(std::string_view domain) const;
  void ensureCategory(std::string_view domain);
  void ensurePageCategory(const VisitedPage& page);
  std::optional<Category> lookupPageCategory(const VisitedPage& page) const;
  // Fills the caches from the stored rows; throws the database's error.
  void load();
  // The same for caches not yet given to a resolver, on any thread (e.g.
  // ahead of making one, away from the main thread).
  static void fillCaches(SiteCategoryRecords& records, SiteCategoryCache& cache,
                         PageCategoryCache& pageCache);

  // ---- Resolutions; block until done (the executor calls them, tests may).
  void resolveDomain(std::string_view domain);
  void resolvePage(const VisitedPage& page);
  bool pageFetchAllowed(std::string_view domain);

  // ---- Start-up passes.
  // Queues the three passes once, one after the other, with the given pause
  // between two fetches.
  void startBackgroundPasses(std::chrono::milliseconds pause = kLaunchPassPause);
  void reclassifyStoredMetadata();
  void resolveBacklog(std::chrono::milliseconds pause, const Sleep& sleep);
  void retryStaleMetadata(std::chrono::milliseconds pause, const Sleep& sleep);

  // Blocks until the queued resolutions and passes have finished (tests).
  void waitUntilIdle();
  // Cancels waiting passes, drops queued work and joins the executors.
  void shutdown();

 private:
  struct Candidate {
    Category category;
    std::string_view source;
  };

  void runResolution(const std::string& domain);
  std::optional<SiteMetaBag> fetchSiteMetadata(const std::string& domain);
  void store(Category category, std::string_view source, const std::string& domain);
  void writeSourcePatch(const std::string& domain, std::string_view source, bool clearCategory);
  bool tryWriteErrorPatch(const std::string& domain);
  bool overridesMatch(std::string_view domain) const;
  bool insertInFlight(const std::string& domain);
  void eraseInFlight(const std::string& domain);
  std::int64_t monotonicNow() const;

  Dependencies deps_;
  mutable std::mutex mutex_;
  std::set<std::string> inFlightDomains_;
  std::map<std::string, std::shared_future<void>> domainResolutions_;
  std::set<std::pair<std::string, std::string>> inFlightPages_;
  std::set<std::string> queuedDomains_;
  std::set<std::pair<std::string, std::string>> queuedPages_;
  RetryBackoff<std::string> domainBackoff_;
  RetryBackoff<std::pair<std::string, std::string>> pageBackoff_;
  CancellableSleeper sleeper_;
  SerialExecutor resolutions_{"site-categories", SerialExecutor::ShutdownPolicy::DropPending,
                              BackgroundPriority::low};
  SerialExecutor passes_{"site-metadata-passes", SerialExecutor::ShutdownPolicy::DropPending,
                         BackgroundPriority::low};
};

// The category sources stored with categories found from page metadata.
namespace category_source {
inline constexpr std::string_view seo = "seo";
inline constexpr std::string_view seoStructured = "seo-structured";
inline constexpr std::string_view seoFallback = "seo-fallback";
inline constexpr std::string_view seoUnknown = "seo-unknown";
inline constexpr std::string_view seoError = "seo-error";
}  // namespace category_source

}  // namespace orlune
