#include "database/records/thing.h"

#include "database/sql/row.h"

namespace orlune {

Thing Thing::decode(const Row& row) {
  return Thing{row.optionalInt64("id"), row.text("identity_key"), row.text("label"), row.text("kind")};
}

RecordColumns Thing::encode() const {
  RecordColumns c;
  c.add("id", id).add("identity_key", identityKey).add("label", label).add("kind", kind);
  return c;
}

}  // namespace orlune
