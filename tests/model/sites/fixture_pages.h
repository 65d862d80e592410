#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {

// The text of one saved page under the fixtures folder.
inline std::string fixturePage(const std::string& name) {
  std::ifstream in(std::string(ORLUNE_SITES_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace orlune::testing
