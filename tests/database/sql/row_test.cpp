#include "database/sql/row.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

enum class Shade { light, dark };

std::optional<Shade> parseShade(std::string_view raw) {
  if (raw == "light") return Shade::light;
  if (raw == "dark") return Shade::dark;
  return std::nullopt;
}

class RowTest : public ::testing::Test {
 protected:
  void SetUp() override { c_ = Connection::open(dir_ / "rows.db", {}); }

  // Runs fn on the single row of sql.
  void onRow(const std::string& sql, const std::function<void(const Row&)>& fn) {
    int rows = 0;
    c_->forEach(sql, {}, [&](const Row& row) {
      ++rows;
      fn(row);
    });
    ASSERT_EQ(rows, 1) << sql;
  }

  testing::TempDir dir_;
  std::unique_ptr<Connection> c_;
};

TEST_F(RowTest, RequiredAndOptionalGettersFollowTheDecodingRules) {
  const char* sql =
      "SELECT 7 AS i, 2.5 AS r, 'text' AS t, x'0102' AS b, 1 AS yes, 0 AS no, NULL AS n, 2 AS two, "
      "'12' AS numeric_text, 'light' AS shade, 'purple' AS bad_shade, 'ignored' AS extra";
  onRow(sql, [](const Row& row) {
    // Values of the asked kind.
    EXPECT_EQ(row.int64("i"), 7);
    EXPECT_EQ(row.real("r"), 2.5);
    EXPECT_EQ(row.real("i"), 7.0);  // integers widen
    EXPECT_EQ(row.text("t"), "text");
    EXPECT_EQ(row.blob("b"), (Blob{{1, 2}}));
    EXPECT_TRUE(row.boolean("yes"));
    EXPECT_FALSE(row.boolean("no"));
    EXPECT_EQ(row.enumeration<Shade>("shade", parseShade), Shade::light);
    EXPECT_EQ(row.optionalEnumeration<Shade>("shade", parseShade), Shade::light);
    EXPECT_EQ(row.optionalEnumeration<Shade>("n", parseShade), std::nullopt);

    // NULL and missing: required throws, optional is absent.
    for (const char* column : {"n", "missing"}) {
      EXPECT_THROW(row.int64(column), DecodingError) << column;
      EXPECT_THROW(row.real(column), DecodingError) << column;
      EXPECT_THROW(row.text(column), DecodingError) << column;
      EXPECT_THROW(row.blob(column), DecodingError) << column;
      EXPECT_THROW(row.boolean(column), DecodingError) << column;
      EXPECT_THROW(row.enumeration<Shade>(column, parseShade), DecodingError) << column;
      EXPECT_EQ(row.optionalInt64(column), std::nullopt) << column;
      EXPECT_EQ(row.optionalReal(column), std::nullopt) << column;
      EXPECT_EQ(row.optionalText(column), std::nullopt) << column;
      EXPECT_EQ(row.optionalBlob(column), std::nullopt) << column;
      EXPECT_EQ(row.optionalBoolean(column), std::nullopt) << column;
      EXPECT_TRUE(row.isNull(column)) << column;
    }
    EXPECT_TRUE(row.hasColumn("n"));
    EXPECT_FALSE(row.hasColumn("missing"));
    EXPECT_THROW(row.value("missing"), DecodingError);
    EXPECT_EQ(row.value("n"), SqlValue{nullptr});

    // Wrong storage class: an error for required and optional alike.
    EXPECT_THROW(row.int64("numeric_text"), DecodingError);
    EXPECT_THROW(row.optionalInt64("t"), DecodingError);
    EXPECT_THROW(row.int64("r"), DecodingError);
    EXPECT_THROW(row.text("i"), DecodingError);
    EXPECT_THROW(row.real("t"), DecodingError);
    EXPECT_THROW(row.blob("t"), DecodingError);
    EXPECT_THROW(row.boolean("two"), DecodingError);
    EXPECT_THROW(row.optionalBoolean("t"), DecodingError);

    // Unknown stored enumeration text; the message does not repeat the value.
    try {
      row.enumeration<Shade>("bad_shade", parseShade);
      FAIL() << "expected DecodingError";
    } catch (const DecodingError& e) {
      EXPECT_EQ(e.column(), "bad_shade");
      EXPECT_EQ(std::string(e.what()).find("purple"), std::string::npos);
    }
    EXPECT_THROW(row.optionalEnumeration<Shade>("bad_shade", parseShade), DecodingError);
  });
}

TEST_F(RowTest, PositionalAccessAndColumnNames) {
  onRow("SELECT 1 AS a, 'x' AS b", [](const Row& row) {
    EXPECT_EQ(row.columnCount(), 2);
    EXPECT_EQ(row.columnName(1), "b");
    EXPECT_EQ(row.value(0), SqlValue{std::int64_t{1}});
    EXPECT_THROW(row.value(2), DecodingError);
    EXPECT_THROW(row.columnName(-1), DecodingError);
  });
}

// The message a read throws, or "" when it throws none.
std::string decodingFailure(const std::function<void()>& read) {
  try {
    read();
  } catch (const DecodingError& error) {
    return error.what();
  }
  return "";
}

TEST_F(RowTest, PositionalOptionalGettersReadAsTheNamedOnes) {
  onRow("SELECT 7 AS n, 'x' AS t, NULL AS z, 'seven' AS s, 2.5 AS r", [](const Row& row) {
    EXPECT_EQ(row.optionalInt64(0), 7);
    EXPECT_EQ(row.optionalText(1), "x");
    EXPECT_EQ(row.optionalInt64(2), std::nullopt);
    EXPECT_EQ(row.optionalText(2), std::nullopt);
    EXPECT_EQ(row.optionalInt64(9), std::nullopt);  // no such column, as for a missing name
    // A value of another storage class fails with the named getter's error.
    const std::string integerFailure = decodingFailure([&] { row.optionalInt64(3); });
    EXPECT_FALSE(integerFailure.empty());
    EXPECT_EQ(integerFailure, decodingFailure([&] { row.optionalInt64("s"); }));
    const std::string textFailure = decodingFailure([&] { row.optionalText(4); });
    EXPECT_FALSE(textFailure.empty());
    EXPECT_EQ(textFailure, decodingFailure([&] { row.optionalText("r"); }));
  });
}

TEST_F(RowTest, BlobViewsReadOnlyBlobs) {
  onRow("SELECT x'0102ff' AS b, x'' AS e, NULL AS z, 'text' AS t", [](const Row& row) {
    bool wrongType = false;
    const auto bytes = row.blobViewIfBlob(0, wrongType);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
              (std::vector<std::uint8_t>{1, 2, 255}));
    const auto empty = row.blobViewIfBlob(1, wrongType);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(row.blobViewIfBlob(2, wrongType));
    EXPECT_FALSE(row.blobViewIfBlob(7, wrongType));
    EXPECT_FALSE(wrongType);
    EXPECT_FALSE(row.blobViewIfBlob(3, wrongType));
    EXPECT_TRUE(wrongType);
  });
}

TEST_F(RowTest, ScanAccessorsTakeOnlyTheirOwnStorageClassAndFlagEveryOther) {
  struct Case {
    int column;
    std::optional<std::int64_t> integer;
    std::optional<std::string> text;
    bool wrongForInteger;
    bool wrongForText;
  };
  const std::vector<Case> cases = {
      {0, -7, std::nullopt, false, true},                      // an integer
      {1, std::nullopt, "seven", true, false},                 // a text
      {2, std::nullopt, "", true, false},                      // an empty text
      {3, std::nullopt, std::string("a\0b", 3), true, false},  // a text holding a zero byte
      {4, std::nullopt, std::nullopt, true, true},             // a real
      {5, std::nullopt, std::nullopt, true, true},             // a blob
      {6, std::nullopt, std::nullopt, false, false},           // NULL
      {7, std::nullopt, std::nullopt, false, false},           // past the last column
      {-1, std::nullopt, std::nullopt, false, false},
  };
  onRow("SELECT -7, 'seven', '', CAST(x'610062' AS TEXT), 2.5, x'01', NULL", [&](const Row& row) {
    for (const auto& c : cases) {
      bool wrongInteger = false;
      bool wrongText = false;
      EXPECT_EQ(row.int64IfInteger(c.column, wrongInteger), c.integer) << c.column;
      const auto text = row.textViewIfText(c.column, wrongText);
      EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, c.text) << c.column;
      EXPECT_EQ(wrongInteger, c.wrongForInteger) << c.column;
      EXPECT_EQ(wrongText, c.wrongForText) << c.column;
    }
  });
}

TEST_F(RowTest, TableColumnsDecodeByNameWhateverTheirOrder) {
  c_->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, label TEXT NOT NULL, score REAL, flag INTEGER)");
  c_->run("INSERT INTO t (label, score, flag) VALUES (?, ?, ?)", sqlArguments("a", 3, true));
  onRow("SELECT flag, score, label, id FROM t", [](const Row& row) {
    EXPECT_EQ(row.int64("id"), 1);
    EXPECT_EQ(row.text("label"), "a");
    EXPECT_EQ(row.real("score"), 3.0);  // REAL affinity stores 3.0
    EXPECT_TRUE(row.boolean("flag"));
  });
}

// Names are resolved once per prepared statement, not per row or per run,
// and again after SQLite recompiled the statement for a schema change.
TEST_F(RowTest, ColumnNamesAreResolvedOncePerPreparedStatement) {
  c_->execute("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (1, 'x'), (2, 'y'), (3, 'z')");
  const auto before = c_->columnNameResolutions();
  std::int64_t sum = 0;
  for (int run = 0; run < 3; ++run) {
    c_->forEach("SELECT * FROM t", {}, [&](const Row& row) {
      sum += row.int64("a");
      EXPECT_FALSE(row.text("b").empty());
      EXPECT_FALSE(row.hasColumn("c"));
    });
  }
  EXPECT_EQ(sum, 18);
  EXPECT_EQ(c_->columnNameResolutions() - before, 1u);

  c_->execute("ALTER TABLE t ADD COLUMN c INTEGER NOT NULL DEFAULT 9");
  c_->forEach("SELECT * FROM t", {}, [&](const Row& row) { EXPECT_EQ(row.int64("c"), 9); });
  EXPECT_EQ(c_->columnNameResolutions() - before, 2u);
}

// With two columns of one name the first answers, in any reading order.
TEST_F(RowTest, TheFirstOfTwoColumnsWithOneNameAnswers) {
  onRow("SELECT 1 AS a, 2 AS a, 3 AS b", [](const Row& row) {
    EXPECT_EQ(row.int64("a"), 1);
    EXPECT_EQ(row.int64("a"), 1);
    EXPECT_EQ(row.int64("b"), 3);
    EXPECT_EQ(row.int64("a"), 1);
  });
}

}  // namespace
}  // namespace orlune
