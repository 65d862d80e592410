#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "things/derived_thing.h"
#include "things/site_brands.h"

namespace orlune::EntityResolver {

// The label of a browser tab. Every address with a host gets one: a
// code-host page is named after its repository, a documents or chat page
// after its title, any other site after its title without the site's name,
// or the site's name. Without an address: the head of the normalised title.
std::optional<std::string> browserLabel(const Input& input, const SiteNames& siteNames);
// The same with the address already taken apart (addressParts of the URL).
std::optional<std::string> browserLabel(const Input& input, const SiteNames& siteNames, std::string_view host,
                                        std::string_view path);

// The label of an application window: the normalised title without the
// application's name; none when nothing else is left.
std::optional<std::string> appLabel(const Input& input);

// The project folder named by a terminal title (a bare path, or the shell's
// "user@host:path"); none otherwise.
std::optional<std::string> terminalProject(const std::optional<std::string>& windowTitle);

}  // namespace orlune::EntityResolver
