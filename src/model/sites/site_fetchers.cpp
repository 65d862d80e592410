#include "model/sites/site_fetchers.h"

#include "model/sites/page_secrets.h"

namespace orlune {

SiteCategoryResolver::FetchHtml gateHomepageFetcher(NetworkGate gate, EgressPurpose purpose) {
  return [gate, purpose](std::string_view domain) { return gate.fetchHomepage(domain, purpose); };
}

SiteCategoryResolver::FetchPageHtml gatePageFetcher(NetworkGate gate) {
  return [gate](const VisitedPage& page) -> std::optional<std::string> {
    if (pagePathMayCarrySecret(page.path)) return std::nullopt;
    const auto url = page.url();
    if (!url) return std::nullopt;
    return gate.fetchPage(*url, EgressPurpose::pageMetadata);
  };
}

FaviconService::FetchText gateTextFetcher(NetworkGate gate) {
  return [gate](std::string_view url) { return gate.fetchText(url); };
}

FaviconService::DownloadBytes gateDownloader(NetworkGate gate) {
  return [gate](std::string_view url) -> std::optional<FaviconService::Download> {
    auto download = gate.downloadBytes(url);
    if (!download) return std::nullopt;
    return FaviconService::Download{std::move(download->data), std::move(download->contentType)};
  };
}

}  // namespace orlune
