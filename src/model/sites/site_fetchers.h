#pragma once

#include "model/sites/favicon_service.h"
#include "model/sites/site_category_resolver.h"
#include "services/network_gate.h"

namespace orlune {

// The network operations of the site services, bound to the network gate
// with their egress purposes, so every request is checked and recorded.
SiteCategoryResolver::FetchHtml gateHomepageFetcher(NetworkGate gate, EgressPurpose purpose);
// A visited page's https URL with the purpose "page-metadata"; pages without
// a URL, or whose path may carry a secret, are never requested.
SiteCategoryResolver::FetchPageHtml gatePageFetcher(NetworkGate gate);
FaviconService::FetchText gateTextFetcher(NetworkGate gate);
FaviconService::DownloadBytes gateDownloader(NetworkGate gate);

}  // namespace orlune
