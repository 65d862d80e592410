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
// their blocks: a stretch of thousands of blocks opens at once.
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

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int layout(QPainter* painter, const QRect& exposed) const;
  int paintSection(QPainter* painter, const QRect& exposed, const HistoryDetailSection& section, int top,
                   int width) const;

  LiveTheme& theme_;
  ItemIconSource* icons_;
  ClockText clockText_;
  HistoryDayPresentation presentation_;
  HistoryDetailContent content_;
  mutable std::size_t derivedLogLines_ = 0;
};

}  // namespace orlune
