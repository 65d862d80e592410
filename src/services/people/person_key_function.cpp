#include "services/people/person_key_function.h"

#include <string>
#include <string_view>

#include "base/unicode_text.h"
#include "database/sql/connection.h"
#include "services/people/person_names.h"

namespace orlune {

namespace {

std::string keyOfIdentity(std::string_view identity) {
  return personMatchingKey(personDisplayNameAndEmail(identity).displayName);
}

}  // namespace

SqlValue personKeySqlValue(const SqlValue& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) return keyOfIdentity(*text);
  if (const auto* blob = std::get_if<Blob>(&argument)) {
    const std::string_view bytes(reinterpret_cast<const char*>(blob->bytes.data()), blob->bytes.size());
    if (!isValidUtf8(bytes)) return nullptr;
    return keyOfIdentity(bytes);
  }
  return nullptr;
}

void registerPersonKeyFunction(Connection& connection) {
  connection.registerFunction(kPersonKeyFunctionName, 1, [](std::span<const SqlValue> arguments) {
    return personKeySqlValue(arguments[0]);
  });
}

}  // namespace orlune
