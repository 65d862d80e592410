#include "things/outside_sites.h"

#include <array>

namespace orlune {

bool hostIsDomainOrSubdomain(std::string_view host, std::string_view domain) {
  if (host.size() == domain.size()) return host == domain;
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

namespace OutsideSites {
namespace {

constexpr std::array<std::string_view, 3> kCodeHosts = {"github.com", "gitlab.com", "bitbucket.org"};
constexpr std::array<std::string_view, 3> kNotesDomains = {"notion.so", "notion.com", "notion.site"};
constexpr std::array<std::string_view, 3> kVideoHosts = {"youtube.com", "m.youtube.com", "music.youtube.com"};

}  // namespace

std::span<const std::string_view> codeHostDomains() { return kCodeHosts; }
std::span<const std::string_view> notesDomains() { return kNotesDomains; }
std::span<const std::string_view> videoHosts() { return kVideoHosts; }

bool isCodeHost(std::string_view host) {
  for (std::string_view domain : kCodeHosts) {
    if (hostIsDomainOrSubdomain(host, domain)) return true;
  }
  return false;
}

bool isDocumentsHost(std::string_view host) { return host == kDocumentsHost; }
bool isChatHost(std::string_view host) { return hostIsDomainOrSubdomain(host, kChatHost); }
bool isWorkspaceTracker(std::string_view host) {
  return hostIsDomainOrSubdomain(host, kWorkspaceTrackerDomain);
}
bool isHostedTracker(std::string_view host) { return hostIsDomainOrSubdomain(host, kHostedTrackerDomain); }

bool isNotesHost(std::string_view host) {
  for (std::string_view domain : kNotesDomains) {
    if (hostIsDomainOrSubdomain(host, domain)) return true;
  }
  return false;
}

bool isDesignTool(std::string_view host) { return hostIsDomainOrSubdomain(host, kDesignToolDomain); }
bool isFileStorageHost(std::string_view host) { return host == kFileStorageHost; }
bool isCodeHostDomain(std::string_view domain) { return hostIsDomainOrSubdomain(domain, kCodeHostDomain); }

}  // namespace OutsideSites
}  // namespace orlune
