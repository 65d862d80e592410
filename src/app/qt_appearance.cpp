#include "app/qt_appearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace orlune {
namespace {

QPalette darkPalette() {
  QPalette p;
  const QColor window(0x2b, 0x2b, 0x2e);
  const QColor base(0x1f, 0x1f, 0x22);
  const QColor text(0xe8, 0xe8, 0xea);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, QColor(0x3b, 0x6e, 0xd8));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x6f, 0x9b, 0xf0));
  p.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7a, 0x7a, 0x80));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7a, 0x7a, 0x80));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7a, 0x7a, 0x80));
  return p;
}

}  // namespace

QtAppearance::QtAppearance()
    : desktopStyle_(QApplication::style() ? QApplication::style()->name() : QString()) {}

void QtAppearance::apply(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::system:
      if (!desktopStyle_.isEmpty()) QApplication::setStyle(QStyleFactory::create(desktopStyle_));
      QApplication::setPalette(QApplication::style()->standardPalette());
      break;
    case AppearanceTheme::light:
      QApplication::setStyle(QStyleFactory::create("Fusion"));
      QApplication::setPalette(QApplication::style()->standardPalette());
      break;
    case AppearanceTheme::dark:
      QApplication::setStyle(QStyleFactory::create("Fusion"));
      QApplication::setPalette(darkPalette());
      break;
  }
}

}  // namespace orlune
