#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orlune {

// What a recorded work item points at.
enum class WorkItemResourceKind { url, document, issue, pullRequest, repository, app };

// How to reopen a recorded work item.
struct WorkItemOpenAction {
  // A web page, in the browser it was recorded in when that is a browser.
  struct OpenLink {
    std::string url;
    std::optional<std::string> preferredBrowser;
    std::string fallbackApp;
    bool operator==(const OpenLink&) const = default;
  };
  // A document by its absolute path, in the application it was recorded in.
  struct OpenDocument {
    std::string path;
    std::string app;
    bool operator==(const OpenDocument&) const = default;
  };
  struct BringToFront {
    std::string bundleID;
    bool operator==(const BringToFront&) const = default;
  };

  std::variant<OpenLink, OpenDocument, BringToFront> action;
  bool operator==(const WorkItemOpenAction&) const = default;

  static WorkItemOpenAction bringToFront(std::string bundleID) { return {BringToFront{std::move(bundleID)}}; }

  using IsBrowser = std::function<bool(std::string_view bundleID)>;
  // The chooser: value is a URL, an absolute path or an identity key by kind;
  // bundleID is the application the item was recorded in.
  static WorkItemOpenAction forResource(WorkItemResourceKind kind, std::string_view value,
                                        std::string_view bundleID, const IsBrowser& isBrowser);

  // The web page of a "pr", "issue", "repo", "linear" or "jira" identity key.
  static std::optional<std::string> webURL(std::string_view identityKey);
  // The text as a URL when it is a well-formed http or https URL with a host
  // (the scheme in any letter case); else nullopt.
  static std::optional<std::string> webLinkURL(std::string_view text);
  // The path tail of a numbered pull request or issue on a known code host.
  static std::optional<std::string> codeHostTail(std::string_view host, bool pullRequest,
                                                 std::string_view number);
};

// Configuration: the public hosts of the code hosting services and of the
// issue tracker whose keys the resolver makes.
inline constexpr std::string_view kGitHubHost = "github.com";
inline constexpr std::string_view kGitLabHost = "gitlab.com";
inline constexpr std::string_view kBitbucketHost = "bitbucket.org";
inline constexpr std::string_view kLinearHost = "linear.app";

}  // namespace orlune
