#include "model/streams/unlink_constraint.h"

#include "base/integer_text.h"
#include "model/streams/pin.h"

namespace orlune {

namespace {

std::optional<std::int64_t> payloadInteger(const PinPayload& payload, std::string_view key) {
  const std::string* text = payloadValue(payload, key);
  return text ? parsePlatformInteger(*text) : std::nullopt;
}

}  // namespace

std::optional<UnlinkConstraint> UnlinkConstraint::fromPin(const Pin& pin) {
  if (pin.kind != PinKind::unlink || isQuarantinedPayload(pin.payload)) return std::nullopt;
  const std::string* anchor = payloadValue(pin.payload, "anchor");
  const std::string* thing = payloadValue(pin.payload, "thing");
  if (!anchor || !thing) return std::nullopt;
  return UnlinkConstraint{pin.id, *anchor, *thing, payloadInteger(pin.payload, "reopenedTs"),
                          payloadInteger(pin.payload, "reopenedBy")};
}

std::vector<UnlinkConstraint> UnlinkConstraint::fetchAll(Connection& db) {
  std::vector<UnlinkConstraint> out;
  for (const Pin& pin : Pin::fetchAll(db)) {
    if (auto constraint = fromPin(pin)) out.push_back(std::move(*constraint));
  }
  return out;
}

}  // namespace orlune
