#include "ui/components/views/section_header.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/views/clamped_text.h"
#include "ui/theme/typography.h"

namespace orlune {

SectionHeader::SectionHeader(LiveTheme& theme, const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent),
      title_(new ClampedText(theme, typography::headline, TextRole::primary, 2, this)),
      trailing_(trailing) {
  installClampedTextAccessibility();
  title_->setHeading(true);
  title_->setText(title);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(title_, 1, Qt::AlignTop);
  // The spacer keeps the title at the leading edge, with or without
  // controls after it.
  row->addSpacing(kSpacing);
  if (trailing_ == nullptr) return;
  // The controls are centred on their text: centring them on the title's
  // first line puts their text on its baseline.
  const int titleLine = title_->minimumSizeHint().height();
  const int offset = std::max(0, (titleLine - trailing_->sizeHint().height()) / 2);
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, offset, 0, 0);
  column->setSpacing(0);
  column->addWidget(trailing_, 0, Qt::AlignRight);
  column->addStretch(1);
  row->addLayout(column);
}

}  // namespace orlune
