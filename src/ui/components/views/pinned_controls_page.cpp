#include "ui/components/views/pinned_controls_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/pinned_controls_layout.h"

namespace orlune {

namespace {

using PinnedPageLayout = PinnedControlsLayout;

}  // namespace

PinnedControlsPage::PinnedControlsPage(bool scrolls, QWidget* controls, QWidget* content, QWidget* parent)
    : QWidget(parent), row_(new QWidget(this)) {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  auto* rowLayout = new QVBoxLayout(row_);
  rowLayout->setContentsMargins(
      static_cast<int>(PinnedPageLayout::kSideMargin), static_cast<int>(PinnedPageLayout::kControlsTop),
      static_cast<int>(PinnedPageLayout::kSideMargin), static_cast<int>(PinnedPageLayout::kControlsBottom));
  rowLayout->setSpacing(0);
  // The stretch above holds shorter controls on the row's bottom edge.
  rowLayout->addStretch(1);
  rowLayout->addWidget(controls, 0, Qt::AlignLeft | Qt::AlignBottom);
  row_->setMinimumHeight(static_cast<int>(PinnedPageLayout::rowHeight(0)));
  row_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  page->addWidget(row_);

  auto* padded = new QWidget;
  auto* paddedLayout = new QVBoxLayout(padded);
  paddedLayout->setContentsMargins(static_cast<int>(PinnedPageLayout::kSideMargin), 0,
                                   static_cast<int>(PinnedPageLayout::kSideMargin),
                                   static_cast<int>(PinnedPageLayout::kContentBottom));
  paddedLayout->setSpacing(0);
  // Content that cannot grow to the width keeps to the leading edge.
  paddedLayout->addWidget(content);
  paddedLayout->addStretch(1);
  if (scrolls) {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own: the keyboard goes to the controls it holds.
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->viewport()->setAutoFillBackground(false);
    padded->setAutoFillBackground(false);
    scrollArea_->setWidget(padded);
    page->addWidget(scrollArea_, 1);
  } else {
    padded->setParent(this);
    page->addWidget(padded, 1);
  }
}

}  // namespace orlune
