#include "calendar/calendar_capability.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

TEST(CalendarCapabilityTest, SourceTypesMapToTheirClasses) {
  const std::pair<StoreSourceType, CalendarSourceClass> table[] = {
      {StoreSourceType::local, CalendarSourceClass::local},
      {StoreSourceType::exchange, CalendarSourceClass::exchange},
      {StoreSourceType::calDAV, CalendarSourceClass::calDAV},
      {StoreSourceType::mobileMe, CalendarSourceClass::calDAV},
      {StoreSourceType::subscribed, CalendarSourceClass::subscribed},
      {StoreSourceType::birthdays, CalendarSourceClass::birthdays},
      {StoreSourceType::other, CalendarSourceClass::unknown},
  };
  for (const auto& [type, sourceClass] : table) EXPECT_EQ(sourceClassOf(type), sourceClass);
  EXPECT_EQ(rawValue(CalendarSourceClass::calDAV), "caldav");
  EXPECT_EQ(rawValue(CalendarSourceClass::unknown), "unknown");
}

TEST(CalendarCapabilityTest, TheBuiltInMatrixIsVersionThreeAndQualifiesNothing) {
  const auto& matrix = CalendarCapabilityMatrix::builtIn();
  EXPECT_EQ(matrix.version, 3);
  EXPECT_TRUE(matrix.entries.empty());
  EXPECT_EQ(&matrix, &CalendarCapabilityMatrix::builtIn());  // made once, shared
  for (auto sourceClass :
       {CalendarSourceClass::local, CalendarSourceClass::calDAV, CalendarSourceClass::exchange,
        CalendarSourceClass::subscribed, CalendarSourceClass::birthdays, CalendarSourceClass::unknown}) {
    EXPECT_EQ(matrix.qualification({12, 1, sourceClass}), CalendarWriteQualification::readOnly());
  }
}

TEST(CalendarCapabilityTest, AnEntryQualifiesOnlyItsOwnKeyAndOnlyInTheCurrentVersion) {
  const CalendarCapabilityMatrix matrix{3, {{12, 1, CalendarSourceClass::calDAV, CalendarMarkerField::url}}};
  const auto qualified = CalendarWriteQualification::qualifiedWith(CalendarMarkerField::url);
  EXPECT_EQ(matrix.qualification({12, 1, sourceClassOf(StoreSourceType::calDAV)}), qualified);
  EXPECT_EQ(matrix.qualification({12, 1, sourceClassOf(StoreSourceType::mobileMe)}), qualified);
  for (auto type : {StoreSourceType::local, StoreSourceType::exchange, StoreSourceType::subscribed,
                    StoreSourceType::birthdays, StoreSourceType::other}) {
    EXPECT_FALSE(matrix.qualification({12, 1, sourceClassOf(type)}).qualified);
  }
  EXPECT_FALSE(matrix.qualification({13, 1, CalendarSourceClass::calDAV}).qualified);
  EXPECT_FALSE(matrix.qualification({12, 2, CalendarSourceClass::calDAV}).qualified);
  const CalendarCapabilityMatrix older{2, matrix.entries};
  EXPECT_FALSE(older.qualification({12, 1, CalendarSourceClass::calDAV}).qualified);

  // Without a calendar the class is unknown: only an entry for it qualifies.
  const CalendarCapabilityMatrix unknownOnly{
      3, {{12, 1, CalendarSourceClass::unknown, CalendarMarkerField::url}}};
  EXPECT_TRUE(unknownOnly.qualification({12, 1, CalendarSourceClass::unknown}).qualified);
  EXPECT_FALSE(matrix.qualification({12, 1, CalendarSourceClass::unknown}).qualified);
}

TEST(CalendarCapabilityTest, TheWritableFolderMatrixQualifiesLocalAndCalDavAtItsVersion) {
  const auto matrix = CalendarCapabilityMatrix::withWritableVdirClasses(12);
  EXPECT_EQ(matrix.version, 3);
  EXPECT_TRUE(matrix.qualification({12, 1, CalendarSourceClass::local}).qualified);
  EXPECT_TRUE(matrix.qualification({12, 1, CalendarSourceClass::calDAV}).qualified);
  EXPECT_FALSE(matrix.qualification({12, 1, CalendarSourceClass::subscribed}).qualified);
  EXPECT_FALSE(matrix.qualification({12, 1, CalendarSourceClass::unknown}).qualified);
  EXPECT_FALSE(matrix.qualification({11, 1, CalendarSourceClass::local}).qualified);
}

}  // namespace
}  // namespace orlune
