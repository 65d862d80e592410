#pragma once

#include <string>

namespace orlune {

// Since and through which days the evidence behind a claim runs, and how many
// weeks it covers.
struct YouProfileClaimTenure {
  std::string since;    // day key
  std::string through;  // day key
  int weeksHeld = 0;
  bool operator==(const YouProfileClaimTenure&) const = default;
};

}  // namespace orlune
