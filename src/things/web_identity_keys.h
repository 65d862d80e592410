#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune::EntityResolver {

// The host of an address, lower-cased without one leading "www."; empty
// when the address does not parse or has no host.
std::string hostOf(std::string_view address);

// The decoded path of an address; empty when it does not parse.
std::string pathOf(std::string_view address);

// hostOf and pathOf of one address, parsed once.
struct AddressParts {
  std::string host;
  std::string path;
  bool operator==(const AddressParts&) const = default;
};
AddressParts addressParts(std::string_view address);

// "owner/name" from the first two non-empty path pieces.
std::optional<std::string> repoSlug(std::string_view path);

// The repository anchor of "owner/name" (zero or one).
std::vector<std::string> repoAnchors(std::string_view repository);

// The query parameter that carries a page's identity on the video hosts:
// host → (normalised path → parameter name).
std::optional<std::string_view> identityQueryParameter(std::string_view host,
                                                       std::string_view normalizedPath);

// "?v=<id>" for a video page with a well-formed id, else empty.
std::string identityQuerySuffix(std::string_view host, std::string_view normalizedPath,
                                std::string_view address);

// The site a site-level identity key stands for: the rest of a "site:" key,
// or the web-mail host for its inbox page ("page:" host "/mail", optionally
// "/u/" and digits).
std::optional<std::string> canonicalIdentityKey(std::string_view identityKey);

}  // namespace orlune::EntityResolver
