#include "model/streams/designation.h"

namespace orlune {

std::string_view designationRawValue(Designation designation) {
  return designation == Designation::work ? "work" : "personal";
}

std::optional<Designation> designationFromRawValue(std::string_view raw) {
  if (raw == "work") return Designation::work;
  if (raw == "personal") return Designation::personal;
  return std::nullopt;
}

}  // namespace orlune
