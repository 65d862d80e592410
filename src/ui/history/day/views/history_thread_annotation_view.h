#pragma once

#include <QString>
#include <QWidget>

namespace orlune {

class LiveTheme;

// One note of the chronology: muted lines beside the thread after 103
// silent pixels, in a row at least 56 pixels high that grows as the text
// wraps. Spoken by its own label, which may differ from the lines shown.
class HistoryThreadAnnotationView : public QWidget {
  Q_OBJECT

 public:
  HistoryThreadAnnotationView(LiveTheme& theme, QWidget* parent = nullptr);

  void setNote(const QString& text, const QString& spokenLabel);
  const QString& text() const { return text_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF textBounds(int width) const;

  LiveTheme& theme_;
  QString text_;
};

}  // namespace orlune
