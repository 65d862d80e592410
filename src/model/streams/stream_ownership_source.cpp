#include "model/streams/stream_ownership_source.h"

namespace orlune {

std::shared_ptr<const StreamOwnershipSnapshot> loadStreamOwnership(Connection& db,
                                                                   StreamOwnershipSource* source) {
  if (source != nullptr) return source->ownership(db);
  return std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(db));
}

}  // namespace orlune
