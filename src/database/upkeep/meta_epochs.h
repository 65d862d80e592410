#pragma once

#include <cstdint>
#include <string_view>

#include "base/coded_error.h"

namespace orlune {

class Connection;

// The error of the You-profile `meta` epoch counters.
enum class YouProfileMetaError { epochOverflow };
using YouProfileMetaFailure = CodedError<YouProfileMetaError>;

// A `meta` counter read as a decimal signed 64-bit integer: 0 when the row is
// absent or its text is not a decimal number.
std::int64_t readMetaCounter(Connection& connection, std::string_view key);

// Stores the counter raised by one. Throws YouProfileMetaFailure
// (epochOverflow), writing nothing, when it already holds the largest value.
void raiseMetaCounter(Connection& connection, std::string_view key);

}  // namespace orlune
