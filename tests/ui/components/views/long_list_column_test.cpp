#include "ui/components/views/long_list_column.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <vector>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

// The same rows in a column and in a bare widget, whose element is Qt's
// own: the column must answer as Qt does, only without the walk.
struct Twins {
  explicit Twins(int rows) {
    for (QWidget* parent : {static_cast<QWidget*>(&column), &bare}) {
      auto* layout = new QVBoxLayout(parent);
      for (int i = 0; i < rows; ++i) layout->addWidget(makeRow(i, parent));
    }
  }
  static QWidget* makeRow(int i, QWidget* parent) {
    const QString name = QStringLiteral("Row %1").arg(i + 1);
    QWidget* row = nullptr;
    if (i % 5 == 3) {
      row = new QPushButton(name, parent);
    } else if (i % 5 == 4) {
      row = new QLabel(name, parent);
    } else {
      row = new QWidget(parent);
      row->setAccessibleName(name);
    }
    return row;
  }
  void both(const std::function<void(QWidget&)>& change) {
    change(column);
    change(bare);
  }
  static QWidget* rowNamed(QWidget& parent, const QString& name) {
    for (auto* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->accessibleName() == name || child->property("text").toString() == name) return child;
    }
    return nullptr;
  }

  QApplication& app = testing::qtTestApplication();
  LongListColumn column;
  QWidget bare;
};

// What a screen reader reads of every child, in order: role, name, state
// and the index the child says it has.
std::vector<QString> readChildren(QWidget& parent) {
  std::vector<QString> read;
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&parent);
  for (int i = 0; i < list->childCount(); ++i) {
    QAccessibleInterface* child = list->child(i);
    if (child == nullptr) {
      read.push_back(QStringLiteral("missing"));
      continue;
    }
    read.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(child->role())
                       .arg(child->text(QAccessible::Name))
                       .arg(child->state().invisible)
                       .arg(child->parent()->indexOfChild(child))
                       .arg(child->relations(QAccessible::Label).size()));
  }
  return read;
}

TEST(LongListColumnTest, EveryChildStandsAtItsIndexAsQtPlacesIt) {
  for (const int rows : {1, 10, 374}) {
    Twins twins(rows);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&twins.column);
    ASSERT_EQ(list->childCount(), rows);
    for (int i = 0; i < rows; ++i) {
      QAccessibleInterface* child = list->child(i);
      ASSERT_NE(child, nullptr) << i;
      EXPECT_EQ(list->indexOfChild(child), i);
      EXPECT_EQ(child->parent(), list);
    }
    EXPECT_EQ(readChildren(twins.column), readChildren(twins.bare)) << rows << " rows";
    EXPECT_EQ(list->child(rows), nullptr);
    EXPECT_EQ(list->child(-1), nullptr);
    QWidget stranger;
    EXPECT_EQ(list->indexOfChild(QAccessible::queryAccessibleInterface(&stranger)), -1);
  }
}

// The kept index follows every change to the children: a row removed, one
// added, one raised to the end, one lowered to the start, one made a
// window (no longer a child for screen readers), a menu (never one).
TEST(LongListColumnTest, TheIndexFollowsRowsAddedRemovedAndRestacked) {
  Twins twins(40);
  readChildren(twins.column);  // the index is made before the changes
  // The rows moved away belong to no window; the test deletes them.
  std::vector<std::unique_ptr<QWidget>> movedAway;
  const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> changes = {
      {"removed", [](QWidget& p) { delete Twins::rowNamed(p, QStringLiteral("Row 7")); }},
      {"added", [](QWidget& p) { p.layout()->addWidget(Twins::makeRow(40, &p)); }},
      {"raised", [](QWidget& p) { Twins::rowNamed(p, QStringLiteral("Row 2"))->raise(); }},
      {"lowered", [](QWidget& p) { Twins::rowNamed(p, QStringLiteral("Row 30"))->lower(); }},
      {"made a window",
       [](QWidget& p) { Twins::rowNamed(p, QStringLiteral("Row 12"))->setWindowFlags(Qt::Window); }},
      {"menu added", [](QWidget& p) { new QMenu(&p); }},
      {"moved away",
       [&movedAway](QWidget& p) {
         QWidget* row = Twins::rowNamed(p, QStringLiteral("Row 20"));
         row->setParent(nullptr);
         movedAway.emplace_back(row);
       }},
  };
  for (const auto& [name, change] : changes) {
    twins.both(change);
    EXPECT_EQ(readChildren(twins.column), readChildren(twins.bare)) << name;
  }
}

}  // namespace
}  // namespace orlune
