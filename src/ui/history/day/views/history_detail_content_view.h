#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/history/chronology/history_detail_overlay_content.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

class ItemIconSource;
class LiveTheme;

// The scrolling content of the detail card, painted: the day's activities,
// streams and contributors, or a stretch's contributors and activity log.
// Log lines have one height, so only the lines in view are ever derived from
// their blocks: a stretch of thousands of blocks opens at once. For screen
// readers and the keyboard the content is a list of its rows (each
// section's heading, then its rows): Up and Down, Home and End, Page Up and
// Page Down move the current row, which is outlined, scrolled into view and
// read; a row's words are made when first asked for.
class HistoryDetailContentView final : public QWidget {
  Q_OBJECT

 public:
  using ClockText = std::function<std::string(std::int64_t ms)>;

  HistoryDetailContentView(LiveTheme& theme, ItemIconSource* icons, ClockText clockText,
                           QWidget* parent = nullptr);

  void setContent(const HistoryDayPresentation& presentation, const HistoryDayDetailIdentity& detail,
                  const std::string& today);
  const HistoryDetailContent& content() const { return content_; }
  // How many log lines were derived by the last paint.
  std::size_t derivedLogLines() const { return derivedLogLines_; }

  // The rows a screen reader moves through.
  int rowCount() const { return static_cast<int>(rows_.size()); }
  QString rowText(int row) const;
  QRect rowRect(int row) const;
  int currentRow() const { return current_; }
  void setCurrentRow(int row);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Where a row stands and what it shows: a section's heading, a
  // contributor group's title, or the index-th entry of its section (of the
  // group, for contributors).
  struct Row {
    enum class Kind { heading, groupTitle, entry };
    Kind kind = Kind::heading;
    int section = 0;
    int group = 0;
    int index = 0;
    int top = 0;
    int height = 0;
  };
  void recordRows();
  void announceCurrentRow();
  int layout(QPainter* painter, const QRect& exposed) const;
  int paintSection(QPainter* painter, const QRect& exposed, const HistoryDetailSection& section, int top,
                   int width) const;

  LiveTheme& theme_;
  ItemIconSource* icons_;
  ClockText clockText_;
  HistoryDayPresentation presentation_;
  HistoryDetailContent content_;
  mutable std::size_t derivedLogLines_ = 0;
  mutable std::vector<Row>* recording_ = nullptr;  // rows noted by a layout pass
  std::vector<Row> rows_;
  mutable std::vector<QString> rowTexts_;  // made on first asking
  int current_ = 0;
};

}  // namespace orlune
