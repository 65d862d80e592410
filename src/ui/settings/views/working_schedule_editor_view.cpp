#include "ui/settings/views/working_schedule_editor_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/components/views/theme_button.h"
#include "ui/components/views/theme_control_style.h"
#include "ui/settings/views/settings_form.h"
#include "ui/settings/views/settings_text.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/typography.h"

namespace orlune {

namespace {

void fillPicker(QComboBox* picker, const std::vector<WorkingTimeOption>& options) {
  for (const auto& option : options) picker->addItem(settingsText(option.label), option.minute);
}

// Selects the minute; a minute off the grid shows as an extra entry so the
// stored value stays until the user picks another.
void showMinute(QComboBox* picker, int minute) {
  const QSignalBlocker block(picker);
  int index = picker->findData(minute);
  if (index < 0) {
    for (int i = picker->count() - 1; i >= 0; --i) {
      if (picker->itemData(i, Qt::UserRole + 1).toBool()) picker->removeItem(i);
    }
    index = picker->findData(minute);
  }
  if (index < 0) {
    const int hours = (minute % 1440) / 60;
    const int minutes = minute % 60;
    picker->addItem(QStringLiteral("%1:%2").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')), minute);
    index = picker->count() - 1;
    picker->setItemData(index, true, Qt::UserRole + 1);
  }
  picker->setCurrentIndex(index);
}

}  // namespace

WorkingScheduleEditorView::WorkingScheduleEditorView(LiveTheme& theme, const Localizer& localizer,
                                                     const WorkingScheduleTexts& texts, SettingsStore& store,
                                                     WorkingScheduleEditorModel::Save save, QWidget* parent)
    : QWidget(parent),
      theme_(theme),
      localizer_(localizer),
      texts_(texts),
      store_(store),
      saveSchedule_(std::move(save)),
      model_(store.settings().workingSchedule, localizer.text(schedule_editor_texts::kSaveFailed)) {
  using namespace schedule_editor_texts;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  edit_ = new ThemeButton(theme_, settingsText(localizer_.text(kEdit)));
  field_ = new SettingsField(
      theme_, settingsText(localizer_.text(kLabel)),
      settingsText(scheduleDescriptionLine(store_.settings().workingSchedule, texts_, localizer_)), edit_,
      this);
  // The button's name is its own; the field's label describes it.
  edit_->setAccessibleName(settingsText(localizer_.text(kEdit)));
  column->addWidget(field_);

  connect(edit_, &QPushButton::clicked, this, [this] {
    model_.startEditing();
    refresh();
    if (QCheckBox* first = rows_[0].box) first->setFocus(Qt::TabFocusReason);
  });
  observer_ = store_.addObserver([this] {
    model_.storedChanged(store_.settings().workingSchedule);
    refresh();
  });
  applyTheme();
  connect(&theme_, &LiveTheme::changed, this, [this] { applyTheme(); });
  refresh();
}

WorkingScheduleEditorView::~WorkingScheduleEditorView() { store_.removeObserver(observer_); }

void WorkingScheduleEditorView::buildEditArea() {
  using namespace schedule_editor_texts;
  editArea_ = new QWidget(this);
  auto* area = new QVBoxLayout(editArea_);
  area->setContentsMargins(16, 0, 16, 16);
  area->setSpacing(8);
  for (const auto day : kAllISOWeekdays) {
    DayRow& row = rows_[isoWeekdayNumber(day) - 1];
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    row.box = new QCheckBox(settingsText(texts_.shortName(day)), editArea_);
    row.box->setFixedWidth(74);
    row.start = new QComboBox(editArea_);
    row.end = new QComboBox(editArea_);
    fillPicker(row.start, texts_.startOptions());
    fillPicker(row.end, texts_.endOptions());
    for (QComboBox* picker : {row.start, row.end}) {
      picker->setFixedWidth(104);
      useThemeControlStyle(*picker, theme_);
    }
    useThemeControlStyle(*row.box, theme_);
    row.start->setAccessibleName(settingsText(texts_.shortName(day) + " " + localizer_.text(kStart)));
    row.end->setAccessibleName(settingsText(texts_.shortName(day) + " " + localizer_.text(kEnd)));
    auto* to = new QLabel(settingsText(localizer_.text(kTo)), editArea_);
    to->setObjectName(QStringLiteral("scheduleTo"));
    line->addWidget(row.box);
    line->addWidget(row.start);
    line->addWidget(to);
    line->addWidget(row.end);
    line->addStretch(1);
    area->addLayout(line);
    connect(row.box, &QCheckBox::toggled, this, [this, day](bool on) {
      model_.setWorkingDay(day, on);
      refresh();
    });
    connect(row.start, qOverload<int>(&QComboBox::activated), this,
            [this, day, picker = row.start](int index) {
              model_.setStartMinute(day, picker->itemData(index).toInt());
              refresh();
            });
    connect(row.end, qOverload<int>(&QComboBox::activated), this, [this, day, picker = row.end](int index) {
      model_.setEndMinute(day, picker->itemData(index).toInt());
      refresh();
    });
  }
  validation_ = new QLabel(editArea_);
  error_ = new QLabel(editArea_);
  for (QLabel* label : {validation_, error_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    area->addWidget(label);
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  auto* saveButton =
      new ThemeButton(theme_, settingsText(localizer_.text(kSave)), ThemeButton::Style::prominent, editArea_);
  auto* cancelButton = new ThemeButton(theme_, settingsText(localizer_.text(kCancel)),
                                       ThemeButton::Style::bordered, editArea_);
  saveButton->setButtonSize(ThemeButton::Size::small);
  cancelButton->setButtonSize(ThemeButton::Size::small);
  save_ = saveButton;
  cancel_ = cancelButton;
  save_->setDefault(true);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  area->addLayout(buttons);

  static_cast<QVBoxLayout*>(layout())->addWidget(editArea_);
  // Tab reaches the rows right after Edit, as if they had been built with it.
  QWidget* previous = edit_;
  for (QWidget* next = editArea_->nextInFocusChain(); editArea_->isAncestorOf(next);) {
    QWidget* after = next->nextInFocusChain();
    if ((next->focusPolicy() & Qt::TabFocus) != 0) {
      QWidget::setTabOrder(previous, next);
      previous = next;
    }
    next = after;
  }
  connect(cancel_, &QPushButton::clicked, this, [this] {
    model_.cancel();
    refresh();
    edit_->setFocus(Qt::TabFocusReason);
  });
  connect(save_, &QPushButton::clicked, this, [this] {
    const bool wasEditing = model_.isEditing();
    model_.save(saveSchedule_, [this, wasEditing] {
      refresh();
      if (wasEditing && !model_.isEditing()) edit_->setFocus(Qt::TabFocusReason);
    });
  });
  applyTheme();
}

void WorkingScheduleEditorView::applyTheme() {
  const QPalette base = theme_.palette();
  setPalette(base);
  if (editArea_ == nullptr) return;
  const QFont body = theme_.font(typography::body).font;
  QPalette yellow = base;
  yellow.setColor(QPalette::WindowText, theme_.color({ThemeColor::yellow}));
  validation_->setPalette(yellow);
  validation_->setFont(body);
  QPalette red = base;
  red.setColor(QPalette::WindowText, theme_.color({ThemeColor::red}));
  error_->setPalette(red);
  error_->setFont(body);
  for (QLabel* to : editArea_->findChildren<QLabel*>(QStringLiteral("scheduleTo"))) {
    QPalette tertiary = base;
    tertiary.setColor(QPalette::WindowText, theme_.color(textRoleColor(TextRole::tertiary, false)));
    to->setPalette(tertiary);
    to->setFont(theme_.font(typography::caption).font);
  }
}

void WorkingScheduleEditorView::refresh() {
  field_->setDescription(
      settingsText(scheduleDescriptionLine(store_.settings().workingSchedule, texts_, localizer_)));
  const bool editing = model_.isEditing();
  // The rows, their drop-downs and their times are made the first time
  // they show: most visits to Settings never edit the schedule.
  if (editing && editArea_ == nullptr) buildEditArea();
  edit_->setVisible(!editing);
  if (editArea_ != nullptr) editArea_->setVisible(editing);
  if (!editing) return;
  for (const auto day : kAllISOWeekdays) {
    DayRow& row = rows_[isoWeekdayNumber(day) - 1];
    const bool working = model_.isWorkingDay(day);
    {
      const QSignalBlocker block(row.box);
      row.box->setChecked(working);
    }
    showMinute(row.start, model_.startMinute(day));
    showMinute(row.end, model_.endMinute(day));
    row.start->setEnabled(working);
    row.end->setEnabled(working);
  }
  const auto message = model_.validationMessage();
  validation_->setVisible(message.has_value());
  validation_->setText(settingsText(message.value_or("")));
  error_->setVisible(model_.saveError().has_value());
  error_->setText(settingsText(model_.saveError().value_or("")));
  save_->setEnabled(model_.canSave());
}

}  // namespace orlune
