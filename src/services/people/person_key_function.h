#pragma once

#include "database/sql/sql_value.h"

namespace orlune {

class Connection;

// The SQL name of the matching-key function.
inline constexpr const char* kPersonKeyFunctionName = "orlune_person_key";

// orlune_person_key(x): for text, or a blob that is valid UTF-8, the matching
// key of the display name the identity gives (personDisplayNameAndEmail,
// then personMatchingKey); NULL for NULL, numbers and other blobs.
SqlValue personKeySqlValue(const SqlValue& argument);

// Registers orlune_person_key on one connection; every connection that runs
// the You-profile queries needs it.
void registerPersonKeyFunction(Connection& connection);

}  // namespace orlune
