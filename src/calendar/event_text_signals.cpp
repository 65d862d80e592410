#include "calendar/event_text_signals.h"

#include <unicode/uchar.h>

#include <set>

#include "base/unicode_text.h"
#include "base/whitespace_split.h"
#include "things/link_detector.h"
#include "things/slug.h"
#include "things/url_components.h"

namespace orlune {

namespace {

bool pathMatchesMeetingPrefix(std::string_view path, std::string_view prefix) {
  if (prefix == "/") return path.size() > 1;
  return path.substr(0, prefix.size()) == prefix;
}

bool hostMatchesMeetingHost(std::string_view host, std::string_view listed) {
  if (host == listed) return true;
  return host.size() > listed.size() && host.substr(host.size() - listed.size()) == listed &&
         host[host.size() - listed.size() - 1] == '.';
}

bool isPunctuationOrSpace(char32_t c) {
  return isWhitespaceOrNewline(c) || u_ispunct(static_cast<UChar32>(c));
}

std::string trimLocationText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  // Leading run.
  while (begin < end) {
    std::size_t next = begin;
    const char32_t c = decodeUtf8(text, next);
    if (!isPunctuationOrSpace(c)) break;
    begin = next;
  }
  // Trailing run: walk forward remembering the end of the last kept character.
  std::size_t lastKept = begin;
  std::size_t offset = begin;
  while (offset < end) {
    const char32_t c = decodeUtf8(text, offset);
    if (!isPunctuationOrSpace(c)) lastKept = offset;
  }
  return std::string(text.substr(begin, lastKept - begin));
}

}  // namespace

const std::vector<VideoMeetingService>& videoMeetingServices() {
  static const std::vector<VideoMeetingService> services = {
      {"zoom.us", {"/j/", "/my/", "/w/", "/s/"}},
      {"zoomgov.com", {"/j/", "/my/"}},
      {"meet.google.com", {"/"}},
      {"teams.microsoft.com", {"/l/meetup-join/", "/meet/"}},
      {"teams.live.com", {"/meet/"}},
      {"webex.com", {"/meet/", "/join/", "/wbxmjs/joinservice/"}},
      {"whereby.com", {"/"}},
      {"facetime.apple.com", {"/join"}},
      {"chime.aws", {"/"}},
      {"bluejeans.com", {"/"}},
      {"gotomeeting.com", {"/join/"}},
      {"meet.goto.com", {"/"}},
      {"meet.jit.si", {"/"}},
  };
  return services;
}

bool isVideoMeetingURL(std::string_view url) {
  const auto components = parseUrl(url);
  if (!components) return false;
  const auto decodedHost = components->decodedHost();
  if (!decodedHost || decodedHost->empty()) return false;
  const std::string host = toLowercase(*decodedHost);
  const std::string path = toLowercase(components->decodedPath().value_or(components->percentEncodedPath));
  for (const auto& service : videoMeetingServices()) {
    if (!hostMatchesMeetingHost(host, service.host)) continue;
    for (auto prefix : service.pathPrefixes) {
      if (pathMatchesMeetingPrefix(path, prefix)) return true;
    }
  }
  return false;
}

std::vector<std::string> detectedLinks(const std::optional<std::string>& text) {
  std::vector<std::string> urls;
  if (!text) return urls;
  for (auto& link : detectLinks(*text)) urls.push_back(std::move(link.url));
  return urls;
}

bool hasVideoLink(const std::optional<std::string>& eventURL, const std::optional<std::string>& location,
                  const std::optional<std::string>& notes) {
  if (eventURL && isVideoMeetingURL(*eventURL)) return true;
  for (const auto& url : detectedLinks(location)) {
    if (isVideoMeetingURL(url)) return true;
  }
  for (const auto& url : detectedLinks(notes)) {
    if (isVideoMeetingURL(url)) return true;
  }
  return false;
}

std::string locationWithoutVideoLinks(std::string_view location) {
  std::string text(location);
  const auto links = detectLinks(location);
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    if (isVideoMeetingURL(it->url)) text.erase(it->begin, it->end - it->begin);
  }
  return text;
}

bool hasPhysicalLocation(const std::optional<std::string>& location) {
  if (!location) return false;
  return !trimLocationText(locationWithoutVideoLinks(*location)).empty();
}

std::vector<std::string> otherAttendeeIdentities(const std::vector<CalendarAttendeeIdentityData>& attendees) {
  std::vector<std::string> identities;
  for (const auto& attendee : attendees) {
    if (attendee.isCurrentUser) continue;
    auto trimmed = trimWhitespaceAndNewlines(attendee.identity);
    if (!trimmed.empty()) identities.push_back(std::move(trimmed));
  }
  return identities;
}

std::vector<std::string> eventTitleAnchors(std::string_view title) {
  std::vector<std::string> anchors;
  std::set<std::string> kept;
  auto keep = [&](std::string candidate) {
    if (graphemeCount(candidate) < 3 || kept.count(candidate) != 0) return;
    kept.insert(candidate);
    anchors.push_back(std::move(candidate));
  };
  for (const auto& piece : splitOnWhitespace(title)) keep(slug(piece));
  keep(slug(title));
  return anchors;
}

}  // namespace orlune
