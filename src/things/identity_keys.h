#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "things/thing_kind.h"

namespace orlune::EntityResolver {

// Identity keys are a prefix, a colon and a value: "pr:github.com/acme/web/12",
// "doc:com.apple.TextEdit:notes" (values may hold colons themselves).
struct IdentityKeyForm {
  std::string_view prefix;  // with its colon, e.g. "linear-project:"
  ThingKind kind;
};

// The nineteen key forms and the kind of thing each stands for.
std::span<const IdentityKeyForm> identityKeyForms();

// The prefix + value of a key, the value taken as written.
std::string identityKey(std::string_view prefix, std::string_view value);

struct IdentityKeyParts {
  std::string_view prefix;  // with its colon
  std::string_view value;
  ThingKind kind = ThingKind::document;
  bool operator==(const IdentityKeyParts&) const = default;
};

// Splits a key at its first ":" and recognises the prefix; none for a key
// without a known prefix. The views point into `key`.
std::optional<IdentityKeyParts> splitIdentityKey(std::string_view key);

}  // namespace orlune::EntityResolver
