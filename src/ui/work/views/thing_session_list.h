#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <vector>

#include "ui/work/thing_detail_presentation.h"

namespace orlune {

class ItemIconSource;
class LiveTheme;

// The thing page's session table as one list: day headings and sessions,
// each row painted by one delegate. A row's display text is what a screen
// reader hears; every text is drawn plain.
class ThingSessionModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit ThingSessionModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  void setRows(std::vector<ThingSessionRow> rows);
  const ThingSessionRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<ThingSessionRow> rows_;
};

// Paints the rows in the table's columns: started 56, the title taking the
// rest, the application 160 and the time 72 or, when wider, the widest time
// the rows show, 8 apart. Each row's texts are laid out once per width and
// kept, so a scrolling frame only draws them.
class ThingSessionDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kStartedWidth = 56;
  static constexpr int kAppWidth = 160;
  static constexpr int kTimeWidth = 72;
  static constexpr int kColumnSpacing = 8;
  static constexpr int kIconSide = 16;

  ThingSessionDelegate(LiveTheme& theme, const ThingSessionModel& model, ItemIconSource* icons,
                       QObject* parent = nullptr);

  int dayHeight() const;
  int sessionHeight() const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Drops the kept texts and measures the time column again (new rows or
  // a new theme).
  void forgetTexts();
  // The time column's width: every row's time fits it whole.
  int timeWidth() const { return timeWidth_; }

 private:
  // One row's texts, laid out for one width.
  struct RowTexts {
    int width = -1;
    QStaticText started;
    QStaticText title;
    QStaticText app;
    QStaticText time;
  };
  const RowTexts& textsFor(int row, int width) const;

  LiveTheme& theme_;
  int timeWidth_ = kTimeWidth;
  mutable std::vector<RowTexts> texts_;
  const ThingSessionModel& model_;
  ItemIconSource* icons_;
};

// The list itself: never scrolls on its own (the page does), as tall as its
// rows, painting only the rows in view.
class ThingSessionList : public QListView {
  Q_OBJECT

 public:
  ThingSessionList(LiveTheme& theme, ItemIconSource* icons, QWidget* parent = nullptr);

  void setRows(std::vector<ThingSessionRow> rows);
  ThingSessionModel& sessions() { return model_; }
  // The height of every row together.
  int contentHeight() const { return contentHeight_; }
  // The width of the time column, for the headings above it.
  int timeWidth() const { return delegate_.timeWidth(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  ThingSessionModel model_;
  ThingSessionDelegate delegate_;
  int contentHeight_ = 0;
};

}  // namespace orlune
