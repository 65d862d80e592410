#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "ui/theme/icon_glyph.h"
#include "ui/theme/views/live_theme.h"

class QLabel;
class QPushButton;

namespace orlune {

class ClampedText;

// What a section or page shows while it has nothing: a headline (with an
// icon when given), an explanation that wraps and is never cut, and one
// action button when both its title and its action are given. Centred in
// the space it gets; texts are plain.
class EmptyStateView : public QWidget {
  Q_OBJECT

 public:
  struct Content {
    QString title;
    std::optional<QString> description;
    std::optional<IconGlyph> symbol;
    std::optional<QString> actionTitle;
    std::function<void()> action;
  };

  EmptyStateView(LiveTheme& theme, Content content, QWidget* parent = nullptr);

  QPushButton* actionButton() const { return button_; }
  bool showsSymbol() const { return content_.symbol.has_value(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LiveTheme& theme_;
  Content content_;
  void applyColours();

  QWidget* symbolSpace_ = nullptr;
  QLabel* description_ = nullptr;
  QPushButton* button_ = nullptr;
};

}  // namespace orlune
