#include "ui/diagnostics/views/report_problem_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <cstdlib>
#include <optional>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/diagnostics/views/report_callout.h"
#include "ui/diagnostics/views/report_problem_window.h"
#include "ui/diagnostics/views/report_text_label.h"

namespace orlune {
namespace {

using Phase = ReportProblemModel::Phase;

QApplication& reportViewApp() { return testing::qtTestApplication(); }

// Writes a picture to $ORLUNE_GRAB_DIR (when set) for a person to look at.
void reportViewKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

ReportDiagnostics reportViewFacts() {
  ReportDiagnostics facts;
  facts.appVersion = "1.4.2";
  facts.appBuild = "87";
  facts.macOSVersion = "12.11.0";
  facts.architecture = ReportArchitecture::x86;
  facts.accessibility = ReportDiagnostics::Permission::granted;
  facts.notifications = ReportDiagnostics::Permission::granted;
  facts.calendarAccess = ReportDiagnostics::Permission::notAsked;
  facts.calendarFeature = true;
  facts.recording = ReportDiagnostics::Recording::on;
  facts.databaseMegabytes = 212;
  facts.rowCounts = {{ReportDiagnostics::CountedTable::blocks, 481220},
                     {ReportDiagnostics::CountedTable::things, 3120},
                     {ReportDiagnostics::CountedTable::streams, 96},
                     {ReportDiagnostics::CountedTable::events, 1480},
                     {ReportDiagnostics::CountedTable::people, 0}};
  return facts;
}

CrashLogEntry reportViewCrash() {
  CrashLogEntry crash;
  crash.crashedAtMs = 1765972800000.0;  // 2025-12-17
  crash.summary.appVersion = "1.4.1";
  crash.summary.appBuild = "86";
  crash.summary.signal = 11;
  crash.summary.crashedAt = "2025-12-17T12:00:00Z";
  crash.summary.frames = {{"orlune", 0x1a2b3c}, {"libQt6Widgets.so.6", 0x44f10}, {"libc.so.6", 0x29d90}};
  return crash;
}

// The view over a model whose services the test answers by hand.
class ReportProblemViewTest : public ::testing::Test {
 protected:
  ReportProblemViewTest() {
    reportViewApp();
    theme.emplace(qtTheme);
    model.emplace(ReportProblemModel::Services{
        [this](auto reply) { factRequests.push_back(std::move(reply)); },
        [this](ProblemReport report, auto reply) { sends.emplace_back(std::move(report), std::move(reply)); },
        [this](auto reply) { reply(crashToOffer); }, [] {}});
    ReportProblemView::Options options;
    options.crashDate = [](double) { return std::string("Dec 17, 2025"); };
    options.close = [this] { ++closes; };
    view.emplace(*model, *theme, std::move(options));
  }

  template <class W>
  W* child(const char* name) {
    W* found = view->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  void key(QWidget* target, int keyCode) {
    QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }

  void typeInto(const char* name, const QString& text) { child<QPlainTextEdit>(name)->insertPlainText(text); }

  void reviewNow() {
    model->review();
    ASSERT_FALSE(factRequests.empty());
    factRequests.back()(reportViewFacts());
  }

  void grab(const QString& name) {
    for (const AppearanceTheme look : {AppearanceTheme::light, AppearanceTheme::dark}) {
      theme->setStoredTheme(look);
      const QImage image = view->grab().toImage();
      EXPECT_EQ(image.width(), 520);
      EXPECT_GE(image.height(), 580);
      reportViewKeep(image, QStringLiteral("report-%1-%2")
                                .arg(name, look == AppearanceTheme::light ? QStringLiteral("light")
                                                                          : QStringLiteral("dark")));
    }
    theme->setStoredTheme(AppearanceTheme::light);
  }

  QtTheme qtTheme;
  std::optional<LiveTheme> theme;
  std::vector<ReportProblemModel::Reply<ReportDiagnostics>> factRequests;
  std::vector<std::pair<ProblemReport, ReportProblemModel::Reply<std::optional<ProblemReportFailure>>>> sends;
  std::optional<CrashLogEntry> crashToOffer;
  int closes = 0;
  std::optional<ReportProblemModel> model;
  std::optional<ReportProblemView> view;
};

TEST_F(ReportProblemViewTest, EveryScreenDrawsInLightAndDark) {
  grab(QStringLiteral("form-empty"));

  crashToOffer = reportViewCrash();
  model->prepareToShow();
  typeInto(
      "whatHappened",
      QStringLiteral("The week view froze after I dragged a block onto Friday. The app kept recording, but "
                     "nothing on the page moved until I quit and opened it again."));
  typeInto("expected", QStringLiteral("The block to move to Friday."));
  model->setContact("me@example");
  grab(QStringLiteral("form-filled"));

  model->setContact("me@example.org");
  reviewNow();
  grab(QStringLiteral("review"));
  model->send();
  grab(QStringLiteral("sending"));
  sends.back().second(ProblemReportFailure::unreachable());
  grab(QStringLiteral("failed-unreachable"));
  model->send();
  sends.back().second(ProblemReportFailure::refused(429));
  grab(QStringLiteral("failed-429"));
  model->send();
  sends.back().second(ProblemReportFailure::refused(503));
  grab(QStringLiteral("failed-refused"));
  model->send();
  sends.back().second(std::nullopt);
  grab(QStringLiteral("sent"));
}

TEST_F(ReportProblemViewTest, TheFormWritesTheModelAndShowsWhatItHolds) {
  auto* what = child<QPlainTextEdit>("whatHappened");
  auto* contact = child<QLineEdit>("contact");
  auto* review = child<QAbstractButton>("reviewReport");
  auto* message = child<ReportTextLabel>("contactMessage");
  EXPECT_FALSE(review->isEnabled());

  typeInto("whatHappened", QStringLiteral("It froze <b>twice</b> &amp; then quit"));
  EXPECT_EQ(model->whatHappened(), "It froze <b>twice</b> &amp; then quit");
  EXPECT_TRUE(review->isEnabled());

  contact->setFocus();
  contact->insert(QStringLiteral("me@host"));  // typed: the edit signal reaches the model
  QKeyEvent period(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, ".");
  QApplication::sendEvent(contact, &period);
  model->setContact("me@host");
  EXPECT_TRUE(message->isVisibleTo(view.operator->()));
  EXPECT_EQ(message->text(), QStringLiteral("That doesn't look like an email address."));
  EXPECT_EQ(contact->accessibleDescription(), message->text());
  EXPECT_FALSE(review->isEnabled());
  model->setContact("me@host.org");
  EXPECT_FALSE(message->isVisibleTo(view.operator->()));
  EXPECT_TRUE(contact->accessibleDescription().isEmpty());
  EXPECT_EQ(contact->text(), QStringLiteral("me@host.org"));
  EXPECT_TRUE(review->isEnabled());

  // The model emptied after a send empties the inputs.
  model->setWhatHappened("");
  EXPECT_TRUE(what->toPlainText().isEmpty());

  // The crash offer appears with its date and ticks includeCrash.
  auto* check = child<QCheckBox>("includeCrash");
  EXPECT_FALSE(check->isVisibleTo(view.operator->()));
  crashToOffer = reportViewCrash();
  model->prepareToShow();
  EXPECT_TRUE(check->isVisibleTo(view.operator->()));
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(child<ReportTextLabel>("crashOffer")->text(),
            QStringLiteral("Orlune quit unexpectedly on Dec 17, 2025. Include the crash details?"));
  EXPECT_EQ(check->accessibleName(), child<ReportTextLabel>("crashOffer")->text());
  check->click();
  EXPECT_FALSE(model->includeCrash());
}

// An on-screen keyboard or dictation sets a field's whole text through
// accessibility (AT-SPI's SetTextContents, which Qt's bridge hands to the
// field's editable-text interface): the model keeps it as if typed.
TEST_F(ReportProblemViewTest, TextSetThroughAccessibilityReachesTheModel) {
  const auto setThroughAccessibility = [](QWidget* field, const QString& text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->editableTextInterface(), nullptr);
    accessible->editableTextInterface()->replaceText(0, accessible->textInterface()->characterCount(), text);
  };
  setThroughAccessibility(child<QPlainTextEdit>("whatHappened"), QStringLiteral("It froze"));
  setThroughAccessibility(child<QPlainTextEdit>("expected"), QStringLiteral("No freeze"));
  setThroughAccessibility(child<QLineEdit>("contact"), QStringLiteral("me@example.org"));
  EXPECT_EQ(model->whatHappened(), "It froze");
  EXPECT_EQ(model->expected(), "No freeze");
  EXPECT_EQ(model->contact(), "me@example.org");
  reviewNow();
  ASSERT_TRUE(model->phase().report);
  EXPECT_NE(model->phase().report->reviewText().find("**Contact**\nme@example.org\n"), std::string::npos);
}

TEST_F(ReportProblemViewTest, ReturnAndEscapeFollowTheScreen) {
  auto* contact = child<QLineEdit>("contact");
  key(contact, Qt::Key_Return);
  EXPECT_TRUE(factRequests.empty()) << "Review is disabled on a blank form";
  // Return in a text area is a new line, not Review.
  typeInto("whatHappened", QStringLiteral("It froze"));
  key(child<QPlainTextEdit>("whatHappened"), Qt::Key_Return);
  EXPECT_TRUE(factRequests.empty());
  key(contact, Qt::Key_Return);
  ASSERT_EQ(factRequests.size(), 1u);
  factRequests.back()(reportViewFacts());
  ASSERT_EQ(model->phase().kind, Phase::Kind::reviewing);

  auto* report = child<QPlainTextEdit>("report");
  key(report, Qt::Key_Return);
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(model->phase().kind, Phase::Kind::sending);
  EXPECT_FALSE(child<QAbstractButton>("edit")->isEnabled());
  EXPECT_FALSE(child<QAbstractButton>("send")->isEnabled());
  EXPECT_TRUE(child<QProgressBar>("sending")->isVisibleTo(view.operator->()));
  EXPECT_EQ(child<QProgressBar>("sending")->accessibleName(), QStringLiteral("Sending report"));
  key(report, Qt::Key_Return);
  key(report, Qt::Key_Escape);
  EXPECT_EQ(sends.size(), 1u) << "neither key acts while sending";
  EXPECT_EQ(model->phase().kind, Phase::Kind::sending);

  sends.back().second(ProblemReportFailure::refused(500));
  auto* callout = child<ReportCallout>("failure");
  EXPECT_EQ(callout->text(),
            QStringLiteral("The report service couldn't take the report right now. Your words are "
                           "still here, so you can try again later."));
  EXPECT_EQ(QApplication::focusWidget() == callout || callout->hasFocus() || view->focusWidget() == callout,
            true)
      << "the failure takes the focus to be read";
  EXPECT_EQ(child<QAbstractButton>("send")->text(), QStringLiteral("Try Again"));
  key(callout, Qt::Key_Escape);
  EXPECT_EQ(model->phase(), Phase::editing()) << "Escape is Edit";
  EXPECT_EQ(child<QPlainTextEdit>("whatHappened")->toPlainText(), QStringLiteral("It froze\n"));
  key(contact, Qt::Key_Escape);
  EXPECT_EQ(closes, 1) << "Escape on the form closes";

  key(contact, Qt::Key_Return);
  factRequests.back()(reportViewFacts());
  key(report, Qt::Key_Return);
  sends.back().second(std::nullopt);
  EXPECT_EQ(view->focusWidget(), view->findChild<QWidget*>(QStringLiteral("done")));
  key(view->findChild<QWidget*>(QStringLiteral("done")), Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  key(view->findChild<QWidget*>(QStringLiteral("done")), Qt::Key_Return);
  EXPECT_EQ(closes, 2) << "Return is Done";
  EXPECT_EQ(model->phase(), Phase::sent());
}

TEST_F(ReportProblemViewTest, TheReviewShowsTheReportVerbatimAndScrollsInsideItsBox) {
  model->setWhatHappened("**Not bold** <i>not italic</i>\n" + std::string(3000, 'x') + "\n# not a heading");
  for (int i = 0; i < 60; ++i) model->setWhatHappened(model->whatHappened() + "\nline " + std::to_string(i));
  view->show();
  reviewNow();
  auto* report = child<QPlainTextEdit>("report");
  EXPECT_EQ(report->toPlainText().toStdString(), model->phase().report->reviewText());
  EXPECT_TRUE(report->isReadOnly());
  EXPECT_TRUE(report->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  EXPECT_GT(report->verticalScrollBar()->maximum(), 0);
  const QRect send = child<QWidget>("send")->geometry();
  report->verticalScrollBar()->setValue(report->verticalScrollBar()->maximum());
  EXPECT_EQ(child<QWidget>("send")->geometry(), send) << "the buttons stay in place";
  EXPECT_LE(child<QWidget>("send")->mapTo(view.operator->(), QPoint(0, send.height())).y(), 580 - 24);
  view->hide();
}

// The window grows rather than cut the buttons off when the form cannot
// fit into 580 pixels (a crash offer, a validation message and long wrapped
// texts), and keeps its size otherwise.
TEST_F(ReportProblemViewTest, AFullFormFitsTheWindow) {
  view->show();
  EXPECT_EQ(view->size(), QSize(520, 580));
  crashToOffer = reportViewCrash();
  model->prepareToShow();
  model->setWhatHappened(std::string(2000, 'w'));
  model->setContact("not an address");
  QApplication::processEvents();
  for (const char* name : {"reviewReport", "cancel", "includeCrash", "contactMessage", "contact"}) {
    QWidget* widget = child<QWidget>(name);
    const QPoint bottom = widget->mapTo(view.operator->(), QPoint(0, widget->height()));
    EXPECT_LE(bottom.y(), view->height() - 24) << name;
    EXPECT_GT(widget->height(), 0) << name;
  }
  EXPECT_GE(child<QWidget>("whatHappened")->parentWidget()->height(), 120);
  EXPECT_GE(child<QWidget>("expected")->parentWidget()->height(), 64);
  for (const ReportTextLabel* label : view->findChildren<ReportTextLabel*>()) {
    if (label->isVisibleTo(view.operator->())) {
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    }
  }
  view->hide();
}

// Drawn still, the inputs show the model's texts in the boxes and sizes of
// the live form but take no typing and no focus, the validation message
// still follows the contact, and the review's report is cut off instead of
// scrolling.
TEST_F(ReportProblemViewTest, AStillViewShowsTheModelWithoutInputsOrScrolling) {
  ReportProblemView::Options options;
  options.crashDate = [](double) { return std::string("Dec 17, 2025"); };
  options.staticGallery = true;
  ReportProblemView still(*model, *theme, std::move(options));
  std::string longText = "The week view froze.";
  for (int i = 0; i < 40; ++i) longText += "\nline " + std::to_string(i);
  model->setWhatHappened(longText);
  model->setExpected("The block to move to Friday.");
  model->setContact("me@example");
  view->show();
  still.show();
  QApplication::processEvents();

  const auto stillChild = [&still]<class W>(W*, const char* name) {
    W* found = still.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  };
  for (const char* name : {"whatHappened", "expected"}) {
    auto* editor = stillChild(static_cast<QPlainTextEdit*>(nullptr), name);
    EXPECT_EQ(editor->toPlainText(), child<QPlainTextEdit>(name)->toPlainText()) << name;
    EXPECT_TRUE(editor->isReadOnly()) << name;
    EXPECT_EQ(editor->focusPolicy(), Qt::NoFocus) << name;
    EXPECT_EQ(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
    EXPECT_EQ(editor->parentWidget()->geometry(), child<QPlainTextEdit>(name)->parentWidget()->geometry())
        << name;
  }
  auto* contact = stillChild(static_cast<QLineEdit*>(nullptr), "contact");
  EXPECT_EQ(contact->text(), QStringLiteral("me@example"));
  EXPECT_TRUE(contact->isReadOnly());
  EXPECT_EQ(contact->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(stillChild(static_cast<QWidget*>(nullptr), "contactMessage")->isVisible());
  for (const AppearanceTheme look : {AppearanceTheme::light, AppearanceTheme::dark}) {
    theme->setStoredTheme(look);
    reportViewKeep(still.grab().toImage(), look == AppearanceTheme::light
                                               ? QStringLiteral("report-still-form-light")
                                               : QStringLiteral("report-still-form-dark"));
  }
  theme->setStoredTheme(AppearanceTheme::light);

  // Typing into a still box changes nothing.
  auto* what = stillChild(static_cast<QPlainTextEdit*>(nullptr), "whatHappened");
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(what, &typed);
  EXPECT_EQ(model->whatHappened(), longText);

  model->setContact("me@example.org");
  QApplication::processEvents();
  EXPECT_FALSE(stillChild(static_cast<QWidget*>(nullptr), "contactMessage")->isVisible());
  reviewNow();
  QApplication::processEvents();
  auto* report = stillChild(static_cast<QPlainTextEdit*>(nullptr), "report");
  EXPECT_EQ(report->toPlainText().toStdString(), model->phase().report->reviewText());
  EXPECT_EQ(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_FALSE(report->verticalScrollBar()->isVisible());
  EXPECT_FALSE(report->hasFocus());
  reportViewKeep(still.grab().toImage(), QStringLiteral("report-still-review-light"));
  still.hide();
  view->hide();
}

TEST(ReportProblemWindowTest, ClosingHidesAndKeepsTheModel) {
  reportViewApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  ReportProblemModel model(
      {[](auto) {}, [](ProblemReport, auto) {}, [](auto reply) { reply(std::nullopt); }, [] {}});
  ReportProblemWindow window(model, theme);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Report a Problem"));
  window.reveal();
  EXPECT_EQ(window.size(), QSize(520, 580));
  model.setWhatHappened("kept");
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window.view().findChild<QWidget*>(QStringLiteral("contact")), &escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(model.whatHappened(), "kept");
  window.reveal();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.view().findChild<QPlainTextEdit*>(QStringLiteral("whatHappened"))->toPlainText(),
            QStringLiteral("kept"));
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// A build without a report service: the window says so from its first
// screen, never tries to send, and copies or saves the report instead.
TEST(ReportProblemNoServiceViewTest, CopiesOrSavesTheReportAndSendsNothing) {
  reportViewApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  std::vector<ReportProblemModel::Reply<ReportDiagnostics>> facts;
  ReportProblemModel model({[&](auto reply) { facts.push_back(std::move(reply)); },
                            {},
                            [](auto reply) { reply(std::nullopt); },
                            [] {}});
  const QString folder =
      QDir::temp().filePath(QStringLiteral("orlune-report-save-%1").arg(QCoreApplication::applicationPid()));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  std::vector<QString> asked;
  std::optional<QString> answer = QDir(folder).filePath(QStringLiteral("report.txt"));
  ReportProblemView::Options options;
  options.chooseSaveFile = [&](const QString& suggested) {
    asked.push_back(suggested);
    return answer;
  };
  ReportProblemView view(model, theme, std::move(options));
  view.show();
  EXPECT_FALSE(model.sendsReports());
  EXPECT_TRUE(view.screen().subtitle.starts_with("This build of Orlune can't send reports"));
  model.setWhatHappened("It froze.");
  model.review();
  ASSERT_EQ(facts.size(), 1u);
  facts.back()(reportViewFacts());
  const ReportProblemScreen& screen = view.screen();
  ASSERT_EQ(screen.kind, ReportProblemScreen::Kind::review);
  EXPECT_EQ(screen.primaryTitle, "Copy Report");
  EXPECT_EQ(screen.saveTitle, "Save to File\u2026");
  auto* callout = view.findChild<ReportCallout*>(QStringLiteral("failure"));
  ASSERT_NE(callout, nullptr);
  EXPECT_TRUE(callout->isVisible());
  EXPECT_EQ(callout->text(), QStringLiteral("This build of Orlune has no report service, so nothing is sent. "
                                            "Copy the report or save it to a file."));
  for (const AppearanceTheme look : {AppearanceTheme::light, AppearanceTheme::dark}) {
    theme.setStoredTheme(look);
    reportViewKeep(view.grab().toImage(), look == AppearanceTheme::light
                                              ? QStringLiteral("report-no-service-light")
                                              : QStringLiteral("report-no-service-dark"));
  }

  // Return copies: the clipboard holds the review text, and the notice says so.
  QApplication::clipboard()->clear();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&view, &enter);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), screen.reportText);
  EXPECT_EQ(callout->text(), QStringLiteral("The report is on the clipboard."));
  EXPECT_EQ(model.phase().kind, Phase::Kind::reviewing) << "nothing was sent";

  // Save writes the same text to the chosen file.
  auto* save = view.findChild<QAbstractButton*>(QStringLiteral("save"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(save->isVisible());
  save->click();
  EXPECT_EQ(asked, (std::vector<QString>{QStringLiteral("Orlune problem report.txt")}));
  QFile written(*answer);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), screen.reportText + "\n");
  EXPECT_EQ(callout->text(), QStringLiteral("The report is saved in report.txt."));
  // A place that cannot be written says so; a cancelled choice changes nothing.
  answer = QDir(folder).filePath(QStringLiteral("missing/report.txt"));
  save->click();
  EXPECT_EQ(callout->text(), QStringLiteral("Orlune couldn't save the report there. Choose another place."));
  answer.reset();
  save->click();
  EXPECT_EQ(callout->text(), QStringLiteral("Orlune couldn't save the report there. Choose another place."));
  model.send();
  EXPECT_EQ(model.phase().kind, Phase::Kind::reviewing);
  QDir(folder).removeRecursively();
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// Without a report service the crash offer says where the details go, and
// a screen reader hears the same words on the checkbox.
TEST(ReportProblemNoServiceViewTest, TheCrashOfferSpeaksOfTheCopiedOrSavedReport) {
  reportViewApp();
  QtTheme qtTheme;
  LiveTheme theme(qtTheme);
  ReportProblemModel model({[](auto) {}, {}, [](auto reply) { reply(reportViewCrash()); }, [] {}});
  ReportProblemView::Options options;
  options.crashDate = [](double) { return std::string("Dec 17, 2025"); };
  ReportProblemView view(model, theme, std::move(options));
  view.show();
  model.prepareToShow();
  auto* label = view.findChild<ReportTextLabel*>(QStringLiteral("crashOffer"));
  auto* check = view.findChild<QCheckBox*>(QStringLiteral("includeCrash"));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isVisibleTo(&view));
  EXPECT_EQ(label->text(),
            QStringLiteral("Orlune quit unexpectedly on Dec 17, 2025. Include the crash details in "
                           "the report you copy or save?"));
  EXPECT_EQ(check->accessibleName(), label->text());
}

}  // namespace
}  // namespace orlune
