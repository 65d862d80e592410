#pragma once

#include <span>
#include <string_view>

namespace orlune {

// The outside web sites that get rules of their own, by role. Hosts are
// compared lower-cased without a leading "www." (as hostOf gives them).

// True when host is domain itself or one of its subdomains.
bool hostIsDomainOrSubdomain(std::string_view host, std::string_view domain);

namespace OutsideSites {

// The code-hosting site whose pages are filed by their path.
inline constexpr std::string_view kCodeHostDomain = "github.com";
// GitHub, GitLab and Bitbucket.
std::span<const std::string_view> codeHostDomains();
inline constexpr std::string_view kDocumentsHost = "docs.google.com";
inline constexpr std::string_view kChatHost = "app.slack.com";
inline constexpr std::string_view kWorkspaceTrackerDomain = "linear.app";
inline constexpr std::string_view kHostedTrackerDomain = "atlassian.net";
// Notion's two application domains and its published-site domain.
std::span<const std::string_view> notesDomains();
inline constexpr std::string_view kDesignToolDomain = "figma.com";
inline constexpr std::string_view kFileStorageHost = "drive.google.com";
inline constexpr std::string_view kWebMailHost = "mail.google.com";
// YouTube's main, mobile and music hosts.
std::span<const std::string_view> videoHosts();

bool isCodeHost(std::string_view host);          // domain or subdomain
bool isDocumentsHost(std::string_view host);     // exact
bool isChatHost(std::string_view host);          // domain or subdomain
bool isWorkspaceTracker(std::string_view host);  // domain or subdomain
bool isHostedTracker(std::string_view host);     // domain or subdomain
bool isNotesHost(std::string_view host);         // domain or subdomain of any
bool isDesignTool(std::string_view host);        // domain or subdomain
bool isFileStorageHost(std::string_view host);   // exact
// GitHub's domain or a subdomain of it.
bool isCodeHostDomain(std::string_view domain);

}  // namespace OutsideSites
}  // namespace orlune
