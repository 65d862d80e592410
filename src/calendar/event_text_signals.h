#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar_event_data.h"

namespace orlune {

// One public video-meeting service: the host its meeting links use and the
// path prefixes of those links ("/" means any path longer than "/").
struct VideoMeetingService {
  std::string_view host;
  std::vector<std::string_view> pathPrefixes;
};

// The built-in table of thirteen services, in the order they are tried.
const std::vector<VideoMeetingService>& videoMeetingServices();

// True when the URL's host is a listed host (or a subdomain of one) and its
// lower-cased path starts with one of that row's prefixes.
bool isVideoMeetingURL(std::string_view url);

// The URLs of the links found in the text, in text order; none for no text.
std::vector<std::string> detectedLinks(const std::optional<std::string>& text);

// The event URL, then the links in the location, then those in the notes:
// true as soon as one is a video-meeting link.
bool hasVideoLink(const std::optional<std::string>& eventURL, const std::optional<std::string>& location,
                  const std::optional<std::string>& notes);

// The location with the text of its video-meeting links removed.
std::string locationWithoutVideoLinks(std::string_view location);

// True when the location, without its video-meeting links and trimmed of
// white space, line breaks and punctuation, still holds something.
bool hasPhysicalLocation(const std::optional<std::string>& location);

// The identities of the attendees other than the user, trimmed; empty ones
// are dropped, duplicates stay.
std::vector<std::string> otherAttendeeIdentities(const std::vector<CalendarAttendeeIdentityData>& attendees);

// The anchor words of a title: the slug of each white-space piece, then the
// slug of the whole title, each kept once and only when at least three
// characters long.
std::vector<std::string> eventTitleAnchors(std::string_view title);

}  // namespace orlune
