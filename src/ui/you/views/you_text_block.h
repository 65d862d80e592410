#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/you/you_marked_line.h"

namespace orlune {

// One wrapping paragraph of the You page: verbatim text with the inline
// entry-point icons of its marked tools, never cut off. Screen readers get
// one element named by its spoken text (a heading when marked so); the
// icons, a leading bullet or bar are drawn only.
class YouTextBlock : public QWidget {
  Q_OBJECT

 public:
  enum class Lead { none, bullet, bar };

  YouTextBlock(LiveTheme& theme, TypographyVariant variant, TextRole role, QWidget* parent = nullptr);

  // Plain text, spoken as shown unless a spoken text is set.
  void setText(const QString& text);
  void setRuns(std::vector<YouMarkedRun> runs);
  void setSpokenText(const QString& spoken);
  void setHeading(bool heading) { heading_ = heading; }
  bool isHeading() const { return heading_; }
  // Left out for screen readers (a label that another element speaks).
  void setDecorative(bool decorative) { decorative_ = decorative; }
  bool isDecorative() const { return decorative_; }
  void setLead(Lead lead);

  QString plainText() const;
  QString spokenText() const;
  // The width of the text on one line, lead included.
  double naturalWidth() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Item {
    QString text;  // empty for an icon
    bool icon = false;
    IconGlyph glyph = IconGlyph::globe;
    bool space = false;  // whitespace a line may break after and drop at its end
    double width = 0;
  };
  struct Placed {
    const Item* item;
    double x;
    int line;
  };
  void rebuildItems() const;
  std::vector<Placed> place(double width, int* lines) const;
  double leadWidth() const;

  LiveTheme& theme_;
  TypographyVariant variant_;
  TextRole role_;
  std::vector<YouMarkedRun> runs_;
  QString spoken_;
  bool heading_ = false;
  bool decorative_ = false;
  Lead lead_ = Lead::none;
  mutable std::vector<Item> items_;
  mutable bool itemsValid_ = false;
  mutable double measuredFor_ = 0;
};

// Gives the You page's painted widgets their roles and names for screen
// readers. Idempotent.
void installYouAccessibility();

}  // namespace orlune
