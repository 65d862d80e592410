#include "ui/plan/views/plan_label_sheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/plan/views/craft_view_parts.h"
#include "ui/theme/theme_tokens.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {

namespace {

constexpr int kSheetWidth = 420;
constexpr int kSheetPadding = 24;
constexpr int kSheetSpacing = 20;

QString sheetText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A combo box whose entries are plain text (a combo box never reads "&" as
// an accelerator), named for a screen reader.
QComboBox* sheetPicker(const QString& name, QWidget* parent) {
  auto* picker = new QComboBox(parent);
  picker->setAccessibleName(name);
  picker->setFocusPolicy(Qt::StrongFocus);
  return picker;
}

}  // namespace

QString planLabelMenuText(const std::string& text) {
  QString shown = sheetText(text);
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return shown;
}

PlanLabelSheet::PlanLabelSheet(LiveTheme& theme, const Localizer& localizer, PlanLabelSheetRequest request,
                               std::vector<PlanLabel> labels, std::vector<CraftCalendarOption> calendars,
                               std::vector<PlanLabelStreamOption> streams, Actions actions, QWidget* parent)
    : QDialog(parent),
      theme_(theme),
      localizer_(localizer),
      request_(std::move(request)),
      labels_(std::move(labels)),
      calendars_(std::move(calendars)),
      streams_(std::move(streams)),
      actions_(std::move(actions)),
      form_(PlanLabelForm::of(request_)) {
  setObjectName(QStringLiteral("planLabelSheet"));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kSheetWidth);
  setPalette(theme_.palette());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSheetPadding, kSheetPadding, kSheetPadding, kSheetPadding);
  faces_ = new QStackedWidget(this);
  column->addWidget(faces_);
  if (request_.kind == PlanLabelSheetRequest::Kind::choose) faces_->addWidget(buildChooser());
  faces_->addWidget(buildForm());
  setWindowTitle(showsChooser() ? planLabelMenuText(localizer_.format(
                                      {"Label for %@", "Label for %@", "Plan label sheet: chooser heading"},
                                      {request_.title}))
                                : formHeading_->text());
  refresh();
}

bool PlanLabelSheet::eventFilter(QObject* watched, QEvent* event) {
  // The up and down arrows walk the chooser's list.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const auto found = std::find(chooserButtons_.begin(), chooserButtons_.end(), watched);
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && found != chooserButtons_.end()) {
      auto index = found - chooserButtons_.begin();
      const auto count = static_cast<std::ptrdiff_t>(chooserButtons_.size());
      for (index += key == Qt::Key_Down ? 1 : -1; index >= 0 && index < count;
           index += key == Qt::Key_Down ? 1 : -1) {
        QPushButton* next = chooserButtons_[static_cast<std::size_t>(index)];
        if (next->isEnabled()) {
          next->setFocus(Qt::TabFocusReason);
          break;
        }
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void PlanLabelSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The form starts in its name field, the chooser on its first entry.
  QWidget* start = name_;
  if (showsChooser())
    start = chooserButtons_.empty() ? static_cast<QWidget*>(newLabel_) : chooserButtons_.front();
  QTimer::singleShot(0, start, [start] { start->setFocus(Qt::OtherFocusReason); });
}

bool PlanLabelSheet::showsChooser() const {
  return request_.kind == PlanLabelSheetRequest::Kind::choose && faces_->currentIndex() == 0;
}

QWidget* PlanLabelSheet::buildChooser() {
  auto* face = new QWidget(faces_);
  auto* column = new QVBoxLayout(face);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSheetSpacing);
  QLabel* heading = craftLabel(theme_, typography::headline, face);
  heading->setText(sheetText(localizer_.format(
      {"Label for %@", "Label for %@", "Plan label sheet: chooser heading"}, {request_.title})));
  heading->setAccessibleName(heading->text());
  column->addWidget(heading);
  auto* list = new QVBoxLayout;
  list->setSpacing(8);
  for (const PlanLabelMenuEntry& entry : planLabelChooserEntries(labels_, request_.currentID, localizer_)) {
    QString title = sheetText(entry.title);
    if (entry.isChecked) title = QStringLiteral("✓ ") + title;
    QPushButton* button = craftButton(theme_, title, face);
    button->setEnabled(entry.isEnabled);
    button->setCheckable(entry.kind == PlanLabelMenuEntry::Kind::label);
    button->setChecked(entry.isChecked);
    const std::optional<std::int64_t> id = entry.labelID;
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (actions_.assign && request_.blockKey) actions_.assign(*request_.blockKey, id);
      accept();
    });
    list->addWidget(button);
    chooserButtons_.push_back(button);
  }
  column->addLayout(list);
  auto* row = new QHBoxLayout;
  newLabel_ = craftButton(
      theme_, sheetText(localizer_.text({"New Label…", "New Label…", "Plan label sheet: make a label"})),
      face);
  connect(newLabel_, &QPushButton::clicked, this, [this] { showForm(); });
  row->addWidget(newLabel_);
  row->addStretch(1);
  QPushButton* cancel =
      craftButton(theme_, sheetText(localizer_.text({"Cancel", "Cancel", "Plan label sheet: close"})), face);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  column->addLayout(row);
  column->addStretch(1);
  for (QPushButton* button : chooserButtons_) button->installEventFilter(this);
  // Tab walks the labels in order, then the two buttons.
  QWidget* previous = nullptr;
  for (QWidget* next : chooserButtons_) {
    if (previous != nullptr) QWidget::setTabOrder(previous, next);
    previous = next;
  }
  for (QWidget* next : {static_cast<QWidget*>(newLabel_), static_cast<QWidget*>(cancel)}) {
    if (previous != nullptr) QWidget::setTabOrder(previous, next);
    previous = next;
  }
  return face;
}

QWidget* PlanLabelSheet::buildForm() {
  auto* face = new QWidget(faces_);
  auto* column = new QVBoxLayout(face);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSheetSpacing);
  formHeading_ = craftLabel(theme_, typography::headline, face);
  const bool edit = request_.kind == PlanLabelSheetRequest::Kind::edit;
  formHeading_->setText(
      sheetText(edit ? localizer_.text({"Edit Label", "Edit Label", "Plan label sheet: change a label"})
                     : localizer_.text({"New Label", "New Label", "Plan label sheet: make a label"})));
  column->addWidget(formHeading_);

  auto* fields = new QFormLayout;
  fields->setLabelAlignment(Qt::AlignLeft);
  auto label = [&](const char* text, const char* comment) {
    auto* l = new QLabel(sheetText(localizer_.text({text, text, comment})), face);
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  name_ = new QLineEdit(face);
  name_->setMaxLength(static_cast<int>(PlanLabelForm::kNameLimit));
  name_->setAccessibleName(
      sheetText(localizer_.text({"Name", "Name", "Plan label sheet: the label's name"})));
  name_->setText(sheetText(form_.name));
  // Typed, pasted or set through accessibility (an on-screen keyboard,
  // dictation): every change is the user's.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.toStdString() == form_.name) return;  // the sheet's own sync
    form_.name = text.toStdString();
    refresh();
  });
  fields->addRow(label("Name", "Plan label sheet: the label's name"), name_);

  const QString any =
      sheetText(localizer_.text({"Any", "Any", "Plan label sheet: no work type, category or stream"}));
  workType_ = sheetPicker(
      sheetText(localizer_.text({"Kind of work", "Kind of work", "Plan label sheet: work type"})), face);
  workType_->addItem(any);
  for (WorkType type : planLabelWorkTypes())
    workType_->addItem(sheetText(std::string(workTypeRawValue(type))));
  if (form_.workType) {
    const auto& types = planLabelWorkTypes();
    const auto found = std::find(types.begin(), types.end(), *form_.workType);
    if (found != types.end()) workType_->setCurrentIndex(static_cast<int>(found - types.begin()) + 1);
  }
  connect(workType_, &QComboBox::activated, this, [this](int index) {
    form_.workType =
        index <= 0 ? std::nullopt : std::optional(planLabelWorkTypes()[static_cast<std::size_t>(index - 1)]);
  });
  fields->addRow(label("Kind of work", "Plan label sheet: work type"), workType_);

  category_ = sheetPicker(sheetText(localizer_.text({"App or site category", "App or site category",
                                                     "Plan label sheet: category"})),
                          face);
  category_->addItem(any);
  for (Category category : allCategories())
    category_->addItem(sheetText(std::string(categoryDisplayName(category))));
  if (form_.category) {
    const auto& all = allCategories();
    const auto found = std::find(all.begin(), all.end(), *form_.category);
    if (found != all.end()) category_->setCurrentIndex(static_cast<int>(found - all.begin()) + 1);
  }
  connect(category_, &QComboBox::activated, this, [this](int index) {
    form_.category =
        index <= 0 ? std::nullopt : std::optional(allCategories()[static_cast<std::size_t>(index - 1)]);
  });
  fields->addRow(label("App or site category", "Plan label sheet: category"), category_);

  stream_ = sheetPicker(sheetText(localizer_.text({"Stream", "Stream", "Plan label sheet: stream"})), face);
  connect(stream_, &QComboBox::activated, this, [this](int index) {
    if (filling_) return;
    const QVariant anchor = stream_->itemData(index);
    form_.streamAnchor = anchor.isValid() ? std::optional(anchor.toString().toStdString()) : std::nullopt;
    fillStreams();
  });
  fields->addRow(label("Stream", "Plan label sheet: stream"), stream_);

  calendar_ = sheetPicker(
      sheetText(localizer_.text({"Every block on", "Every block on", "Plan label sheet: calendar"})), face);
  connect(calendar_, &QComboBox::activated, this, [this](int index) {
    if (filling_) return;
    const QVariant id = calendar_->itemData(index);
    form_.chooseCalendar(id.isValid() ? std::optional(id.toString().toStdString()) : std::nullopt,
                         calendars_);
    if (name_->text() != sheetText(form_.name)) name_->setText(sheetText(form_.name));
    fillCalendars();
    refresh();
  });
  fields->addRow(label("Every block on", "Plan label sheet: calendar"), calendar_);
  fillStreams();
  fillCalendars();
  column->addLayout(fields);

  QLabel* explanation = craftLabel(theme_, typography::caption, face);
  explanation->setText(
      sheetText(localizer_.text({"Time in a block counts toward its label when it matches everything chosen "
                                 "here. Labels stay in Orlune and "
                                 "are never added to Calendar.",
                                 "Time in a block counts toward its label when it matches everything chosen "
                                 "here. Labels stay in Orlune and "
                                 "are never added to Calendar.",
                                 "Plan label sheet: how a label is matched"})));
  craftSetLabelColor(explanation,
                     theme_.color(textRoleColor(TextRole::secondary, theme_.appearance().increasedContrast)));
  column->addWidget(explanation);
  failureLabel_ = craftLabel(theme_, typography::caption, face);
  craftSetLabelColor(failureLabel_, theme_.color(theme::red));
  failureLabel_->hide();
  column->addWidget(failureLabel_);

  auto* row = new QHBoxLayout;
  if (edit) {
    delete_ = craftButton(
        theme_, sheetText(localizer_.text({"Delete Label", "Delete Label", "Plan label sheet: delete"})),
        face);
    connect(delete_, &QPushButton::clicked, this, [this] {
      if (actions_.remove) actions_.remove(request_.label.id);
      accept();
    });
    row->addWidget(delete_);
  }
  row->addStretch(1);
  QPushButton* cancel =
      craftButton(theme_, sheetText(localizer_.text({"Cancel", "Cancel", "Plan label sheet: close"})), face);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  save_ = craftButton(theme_, sheetText(localizer_.text({"Save", "Save", "Plan label sheet: save"})), face);
  save_->setDefault(true);
  craftMakeProminent(save_, theme_);
  connect(save_, &QPushButton::clicked, this, [this] { saveNow(); });
  row->addWidget(save_);
  column->addLayout(row);
  column->addStretch(1);
  return face;
}

void PlanLabelSheet::fillStreams() {
  filling_ = true;
  stream_->clear();
  stream_->addItem(
      sheetText(localizer_.text({"Any", "Any", "Plan label sheet: no work type, category or stream"})));
  int current = 0;
  for (const PlanLabelStreamOption& option :
       planLabelStreamOptions(streams_, form_.streamAnchor, localizer_)) {
    stream_->addItem(sheetText(option.name), sheetText(option.anchor));
    if (form_.streamAnchor == option.anchor) current = stream_->count() - 1;
  }
  stream_->setCurrentIndex(current);
  filling_ = false;
}

void PlanLabelSheet::fillCalendars() {
  filling_ = true;
  calendar_->clear();
  calendar_->addItem(
      sheetText(localizer_.text({"No calendar", "No calendar", "Plan label sheet: no calendar"})));
  int current = 0;
  for (const CraftCalendarOption& option :
       planLabelCalendarOptions(calendars_, form_.calendarID, localizer_)) {
    calendar_->addItem(sheetText(option.title), sheetText(option.id));
    if (form_.calendarID == option.id) current = calendar_->count() - 1;
  }
  calendar_->setCurrentIndex(current);
  filling_ = false;
}

void PlanLabelSheet::showForm() {
  faces_->setCurrentIndex(faces_->count() - 1);
  setWindowTitle(formHeading_->text());
  name_->setFocus(Qt::OtherFocusReason);
  refresh();
}

void PlanLabelSheet::refresh() {
  if (save_ != nullptr) save_->setEnabled(form_.canSave() && !saving_);
  if (failure_) {
    failureLabel_->setText(sheetText(planLabelFailureMessage(*failure_, localizer_)));
    failureLabel_->show();
  } else {
    failureLabel_->hide();
  }
}

void PlanLabelSheet::saveNow() {
  if (showsChooser() || !form_.canSave() || saving_ || !actions_.save) return;
  saving_ = true;
  refresh();
  QPointer<PlanLabelSheet> self(this);
  actions_.save(request_.saveRequest(), form_.name, form_.match(), form_.calendarID,
                [self](std::optional<PlanLabelFailureCase> failure) {
                  if (!self) return;
                  self->saving_ = false;
                  self->failure_ = failure;
                  if (!failure) {
                    self->accept();
                    return;
                  }
                  self->refresh();
                });
}

}  // namespace orlune
