#include "ui/shell/views/history_startup_view.h"

#include <QVBoxLayout>

#include "ui/shell/history_startup_text.h"

namespace orlune {

HistoryStartupView::HistoryStartupView(const Localizer& localizer, QWidget* parent) : QWidget(parent) {
  const QString words = QString::fromStdString(localizer.text(kCatchingUpOnHistory));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(20);
  layout->addStretch(1);
  spinner_ = new IndeterminateSpinner(this);
  spinner_->setAccessibleName(words);
  layout->addWidget(spinner_, 0, Qt::AlignHCenter);
  text_ = new QLabel(this);
  text_->setTextFormat(Qt::PlainText);
  text_->setText(words);
  QFont font = text_->font();
  font.setPixelSize(17);
  font.setWeight(QFont::DemiBold);
  text_->setFont(font);
  text_->setForegroundRole(QPalette::WindowText);
  text_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(text_, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace orlune
