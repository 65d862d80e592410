#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "things/derived_thing.h"

namespace orlune::EntityResolver {

// Things of the issue trackers, the notes application, the design tool and
// the file-storage service, recognised by host and path. "label" is the
// label the caller already has; each resolver names its own fallback.

std::optional<DerivedThing> trackerThing(std::string_view host, std::string_view path,
                                         const std::optional<std::string>& label,
                                         const std::optional<std::string>& windowTitle);

using Segments = std::span<const std::string_view>;

std::optional<DerivedThing> linearThing(Segments segments, const std::optional<std::string>& label);
std::optional<DerivedThing> jiraThing(Segments segments, std::string_view host,
                                      const std::optional<std::string>& label);
std::optional<DerivedThing> notionThing(Segments segments, const std::optional<std::string>& label,
                                        const std::optional<std::string>& windowTitle);
std::optional<DerivedThing> figmaThing(Segments segments, const std::optional<std::string>& label);
std::optional<DerivedThing> driveThing(Segments segments, const std::optional<std::string>& label,
                                       const std::optional<std::string>& windowTitle);

// (name, id) of a workspace-tracker project segment "name-0a1b2c3d".
std::optional<std::pair<std::string, std::string>> linearProjectParts(std::string_view segment);
// The text when it is wholly 15 or more letters, digits, "_" or "-".
std::optional<std::string> opaqueID(std::string_view text);
// The page id of a notes-page segment: 32 hex digits, lower-cased, no "-".
std::optional<std::string> notionPageID(std::string_view segment);

// The first path segments of design-tool files.
std::span<const std::string_view> figmaFileKinds();

// The path split at "/" without empty pieces (views into path).
std::vector<std::string_view> pathSegments(std::string_view path);

}  // namespace orlune::EntityResolver
