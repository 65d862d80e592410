#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/serial_executor.h"
#include "base/user_folders.h"
#include "model/sites/site_category_records.h"
#include "model/sites/web_manifest.h"

namespace orlune {

enum class FaviconServiceError { applicationSupportDirectoryUnavailable };

class FaviconServiceFailure : public std::runtime_error {
 public:
  explicit FaviconServiceFailure(FaviconServiceError error)
      : std::runtime_error("application support folder unavailable"), error_(error) {}
  FaviconServiceError error() const { return error_; }

 private:
  FaviconServiceError error_;
};

// Finds an icon for each visited web site, once: a fixed path for the few
// sites that need one, the web-app manifest of the home page, /favicon.ico,
// then the apple-touch icon. The icon is kept as a file in the favicons
// folder and recorded on the site's identity; a site without an icon is
// recorded as resolved too and not tried again.
//
// Every request goes through the network gate (purpose "site-icon"). Bodies
// are stored only when they are images (sniffIconFormat), under a name of
// our making, inside the favicons folder. A domain is tried at most once per
// launch even when its outcome could not be stored, so a failing database
// never turns browser samples into fetches.
class FaviconService {
 public:
  struct Download {
    std::string data;
    std::optional<std::string> contentType;
  };
  using FetchHomepage = std::function<std::optional<std::string>(std::string_view domain)>;
  using FetchText = std::function<std::optional<std::string>(std::string_view url)>;
  using DownloadBytes = std::function<std::optional<Download>(std::string_view url)>;

  struct Dependencies {
    std::shared_ptr<SiteCategoryRecords> records;
    std::filesystem::path directory;
    FetchHomepage fetchHomepage;
    FetchText fetchText;
    DownloadBytes downloadBytes;
    std::function<std::int64_t()> now;  // wall clock, epoch ms
  };

  enum class LinkRel { manifest, appleTouchIcon };

  explicit FaviconService(Dependencies dependencies);
  ~FaviconService();
  FaviconService(const FaviconService&) = delete;
  FaviconService& operator=(const FaviconService&) = delete;

  // The favicons folder inside the application's folder; throws
  // FaviconServiceFailure when there is no such folder. Does not create it.
  static std::filesystem::path defaultDirectory(const UserFolders& folders);
  // Sites whose icon lives at a fixed path of their own host.
  static const std::map<std::string, std::string, std::less<>>& knownIconPaths();

  // Any thread; at most one database read; never waits for the network.
  void ensureFavicon(std::string_view domain, std::string_view pageURL);

  // On the service's executor (tests may call them directly).
  void fetchFavicon(const std::string& domain, const std::optional<std::string>& pageURL);
  void resolveFavicon(const std::string& domain, const std::optional<std::string>& pageURL);
  bool tryManifestIcon(const std::string& domain, const std::string& pageBase, std::string_view homeText);
  bool tryAppleTouchIcon(const std::string& domain, const std::string& pageBase, std::string_view homeText);
  bool tryIconPath(std::string_view path, const std::string& domain, const std::string& homeBase,
                   std::string_view source);

  static bool isHTTPURL(std::string_view text);
  static std::string fileExtension(const std::optional<std::string>& contentType, std::string_view url);
  static std::string fileStem(std::string_view domain);
  static std::optional<std::string> linkHref(std::string_view pageText, LinkRel rel);

  void waitUntilIdle();
  void shutdown();

 private:
  bool storeBody(const std::string& domain, const Download& download, std::string_view url,
                 std::string_view source);
  void writeNegativeResult(const std::string& domain);

  Dependencies deps_;
  std::mutex mutex_;
  std::set<std::string> inFlightDomains_;
  std::set<std::string> queuedDomains_;
  std::set<std::string> settledDomains_;  // resolved, or tried in this launch
  SerialExecutor executor_{"favicons", SerialExecutor::ShutdownPolicy::DropPending, BackgroundPriority::low};
};

}  // namespace orlune
