#include "settings/localized_text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orlune {
namespace {

// Sort keys order names exactly as comparing them does, case ignored and
// digit runs by value when asked.
TEST(LocalizedTextOrder, SortKeysOrderAsTheComparisonDoes) {
  const std::vector<std::string> names{"item 10", "Item 2", "ITEM 2", "alpha",   "Beta", "",
                                       "éclair",  "eclair", "Zulu 1", "zulu 01", "100",  "9"};
  for (const auto digits : {LocalizedCaseInsensitiveOrder::DigitRuns::asText,
                            LocalizedCaseInsensitiveOrder::DigitRuns::byValue}) {
    const LocalizedCaseInsensitiveOrder order(digits);
    for (const std::string& a : names) {
      for (const std::string& b : names) {
        const int compared = order.compare(a, b);
        const int byKeys = order.sortKey(a).compare(order.sortKey(b));
        EXPECT_EQ(compared < 0, byKeys < 0) << a << " / " << b;
        EXPECT_EQ(compared == 0, byKeys == 0) << a << " / " << b;
      }
    }
  }
  const LocalizedCaseInsensitiveOrder byValue(LocalizedCaseInsensitiveOrder::DigitRuns::byValue);
  EXPECT_LT(byValue.sortKey("Item 2"), byValue.sortKey("item 10"));
  EXPECT_EQ(byValue.sortKey("Item 2"), byValue.sortKey("ITEM 2"));
}

}  // namespace
}  // namespace orlune
