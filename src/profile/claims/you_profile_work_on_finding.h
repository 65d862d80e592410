#pragma once

#include <cstdint>
#include <variant>

#include "things/work_type.h"

namespace orlune {

namespace you_profile_work_on {
// The cases of YouProfileWorkOnFinding.
struct Kind {
  WorkType kind = WorkType::unclassified;
  std::int64_t msPerWeek = 0;
  bool operator==(const Kind&) const = default;
};
struct Streams {
  double perWeek = 0;
  bool operator==(const Streams&) const = default;
};
}  // namespace you_profile_work_on

// What the user works on: one kind of work and its time a week, or the
// number of streams a week. Equal when case and values are equal.
struct YouProfileWorkOnFinding {
  using Kind = you_profile_work_on::Kind;
  using Streams = you_profile_work_on::Streams;
  std::variant<Kind, Streams> value;
  bool operator==(const YouProfileWorkOnFinding&) const = default;
};

}  // namespace orlune
