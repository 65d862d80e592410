#pragma once

#include <memory>

#include "model/streams/stream_ownership.h"

namespace orlune {

class Connection;

// Where a pass takes the stored stream ownership from. Whatever the source,
// the value is the one StreamOwnershipSnapshot::load reads on the caller's
// connection now; a source may hand the same immutable snapshot to every
// reader of the file while the ownership is unchanged, instead of each
// reader loading a copy of its own.
class StreamOwnershipSource {
 public:
  virtual ~StreamOwnershipSource() = default;
  // Throws the database error.
  virtual std::shared_ptr<const StreamOwnershipSnapshot> ownership(Connection& db) = 0;
};

// The ownership from `source`, or loaded anew without one. Throws the
// database error.
std::shared_ptr<const StreamOwnershipSnapshot> loadStreamOwnership(Connection& db,
                                                                   StreamOwnershipSource* source);

}  // namespace orlune
