#include "ui/work/views/stream_merge_history_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/section_header.h"
#include "ui/components/views/theme_button.h"
#include "ui/theme/typography.h"
#include "ui/work/stream_detail_texts.h"
#include "ui/work/views/stream_page_qt_text.h"

namespace orlune {

namespace {

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

StreamMergeHistoryView::StreamMergeHistoryView(LiveTheme& theme, const Localizer& localizer,
                                               std::function<void(const StreamMergeHistoryEntry&)> undo,
                                               QWidget* parent)
    : QWidget(parent), theme_(theme), localizer_(localizer), undo_(std::move(undo)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(new SectionHeader(theme, streamQt(localizer.text(kStreamMergeHistory)), nullptr, this));
  entries_ = new QVBoxLayout();
  entries_->setSpacing(0);
  column->addLayout(entries_);
  hide();
}

QStringList StreamMergeHistoryView::lineTexts() const {
  QStringList out;
  for (QLabel* label : findChildren<QLabel*>(QStringLiteral("mergeLine"))) out << label->text();
  return out;
}

void StreamMergeHistoryView::setData(const std::vector<StreamMergeHistoryEntry>& history,
                                     const std::map<std::string, StreamSummary>& everyStream,
                                     const StreamMergeHistoryNotes& notes, bool editingEnabled,
                                     bool undoEnabled) {
  while (QLayoutItem* item = entries_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // An Undo of it may be the sender of what rebuilds the list.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  undoButtons_.clear();
  setVisible(!history.empty());
  const bool increased = theme_.appearance().increasedContrast;
  const QFont caption = theme_.font(typography::caption).font;
  const QColor secondary = theme_.color(textRoleColor(TextRole::secondary, increased));
  const QColor tertiary = theme_.color(textRoleColor(TextRole::tertiary, increased));
  const Calendar calendar = Calendar::current();
  for (const StreamMergeHistoryEntry& entry : history) {
    auto* block = new QWidget(this);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const std::string name = mergeHistoryCounterpartName(entry, everyStream);
    QLabel* line =
        plainLabel(streamQt(localizer_.format(kStreamMergedWith, {name})), caption, secondary, block);
    line->setObjectName(QStringLiteral("mergeLine"));
    texts->addWidget(line);
    texts->addWidget(plainLabel(streamQt(dayLabelWithYear(dayKey(entry.createdTs, calendar))),
                                theme_.font(typography::label).font, tertiary, block));
    row->addLayout(texts, 1);
    switch (notes.trailing(entry, editingEnabled)) {
      case MergeHistoryTrailing::undone:
        row->addWidget(plainLabel(streamQt(localizer_.text(kStreamMergeUndone)), caption, tertiary, block));
        break;
      case MergeHistoryTrailing::nothing:
        break;
      case MergeHistoryTrailing::nothingToUndo:
        row->addWidget(plainLabel(streamQt(localizer_.text(kStreamNothingToUndo)), caption, tertiary, block));
        break;
      case MergeHistoryTrailing::undoButton: {
        auto* button =
            new ThemeButton(theme_, streamQt(localizer_.text(kStreamUndo)), ThemeButton::Style::plain, block);
        button->setButtonSize(ThemeButton::Size::small);
        button->setAccessibleName(streamQt(localizer_.format(kStreamUndoMerge, {name})));
        button->setEnabled(undoEnabled);
        makePlainPointing(button);
        connect(button, &QPushButton::clicked, this, [this, entry] {
          if (undo_) undo_(entry);
        });
        undoButtons_.push_back(button);
        row->addWidget(button);
        break;
      }
    }
    lines->addLayout(row);
    if (notes.showsFailure(entry))
      lines->addWidget(plainLabel(streamQt(localizer_.text(kStreamUndoMergeFailed)), caption,
                                  theme_.color({ThemeColor::red, 1.0}), block));
    entries_->addWidget(block);
  }
}

}  // namespace orlune
