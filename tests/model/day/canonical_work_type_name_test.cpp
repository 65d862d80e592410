#include "model/day/canonical_work_type_name.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(CanonicalWorkTypeName, MapsSynonymsTrimsAndCapitalises) {
  const struct {
    const char* label;
    const char* expected;
  } cases[] = {
      {"read", "Reading"},
      {"Reading", "Reading"},
      {"  Research \n", "Reading"},
      {"REFERENCE", "Reading"},
      {"write", "Writing"},
      {"Writing", "Writing"},
      {"design", "Designing"},
      {"Designing", "Designing"},
      {"code", "Coding"},
      {"Coding", "Coding"},
      {"building", "Coding"},
      {"Development", "Coding"},
      {"Meeting", "Meetings"},
      {"meetings", "Meetings"},
      {"VIDEO MEETING", "Video meeting"},
      {"planning", "Planning"},
      {"chat", "Chatting"},
      {"Messaging", "Chatting"},
      {"communication", "Chatting"},
      {"Chatting", "Chatting"},
      {"Code review", "Code review"},
      {"CODE REVIEW", "Code review"},
      {"deep work", "Deep work"},
      {"", "Other"},
      {" \t\n", "Other"},
      {"\u00a0Watching\u2003", "Watching"},
      {"éCOLE", "École"},
      {"unclassified", "Unclassified"},
  };
  for (const auto& c : cases) EXPECT_EQ(canonicalWorkTypeName(c.label), c.expected) << "label: " << c.label;
}

}  // namespace
}  // namespace orlune
