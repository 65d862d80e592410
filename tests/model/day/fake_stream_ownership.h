#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/upkeep/derived_day_services.h"
#include "model/day/stream_ownership_reader.h"

namespace orlune::testing {

// Which stream owns which thing, optionally only over an interval.
struct FakeOwnership final : StreamOwnership {
  struct Claim {
    std::int64_t stream = 0;
    std::optional<std::int64_t> from;  // the claim admits spans inside [from, to]
    std::optional<std::int64_t> to;
  };
  std::map<std::int64_t, std::vector<Claim>> claims;

  FakeOwnership& own(std::int64_t thing, std::int64_t stream) {
    claims[thing].push_back({stream, std::nullopt, std::nullopt});
    return *this;
  }
  FakeOwnership& ownDuring(std::int64_t thing, std::int64_t stream, std::int64_t from, std::int64_t to) {
    claims[thing].push_back({stream, from, to});
    return *this;
  }
};

// Answers from a FakeOwnership; load hands out the one set here and counts.
class FakeStreamOwnershipReader final : public StreamOwnershipReader {
 public:
  std::shared_ptr<FakeOwnership> stored = std::make_shared<FakeOwnership>();
  mutable int loads = 0;

  std::shared_ptr<const StreamOwnership> load(Connection&) const override {
    ++loads;
    return stored;
  }
  std::optional<std::int64_t> owner(const StreamOwnership& ownership, std::int64_t thingID,
                                    std::int64_t start, std::int64_t end) const override {
    const auto& fake = static_cast<const FakeOwnership&>(ownership);
    const auto found = fake.claims.find(thingID);
    if (found == fake.claims.end()) return std::nullopt;
    for (const auto& claim : found->second) {
      if (claim.from && start < *claim.from) continue;
      if (claim.to && end > *claim.to) continue;
      return claim.stream;
    }
    return std::nullopt;
  }
  // Neighbours by start then id; a pair with an unowned side yields nothing.
  std::vector<StreamTransition> transitions(const std::vector<Block>& blocks,
                                            const StreamOwnership& ownership) const override {
    std::vector<Block> sorted = blocks;
    std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) {
      return a.start != b.start ? a.start < b.start : a.id < b.id;
    });
    std::vector<StreamTransition> out;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
      const Block& a = sorted[i - 1];
      const Block& b = sorted[i];
      if (!a.thingID || !b.thingID) continue;
      const auto ownerA = owner(ownership, *a.thingID, a.start, a.end);
      const auto ownerB = owner(ownership, *b.thingID, b.start, b.end);
      if (!ownerA || !ownerB) continue;
      if (*ownerA != *ownerB) {
        out.push_back({StreamTransition::Kind::streamSwitch, b.start});
      } else if (a.bundleID != b.bundleID) {
        out.push_back({StreamTransition::Kind::withinStreamMove, b.start});
      }
    }
    return out;
  }
};

// Records which days had their You-profile facts derived.
class RecordingDayFacts final : public YouProfileDayFactWriter {
 public:
  std::vector<std::string> days;
  void deriveAndSave(Connection&, const std::string& day, std::int64_t, const Calendar&,
                     const StreamOwnership*) override {
    days.push_back(day);
  }
};

}  // namespace orlune::testing
