#include "model/sites/site_category_resolver.h"

#include <chrono>

#include "model/sites/page_secrets.h"
#include "model/sites/site_category_inference.h"

namespace orlune {

namespace {

std::pair<std::string, std::string> pageKey(const VisitedPage& page) { return {page.domain, page.path}; }

// Keyword classifier first, then the structured-data types.
std::optional<std::pair<Category, std::string_view>> pageCandidate(const SiteMetaBag& bag) {
  if (auto category = keywordCategory(bag)) return std::pair{*category, category_source::seo};
  if (auto category = structuredDataCategory(bag.structuredDataTypes)) {
    return std::pair{*category, category_source::seoStructured};
  }
  return std::nullopt;
}

// The page classifiers when there is a bag, then the publishing platforms.
std::optional<std::pair<Category, std::string_view>> siteCandidate(const std::optional<SiteMetaBag>& bag,
                                                                   std::string_view domain) {
  if (bag) {
    if (auto candidate = pageCandidate(*bag)) return candidate;
  }
  if (auto category = fallbackCategory(domain)) return std::pair{*category, category_source::seoFallback};
  return std::nullopt;
}

SiteMetaBag bagOf(const PageMetadata& page) {
  return SiteMetaBag{page.title,      page.description,     page.keywords,           page.ogType,
                     page.ogSiteName, page.applicationName, page.structuredDataTypes};
}

bool hasCategory(const std::optional<std::string>& category) { return category && !category->empty(); }

}  // namespace

SiteCategoryResolver::SiteCategoryResolver(Dependencies dependencies) : deps_(std::move(dependencies)) {
  if (!deps_.cache) deps_.cache = std::make_shared<SiteCategoryCache>();
  if (!deps_.pageCache) deps_.pageCache = std::make_shared<PageCategoryCache>();
}

SiteCategoryResolver::~SiteCategoryResolver() { shutdown(); }

void SiteCategoryResolver::shutdown() {
  sleeper_.cancel();
  passes_.shutdown();
  resolutions_.shutdown();
}

std::optional<Category> SiteCategoryResolver::builtInCategory(std::string_view domain) {
  return builtInSiteCategory(domain);
}

std::int64_t SiteCategoryResolver::monotonicNow() const {
  if (deps_.monotonicNow) return deps_.monotonicNow();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool SiteCategoryResolver::overridesMatch(std::string_view domain) const {
  if (!deps_.siteOverrideMatches) return false;
  try {
    return deps_.siteOverrideMatches(domain);
  } catch (...) {
    return false;  // an unreadable override list counts as none
  }
}

std::optional<Category> SiteCategoryResolver::category(std::string_view domain) const {
  const std::string normalized = normalizedSiteDomain(domain);
  if (auto builtIn = builtInSiteCategory(normalized)) return builtIn;
  std::string_view key = normalized;
  while (true) {
    if (auto cached = deps_.cache->find(std::string(key))) return cached;
    const std::size_t dot = key.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    key.remove_prefix(dot + 1);
  }
}

void SiteCategoryResolver::ensureCategory(std::string_view rawDomain) {
  if (rawDomain.empty()) return;
  const std::string domain = normalizedSiteDomain(rawDomain);
  if (category(domain)) return;
  {
    std::lock_guard lock(mutex_);
    if (queuedDomains_.contains(domain) || inFlightDomains_.contains(domain)) return;
    if (!domainBackoff_.allows(domain, monotonicNow())) return;
  }
  try {
    if (auto identity = deps_.records->siteIdentity(domain); identity && identity->categoryResolved) return;
  } catch (...) {
    // An unreadable row counts as an unresolved domain.
  }
  {
    std::lock_guard lock(mutex_);
    if (queuedDomains_.size() >= kMaxQueuedResolutions || !queuedDomains_.insert(domain).second) return;
  }
  const bool posted = resolutions_.post([this, domain] {
    resolveDomain(domain);
    std::lock_guard lock(mutex_);
    queuedDomains_.erase(domain);
  });
  if (!posted) {
    std::lock_guard lock(mutex_);
    queuedDomains_.erase(domain);
  }
}

void SiteCategoryResolver::resolveDomain(std::string_view rawDomain) {
  const std::string domain = normalizedSiteDomain(rawDomain);
  if (domain.empty() || category(domain)) return;
  try {
    if (auto identity = deps_.records->siteIdentity(domain); identity && identity->categoryResolved) return;
  } catch (...) {
  }
  std::promise<void> done;
  {
    std::unique_lock lock(mutex_);
    if (auto running = domainResolutions_.find(domain); running != domainResolutions_.end()) {
      auto joined = running->second;
      lock.unlock();
      joined.wait();  // join the resolution that runs
      return;
    }
    domainResolutions_.emplace(domain, done.get_future().share());
  }
  try {
    runResolution(domain);
  } catch (...) {
  }
  done.set_value();
  std::lock_guard lock(mutex_);
  domainResolutions_.erase(domain);
}

bool SiteCategoryResolver::insertInFlight(const std::string& domain) {
  std::lock_guard lock(mutex_);
  return inFlightDomains_.insert(domain).second;
}

void SiteCategoryResolver::eraseInFlight(const std::string& domain) {
  std::lock_guard lock(mutex_);
  inFlightDomains_.erase(domain);
}

std::optional<SiteMetaBag> SiteCategoryResolver::fetchSiteMetadata(const std::string& domain) {
  std::optional<SiteMetaBag> bag;
  if (deps_.fetchHTML) {
    if (auto html = deps_.fetchHTML(domain)) bag = SiteMetaBag::parse(*html);
  }
  std::optional<FetchedPageFields> fields;
  if (bag) fields = bag->fields();
  deps_.records->upsertSiteMetadata(SiteMetadata::make(domain, fields, deps_.now(), 1));  // may throw
  return bag;
}

void SiteCategoryResolver::writeSourcePatch(const std::string& domain, std::string_view source,
                                            bool clearCategory) {
  SiteIdentityPatch patch;
  patch.category =
      clearCategory ? SiteIdentityCategoryPatch::set(std::nullopt) : SiteIdentityCategoryPatch::unchanged();
  patch.categorySource = std::string(source);
  patch.categoryResolved = true;
  deps_.records->applySiteIdentityPatch(domain, patch, deps_.now());
}

bool SiteCategoryResolver::tryWriteErrorPatch(const std::string& domain) {
  try {
    writeSourcePatch(domain, category_source::seoError, false);
    return true;
  } catch (...) {
    return false;
  }
}

void SiteCategoryResolver::runResolution(const std::string& domain) {
  if (!insertInFlight(domain)) return;  // a start-up pass is fetching it
  bool stored = false;
  std::optional<SiteMetaBag> bag;
  bool metadataWritten = true;
  try {
    bag = fetchSiteMetadata(domain);
  } catch (...) {
    metadataWritten = false;
  }
  if (!metadataWritten) {
    stored = tryWriteErrorPatch(domain);
  } else {
    try {
      if (auto candidate = siteCandidate(bag, domain)) {
        store(candidate->first, candidate->second, domain);
      } else {
        writeSourcePatch(domain, category_source::seoUnknown, true);
      }
      stored = true;
    } catch (...) {
      stored = tryWriteErrorPatch(domain);
    }
  }
  {
    std::lock_guard lock(mutex_);
    if (stored) {
      domainBackoff_.succeeded(domain);
    } else {
      domainBackoff_.failed(domain, monotonicNow());
    }
  }
  eraseInFlight(domain);
}

void SiteCategoryResolver::store(Category category, std::string_view source, const std::string& rawDomain) {
  const std::string domain = normalizedSiteDomain(rawDomain);
  deps_.cache->set(domain, category);  // first, so capture sees it whatever happens next
  const std::string name(categoryDisplayName(category));
  SiteIdentityPatch patch;
  patch.category = SiteIdentityCategoryPatch::set(name);
  patch.categorySource = std::string(source);
  patch.categoryResolved = true;
  deps_.records->applySiteIdentityPatch(rawDomain, patch, deps_.now());
  if (builtInSiteCategory(rawDomain) || overridesMatch(rawDomain)) return;  // the table or the user decides
  deps_.records->recategorizeSiteBlocks(rawDomain, name);
}

// ---- Pages.

std::optional<Category> SiteCategoryResolver::lookupPageCategory(const VisitedPage& page) const {
  return deps_.pageCache->find(page);
}

void SiteCategoryResolver::ensurePageCategory(const VisitedPage& page) {
  if (!deps_.fetchPageHTML) return;
  if (deps_.pageCache->find(page)) return;
  if (pagePathMayCarrySecret(page.path)) return;
  const auto key = pageKey(page);
  {
    std::lock_guard lock(mutex_);
    if (queuedPages_.contains(key) || inFlightPages_.contains(key)) return;
    if (!pageBackoff_.allows(key, monotonicNow())) return;
    if (queuedPages_.size() >= kMaxQueuedResolutions) return;
    queuedPages_.insert(key);
  }
  const bool posted = resolutions_.post([this, page, key] {
    resolvePage(page);
    std::lock_guard lock(mutex_);
    queuedPages_.erase(key);
  });
  if (!posted) {
    std::lock_guard lock(mutex_);
    queuedPages_.erase(key);
  }
}

bool SiteCategoryResolver::pageFetchAllowed(std::string_view domain) {
  if (category(domain)) return false;
  std::optional<SiteIdentity> identity;
  try {
    identity = deps_.records->siteIdentity(domain);
  } catch (...) {
    return false;
  }
  if (!identity || !identity->categoryResolved) return false;
  return !identity->category.has_value();
}

void SiteCategoryResolver::resolvePage(const VisitedPage& page) {
  if (!deps_.fetchPageHTML) return;
  if (pagePathMayCarrySecret(page.path)) return;  // never fetched, never stored
  resolveDomain(page.domain);
  if (!pageFetchAllowed(page.domain)) return;
  try {
    if (deps_.records->pageMetadata(page.domain, page.path)) return;  // fetched once, whatever came of it
  } catch (...) {
    return;
  }
  const auto key = pageKey(page);
  {
    std::lock_guard lock(mutex_);
    if (!inFlightPages_.insert(key).second) return;
  }
  std::optional<SiteMetaBag> bag;
  if (auto html = deps_.fetchPageHTML(page)) bag = SiteMetaBag::parse(*html);
  std::optional<std::pair<Category, std::string_view>> candidate;
  if (bag) candidate = pageCandidate(*bag);

  std::optional<FetchedPageFields> fields;
  if (bag) fields = bag->fields();
  const SiteMetadata site = SiteMetadata::make(page.domain, fields, deps_.now(), 1);
  PageMetadata record{
      site.domain,  page.path,       site.title,           site.description,         site.keywords,
      site.ogType,  site.ogSiteName, site.applicationName, site.structuredDataTypes, site.fetchSucceeded,
      std::nullopt, std::nullopt,    site.fetchedAt};
  if (candidate) {
    record.category = std::string(categoryDisplayName(candidate->first));
    record.categorySource = std::string(candidate->second);
  }
  bool written = true;
  try {
    deps_.records->recategorizeSitePages(record);
  } catch (...) {
    written = false;
  }
  std::lock_guard lock(mutex_);
  if (written) {
    if (candidate) deps_.pageCache->set(page, candidate->first);
    pageBackoff_.succeeded(key);
  } else {
    pageBackoff_.failed(key, monotonicNow());
  }
  inFlightPages_.erase(key);
}

// ---- Loading.

void SiteCategoryResolver::load() { fillCaches(*deps_.records, *deps_.cache, *deps_.pageCache); }

void SiteCategoryResolver::fillCaches(SiteCategoryRecords& records, SiteCategoryCache& cache,
                                      PageCategoryCache& pageCache) {
  for (const auto& identity : records.resolvedSiteIdentities()) {
    if (!identity.category) continue;
    if (auto category = categoryFromRawValue(*identity.category)) {
      cache.set(normalizedSiteDomain(identity.domain), *category);
    }
  }
  for (const auto& page : records.categorizedPageMetadata()) {
    const auto visited = VisitedPage::make(page.domain, page.path);
    if (!visited || !page.category) continue;
    if (auto category = categoryFromRawValue(*page.category)) pageCache.set(*visited, *category);
  }
}

// ---- Start-up passes.

void SiteCategoryResolver::startBackgroundPasses(std::chrono::milliseconds pause) {
  passes_.post([this, pause] {
    // Re-classification runs among the resolutions, never beside one.
    try {
      resolutions_.submit([this] { reclassifyStoredMetadata(); }).wait();
    } catch (...) {
    }
    const Sleep sleep = [this](std::chrono::milliseconds duration) { return sleeper_.sleepFor(duration); };
    resolveBacklog(pause, sleep);
    retryStaleMetadata(pause, sleep);
  });
}

void SiteCategoryResolver::reclassifyStoredMetadata() {
  std::vector<ReclassifiableSiteMetadata> sites;
  try {
    sites = deps_.records->reclassifiableSiteMetadata();
  } catch (...) {
  }
  for (const auto& row : sites) {
    const std::string& domain = row.metadata.domain;
    if (builtInSiteCategory(domain) || overridesMatch(domain)) continue;
    std::optional<std::pair<Category, std::string_view>> candidate;
    if (row.metadata.fetchSucceeded) candidate = pageCandidate(SiteMetaBag::fromStored(row.metadata));
    if (!candidate && !row.currentCategory) {
      if (auto category = fallbackCategory(domain))
        candidate = std::pair{*category, category_source::seoFallback};
    }
    if (!candidate) continue;
    if (row.currentCategory && *row.currentCategory == categoryDisplayName(candidate->first)) continue;
    try {
      store(candidate->first, candidate->second, domain);
    } catch (...) {
    }
  }

  std::vector<PageMetadata> pages;
  try {
    pages = deps_.records->unclassifiedPageMetadata();
  } catch (...) {
  }
  for (const auto& row : pages) {
    const auto visited = VisitedPage::make(row.domain, row.path);
    if (!visited) continue;
    if (category(row.domain) || builtInSiteCategory(row.domain) || overridesMatch(row.domain)) continue;
    const auto candidate = pageCandidate(bagOf(row));
    if (!candidate) continue;
    PageMetadata updated = row;
    updated.category = std::string(categoryDisplayName(candidate->first));
    updated.categorySource = std::string(candidate->second);
    try {
      deps_.records->recategorizeSitePages(updated);
      deps_.pageCache->set(*visited, candidate->first);
    } catch (...) {
    }
  }
}

void SiteCategoryResolver::resolveBacklog(std::chrono::milliseconds pause, const Sleep& sleep) {
  std::vector<SiteIdentity> rows;
  try {
    rows = deps_.records->siteMetadataBacklog();
  } catch (...) {
    return;
  }
  for (const auto& row : rows) {
    if (!sleep(pause)) return;
    const std::string& domain = row.domain;
    if (!insertInFlight(domain)) continue;
    try {
      std::optional<SiteMetaBag> bag;
      if (deps_.fetchHTML) {
        if (auto html = deps_.fetchHTML(domain)) bag = SiteMetaBag::parse(*html);
      }
      std::optional<FetchedPageFields> fields;
      if (bag) fields = bag->fields();
      deps_.records->upsertSiteMetadata(SiteMetadata::make(domain, fields, deps_.now(), 1));
      const auto identity = deps_.records->siteIdentity(domain);
      if (!(identity && hasCategory(identity->category))) {
        if (auto candidate = siteCandidate(bag, domain)) {
          try {
            store(candidate->first, candidate->second, domain);
          } catch (...) {
          }
        }
      }
    } catch (...) {
      // A failed write or read: next row.
    }
    eraseInFlight(domain);
  }
}

void SiteCategoryResolver::retryStaleMetadata(std::chrono::milliseconds pause, const Sleep& sleep) {
  std::vector<SiteMetadata> rows;
  try {
    rows = deps_.records->siteMetadataDueForRetry(deps_.now() - kRetryAgeMs);
  } catch (...) {
    return;
  }
  for (const auto& row : rows) {
    const std::string& domain = row.domain;
    if (builtInSiteCategory(domain) || overridesMatch(domain)) continue;  // skipped without waiting
    if (!sleep(pause)) return;
    std::optional<SiteIdentity> identity;
    try {
      identity = deps_.records->siteIdentity(domain);
    } catch (...) {
      continue;
    }
    if (!identity) continue;
    if (hasCategory(identity->category) && identity->categorySource != category_source::seoFallback) continue;
    if (!insertInFlight(domain)) continue;
    try {
      const std::int64_t attempts = row.fetchAttempts + 1;
      std::optional<SiteMetaBag> bag;
      if (deps_.fetchHTML) {
        if (auto html = deps_.fetchHTML(domain)) bag = SiteMetaBag::parse(*html);
      }
      std::optional<FetchedPageFields> fields;
      if (bag) fields = bag->fields();
      SiteMetadata record = SiteMetadata::make(domain, fields, deps_.now(), attempts);
      if (!bag && row.fetchSucceeded) {
        record = row;  // a failing retry never erases what was fetched once
        record.fetchAttempts = attempts;
      }
      deps_.records->upsertSiteMetadata(record);
      if (auto candidate = siteCandidate(bag, domain)) {
        if (identity->category != categoryDisplayName(candidate->first)) {
          try {
            store(candidate->first, candidate->second, domain);
          } catch (...) {
          }
        }
      }
    } catch (...) {
    }
    eraseInFlight(domain);
  }
}

void SiteCategoryResolver::waitUntilIdle() {
  try {
    passes_.submit([] {}).wait();
    resolutions_.submit([] {}).wait();
  } catch (...) {
  }
}

}  // namespace orlune
