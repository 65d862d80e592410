#include "ui/diagnostics/views/report_problem_view.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSaveFile>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "ui/diagnostics/crash_offer_date.h"
#include "ui/diagnostics/report_problem_style.h"
#include "ui/diagnostics/report_problem_texts.h"
#include "ui/diagnostics/views/report_callout.h"
#include "ui/diagnostics/views/report_check_box.h"
#include "ui/diagnostics/views/report_line_field.h"
#include "ui/diagnostics/views/report_push_button.h"
#include "ui/diagnostics/views/report_spinner.h"
#include "ui/diagnostics/views/report_text_area.h"
#include "ui/diagnostics/views/report_text_label.h"

namespace orlune {

namespace {

using Style = ReportProblemStyle;
namespace texts = report_problem_texts;

constexpr int kReportButtonSpacing = 8;

QString reportQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string reportStdString(const QString& text) { return text.toStdString(); }

QVBoxLayout* reportScreenLayout(QWidget* page, double spacing) {
  auto* layout = new QVBoxLayout(page);
  const int inset = static_cast<int>(Style::inset);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(static_cast<int>(spacing));
  return layout;
}

// The flexible space above a button row. A widget rather than a stretch,
// so the screen's spacing stands on both sides of it.
QWidget* reportFlexibleSpace() {
  auto* space = new QWidget;
  space->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  space->setMinimumHeight(0);
  return space;
}

QHBoxLayout* reportButtonRow() {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kReportButtonSpacing);
  row->addStretch(1);
  return row;
}

}  // namespace

ReportProblemView::ReportProblemView(ReportProblemModel& model, LiveTheme& theme, Options options,
                                     QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), options_(std::move(options)) {
  // The date is formatted once per crash, not at every keystroke.
  CrashDateText format = options_.crashDate ? std::move(options_.crashDate)
                                            : CrashDateText([](double ms) { return crashOfferDate(ms); });
  options_.crashDate = [format = std::move(format),
                        last = std::optional<std::pair<double, std::string>>()](double ms) mutable {
    if (!last || last->first != ms) last.emplace(ms, format(ms));
    return last->second;
  };
  setFixedSize(static_cast<int>(Style::windowWidth), static_cast<int>(Style::windowHeight));
  screens_ = new QStackedLayout(this);
  screens_->setContentsMargins(0, 0, 0, 0);
  screens_->addWidget(form_ = buildForm());
  screens_->addWidget(review_ = buildReview());
  screens_->addWidget(sent_ = buildSent());
  observer_ = model_.addObserver([this](ReportProblemModel::Field) { refresh(); });
  QObject::connect(&theme_, &LiveTheme::changed, this, [this] { applyTheme(); });
  applyTheme();
  screen_.kind = ReportProblemScreen::Kind::sent;  // so the first refresh places the focus
  refresh();
}

ReportProblemView::~ReportProblemView() { model_.removeObserver(observer_); }

ReportProblemView::Header ReportProblemView::addHeader(QVBoxLayout* layout) {
  auto* header = new QVBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(static_cast<int>(Style::headerSpacing));
  Header out{new ReportTextLabel, new ReportTextLabel};
  header->addWidget(out.title);
  header->addWidget(out.subtitle);
  layout->addLayout(header);
  return out;
}

QWidget* ReportProblemView::fieldLabelRow(ReportTextLabel*& label, ReportTextLabel** hint) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(static_cast<int>(Style::hintSpacing));
  label = new ReportTextLabel;
  layout->addWidget(label, 0, Qt::AlignBottom);
  if (hint) {
    *hint = new ReportTextLabel;
    layout->addWidget(*hint, 0, Qt::AlignBottom);
  }
  layout->addStretch(1);
  return row;
}

QWidget* ReportProblemView::buildForm() {
  auto* page = new QWidget;
  QVBoxLayout* layout = reportScreenLayout(page, Style::formSpacing);
  formHeader_ = addHeader(layout);

  auto* what = new QVBoxLayout;
  what->setSpacing(static_cast<int>(Style::fieldSpacing));
  what->addWidget(fieldLabelRow(whatLabel_, nullptr));
  whatHappened_ = new ReportTextArea(theme_, {Style::textAreaInset, Style::whatHappenedMinHeight,
                                              Style::textAreaFill, true, options_.staticGallery});
  what->addWidget(whatHappened_, 1);
  layout->addLayout(what, 3);

  auto* expected = new QVBoxLayout;
  expected->setSpacing(static_cast<int>(Style::fieldSpacing));
  expected->addWidget(fieldLabelRow(expectedLabel_, &expectedHint_));
  expected_ = new ReportTextArea(theme_, {Style::textAreaInset, Style::expectedMinHeight, Style::textAreaFill,
                                          true, options_.staticGallery});
  expected->addWidget(expected_, 1);
  layout->addLayout(expected, 2);

  auto* contact = new QVBoxLayout;
  contact->setSpacing(static_cast<int>(Style::fieldSpacing));
  contact->addWidget(fieldLabelRow(contactLabel_, &contactHint_));
  auto* input = new QVBoxLayout;
  input->setSpacing(static_cast<int>(Style::fieldSpacing));
  contactField_ = new ReportLineField(theme_, options_.staticGallery);
  contact_ = contactField_->edit();
  contactMessage_ = new ReportTextLabel;
  input->addWidget(contactField_);
  input->addWidget(contactMessage_);
  contact->addLayout(input);
  layout->addLayout(contact);

  // A layout rather than a widget: it is empty (and takes no room) while no
  // crash is offered, and its wrapped label's height is never cached.
  auto* crash = new QHBoxLayout;
  crash->setContentsMargins(0, 0, 0, 0);
  crash->setSpacing(8);
  crashCheck_ = new ReportCheckBox(theme_);
  crashLabel_ = new ReportTextLabel;
  crashLabel_->installEventFilter(this);
  crash->addWidget(crashCheck_, 0, Qt::AlignTop);
  crash->addWidget(crashLabel_, 1);
  layout->addLayout(crash);

  layout->addWidget(reportFlexibleSpace(), 1);

  QHBoxLayout* buttons = reportButtonRow();
  cancel_ = new ReportPushButton(theme_, false);
  reviewButton_ = new ReportPushButton(theme_, true);
  buttons->addWidget(cancel_);
  buttons->addWidget(reviewButton_);
  layout->addLayout(buttons);

  whatHappened_->editor()->setObjectName(QStringLiteral("whatHappened"));
  expected_->editor()->setObjectName(QStringLiteral("expected"));
  contact_->setObjectName(QStringLiteral("contact"));
  contactMessage_->setObjectName(QStringLiteral("contactMessage"));
  crashCheck_->setObjectName(QStringLiteral("includeCrash"));
  crashLabel_->setObjectName(QStringLiteral("crashOffer"));
  cancel_->setObjectName(QStringLiteral("cancel"));
  reviewButton_->setObjectName(QStringLiteral("reviewReport"));

  QObject::connect(whatHappened_->editor(), &QPlainTextEdit::textChanged, this, [this] {
    model_.setWhatHappened(reportStdString(whatHappened_->editor()->toPlainText()));
  });
  QObject::connect(expected_->editor(), &QPlainTextEdit::textChanged, this,
                   [this] { model_.setExpected(reportStdString(expected_->editor()->toPlainText())); });
  // Every change counts, typed or not: an on-screen keyboard or dictation
  // sets the text through accessibility, which edits do not report.
  QObject::connect(contact_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string contact = reportStdString(text);
    if (contact != model_.contact()) model_.setContact(contact);
  });
  QObject::connect(crashCheck_, &QCheckBox::toggled, this, [this](bool on) { model_.setIncludeCrash(on); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { perform(secondaryAction(screen_)); });
  QObject::connect(reviewButton_, &QPushButton::clicked, this, [this] { perform(primaryAction(screen_)); });

  setTabOrder(whatHappened_->editor(), expected_->editor());
  setTabOrder(expected_->editor(), contact_);
  setTabOrder(contact_, crashCheck_);
  setTabOrder(crashCheck_, cancel_);
  setTabOrder(cancel_, reviewButton_);
  return page;
}

QWidget* ReportProblemView::buildReview() {
  auto* page = new QWidget;
  QVBoxLayout* layout = reportScreenLayout(page, Style::reviewSpacing);
  reviewHeader_ = addHeader(layout);
  reportBox_ =
      new ReportTextArea(theme_, {Style::reportInset, 0, Style::reportFill, false, options_.staticGallery});
  layout->addWidget(reportBox_, 1);
  callout_ = new ReportCallout(theme_);
  layout->addWidget(callout_);
  QHBoxLayout* buttons = reportButtonRow();
  edit_ = new ReportPushButton(theme_, false);
  save_ = new ReportPushButton(theme_, false);
  spinner_ = new ReportSpinner(theme_);
  sendButton_ = new ReportPushButton(theme_, true);
  buttons->addWidget(edit_);
  buttons->addWidget(save_);
  buttons->addWidget(spinner_, 0, Qt::AlignVCenter);
  buttons->addWidget(sendButton_);
  layout->addLayout(buttons);
  reportBox_->editor()->setObjectName(QStringLiteral("report"));
  callout_->setObjectName(QStringLiteral("failure"));
  edit_->setObjectName(QStringLiteral("edit"));
  save_->setObjectName(QStringLiteral("save"));
  spinner_->setObjectName(QStringLiteral("sending"));
  sendButton_->setObjectName(QStringLiteral("send"));
  QObject::connect(edit_, &QPushButton::clicked, this, [this] { perform(secondaryAction(screen_)); });
  QObject::connect(save_, &QPushButton::clicked, this, [this] { perform(saveAction(screen_)); });
  QObject::connect(sendButton_, &QPushButton::clicked, this, [this] { perform(primaryAction(screen_)); });
  return page;
}

QWidget* ReportProblemView::buildSent() {
  auto* page = new QWidget;
  QVBoxLayout* layout = reportScreenLayout(page, Style::formSpacing);
  sentHeader_ = addHeader(layout);
  layout->addWidget(reportFlexibleSpace(), 1);
  QHBoxLayout* buttons = reportButtonRow();
  done_ = new ReportPushButton(theme_, true);
  buttons->addWidget(done_);
  layout->addLayout(buttons);
  done_->setObjectName(QStringLiteral("done"));
  QObject::connect(done_, &QPushButton::clicked, this, [this] { perform(primaryAction(screen_)); });
  return page;
}

void ReportProblemView::applyTheme() {
  const bool increased = theme_.appearance().increasedContrast;
  const auto role = [&](TextRole r) { return theme_.color(textRoleColor(r, increased)); };
  for (const Header& header : {formHeader_, reviewHeader_, sentHeader_}) {
    header.title->setThemeFont(theme_.font(Style::titleStyle));
    header.title->setColor(role(TextRole::primary));
    header.subtitle->setThemeFont(theme_.font(Style::bodyStyle));
    header.subtitle->setColor(role(TextRole::secondary));
  }
  for (ReportTextLabel* label : {whatLabel_, expectedLabel_, contactLabel_}) {
    label->setThemeFont(theme_.font(Style::labelStyle));
    label->setColor(role(TextRole::primary));
  }
  for (ReportTextLabel* hint : {expectedHint_, contactHint_}) {
    hint->setThemeFont(theme_.font(Style::hintStyle));
    hint->setColor(role(TextRole::tertiary));
  }
  contactMessage_->setThemeFont(theme_.font(Style::hintStyle));
  contactMessage_->setColor(theme_.color(Style::message));
  crashLabel_->setThemeFont(theme_.font(Style::bodyStyle));
  crashLabel_->setColor(role(TextRole::primary));
  crashCheck_->setPalette(theme_.palette());
  contactField_->applyTheme();
  for (ReportTextArea* area : {whatHappened_, expected_, reportBox_}) area->applyTheme();
  callout_->applyTheme();
  for (ReportPushButton* button : {cancel_, reviewButton_, edit_, sendButton_, done_}) {
    button->setFont(theme_.font(Style::bodyStyle).font);
    button->update();
  }
  update();
}

void ReportProblemView::refresh() {
  const ReportProblemScreen previous = screen_;
  screen_ = reportProblemScreen(model_, options_.localizer, options_.crashDate);
  if (screen_.kind != previous.kind || screen_.reportText != previous.reportText) outcomeNotice_.reset();
  const Localizer& localizer = options_.localizer;
  using Kind = ReportProblemScreen::Kind;
  switch (screen_.kind) {
    case Kind::form: {
      formHeader_.title->setText(reportQString(screen_.title));
      formHeader_.subtitle->setText(reportQString(screen_.subtitle));
      whatLabel_->setText(reportQString(localizer.text(texts::kWhatHappened)));
      expectedLabel_->setText(reportQString(localizer.text(texts::kExpected)));
      contactLabel_->setText(reportQString(localizer.text(texts::kContact)));
      const QString optional = reportQString(localizer.text(texts::kOptional));
      expectedHint_->setText(optional);
      contactHint_->setText(optional);
      whatHappened_->editor()->setAccessibleName(whatLabel_->text());
      expected_->editor()->setAccessibleName(expectedLabel_->text());
      contact_->setAccessibleName(contactLabel_->text());
      if (!options_.staticGallery)
        contact_->setPlaceholderText(reportQString(std::string(texts::kContactPlaceholder)));
      whatHappened_->setText(reportQString(model_.whatHappened()));
      expected_->setText(reportQString(model_.expected()));
      if (contact_->text() != reportQString(model_.contact()))
        contact_->setText(reportQString(model_.contact()));

      const QString message =
          screen_.contactMessageShown ? reportQString(localizer.text(texts::kContactInvalid)) : QString();
      contactMessage_->setText(message);
      contactMessage_->setVisible(screen_.contactMessageShown);
      if (contact_->accessibleDescription() != message) {
        contact_->setAccessibleDescription(message);
        QAccessibleEvent changed(contact_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
      }

      crashCheck_->setVisible(screen_.crashOffer.has_value());
      crashLabel_->setVisible(screen_.crashOffer.has_value());
      if (screen_.crashOffer) {
        crashLabel_->setText(reportQString(*screen_.crashOffer));
        crashCheck_->setAccessibleName(crashLabel_->text());
      }
      if (crashCheck_->isChecked() != screen_.includeCrash) {
        const QSignalBlocker quiet(crashCheck_);
        crashCheck_->setChecked(screen_.includeCrash);
      }
      cancel_->setTitle(reportQString(screen_.secondaryTitle.value_or(std::string())));
      reviewButton_->setTitle(reportQString(screen_.primaryTitle));
      reviewButton_->setEnabled(screen_.primaryEnabled);
      screens_->setCurrentWidget(form_);
      break;
    }
    case Kind::review: {
      reviewHeader_.title->setText(reportQString(screen_.title));
      reviewHeader_.subtitle->setText(reportQString(screen_.subtitle));
      reportBox_->editor()->setAccessibleName(reviewHeader_.title->text());
      reportBox_->setText(reportQString(screen_.reportText));
      const std::optional<std::string> notice = screen_.failureText ? screen_.failureText
                                                : outcomeNotice_    ? outcomeNotice_
                                                                    : screen_.noticeText;
      callout_->setVisible(notice.has_value());
      if (notice) callout_->setText(reportQString(*notice));
      save_->setVisible(screen_.saveTitle.has_value());
      if (screen_.saveTitle) save_->setTitle(reportQString(*screen_.saveTitle));
      edit_->setTitle(reportQString(screen_.secondaryTitle.value_or(std::string())));
      edit_->setEnabled(screen_.secondaryEnabled);
      spinner_->setVisible(screen_.sending);
      spinner_->setAccessibleName(reportQString(localizer.text(texts::kSending)));
      sendButton_->setTitle(reportQString(screen_.primaryTitle));
      sendButton_->setEnabled(screen_.primaryEnabled);
      screens_->setCurrentWidget(review_);
      break;
    }
    case Kind::sent:
      sentHeader_.title->setText(reportQString(screen_.title));
      sentHeader_.subtitle->setText(reportQString(screen_.subtitle));
      done_->setTitle(reportQString(screen_.primaryTitle));
      done_->setAccessibleDescription(reportQString(screen_.title + ". " + screen_.subtitle));
      screens_->setCurrentWidget(sent_);
      break;
  }
  fitContent();
  moveFocusFor(previous);
}

void ReportProblemView::fitContent() {
  // The window keeps its size unless the screen cannot fit in it (the
  // form with a crash offer, a validation message and long wrapped texts):
  // then it grows rather than cut off the buttons.
  const int width = static_cast<int>(Style::windowWidth);
  QWidget* page = screens_->currentWidget();
  int needed = 0;
  if (page && page->layout()) {
    // Activating clears the heights the layouts keep from before the change.
    page->layout()->activate();
    // One pixel for the layout's rounding as it shares the height out.
    needed = page->layout()->minimumHeightForWidth(width) + 1;
  }
  const int height = std::max(static_cast<int>(Style::windowHeight), needed);
  if (size() != QSize(width, height)) setFixedSize(width, height);
}

void ReportProblemView::moveFocusFor(const ReportProblemScreen& previous) {
  using Kind = ReportProblemScreen::Kind;
  const bool kindChanged = previous.kind != screen_.kind;
  // Still inputs and a still report take no focus.
  const bool inputsTakeFocus = !options_.staticGallery;
  switch (screen_.kind) {
    case Kind::form:
      if (kindChanged && inputsTakeFocus) whatHappened_->editor()->setFocus();
      return;
    case Kind::review:
      // A failure is announced by moving to its message; a send that
      // starts leaves the disabled buttons for the report.
      if (screen_.failureText && (kindChanged || !previous.failureText)) {
        callout_->setFocus();
      } else if (inputsTakeFocus && (kindChanged || (screen_.sending && !previous.sending))) {
        reportBox_->editor()->setFocus();
      }
      return;
    case Kind::sent:
      if (kindChanged) done_->setFocus();
      return;
  }
}

void ReportProblemView::perform(ReportProblemAction action) {
  switch (action) {
    case ReportProblemAction::closeWindow:
      if (options_.close) options_.close();
      return;
    case ReportProblemAction::copyReport:
      copyReport();
      return;
    case ReportProblemAction::saveReport:
      saveReport();
      return;
    default:
      performReportProblemAction(model_, action);
  }
}

void ReportProblemView::copyReport() {
  QGuiApplication::clipboard()->setText(reportQString(screen_.reportText));
  outcomeNotice_ = options_.localizer.text(texts::kReportCopied);
  refresh();
}

void ReportProblemView::saveReport() {
  const QString suggested = QStringLiteral("Orlune problem report.txt");
  std::optional<QString> path;
  if (options_.chooseSaveFile) {
    path = options_.chooseSaveFile(suggested);
  } else {
    const QString chosen = QFileDialog::getSaveFileName(
        window(), reportQString(options_.localizer.text(texts::kSaveReport)),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(suggested),
        QStringLiteral("Text (*.txt)"));
    if (!chosen.isEmpty()) path = chosen;
  }
  if (!path) return;
  // A few kilobytes of text: written at once, whole or not at all.
  QSaveFile file(*path);
  const QByteArray bytes = QByteArray::fromStdString(screen_.reportText + "\n");
  const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  outcomeNotice_ =
      saved ? options_.localizer.format(texts::kReportSaved, {QFileInfo(*path).fileName().toStdString()})
            : options_.localizer.text(texts::kReportNotSaved);
  refresh();
}

void ReportProblemView::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  std::optional<ReportProblemKey> key;
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    key = ReportProblemKey::returnKey;
  } else if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    key = ReportProblemKey::escapeKey;
  }
  if (!key) {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
  perform(actionForKey(screen_, *key));
}

bool ReportProblemView::eventFilter(QObject* watched, QEvent* event) {
  // The crash label toggles its checkbox, as a checkbox's own title does.
  if (watched == crashLabel_ && event->type() == QEvent::MouseButtonRelease) {
    crashCheck_->toggle();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ReportProblemView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), theme_.color(Style::background));
}

}  // namespace orlune
