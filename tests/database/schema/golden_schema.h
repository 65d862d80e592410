#pragma once

#include <string_view>

namespace orlune::testing {

// The expected schema of a fully migrated database, one fact per line, in the
// form described in schema_dump.h. Starts with an empty line.
std::string_view goldenSchema();

}  // namespace orlune::testing
