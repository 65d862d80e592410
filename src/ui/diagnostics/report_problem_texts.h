#pragma once

#include <string>
#include <string_view>

#include "base/localization.h"
#include "diagnostics/problem_report_sender.h"

namespace orlune {

// The report window's texts. Each is looked up by its English wording; a
// text with a value keeps its placeholder in the key and gets the value
// after lookup. The report's own review text is never looked up.
namespace report_problem_texts {

inline constexpr LocalizedString kWindowTitle{"Report a Problem", "Report a Problem",
                                              "Title of the window for sending a problem report."};

inline constexpr LocalizedString kFormTitle{"Report a problem", "Report a problem", ""};
inline constexpr LocalizedString kFormSubtitle{
    "Your report goes to the people making Orlune. It has what you write here and a few facts about the app, "
    "like its version and which permissions are on. Nothing Orlune recorded about your work is included.",
    "Your report goes to the people making Orlune. It has what you write here and a few facts about the app, "
    "like its version and which permissions are on. Nothing Orlune recorded about your work is included.",
    ""};
// A build without a report service says so, and the report is copied or
// saved instead of sent.
inline constexpr LocalizedString kFormSubtitleNoService{
    "This build of Orlune can't send reports, so you can copy your report or save it to a file and share it "
    "yourself. It has what you write here and a few facts about the app, like its version and which "
    "permissions are on. Nothing Orlune recorded about your work is included.",
    "This build of Orlune can't send reports, so you can copy your report or save it to a file and share it "
    "yourself. It has what you write here and a few facts about the app, like its version and which "
    "permissions are on. Nothing Orlune recorded about your work is included.",
    "Report window subtitle in a build that has no report service."};
inline constexpr LocalizedString kWhatHappened{"What happened?", "What happened?", ""};
inline constexpr LocalizedString kExpected{"What did you expect to happen?", "What did you expect to happen?",
                                           ""};
inline constexpr LocalizedString kOptional{"Optional", "Optional", ""};
inline constexpr LocalizedString kContact{"Your email, if you'd like a reply",
                                          "Your email, if you'd like a reply", ""};
inline constexpr LocalizedString kContactInvalid{"That doesn't look like an email address.",
                                                 "That doesn't look like an email address.", ""};
inline constexpr LocalizedString kCrashOffer{"Orlune quit unexpectedly on %@. Include the crash details?",
                                             "Orlune quit unexpectedly on %@. Include the crash details?",
                                             ""};
// Without a report service the crash details go into the report the user
// copies or saves.
inline constexpr LocalizedString kCrashOfferNoService{
    "Orlune quit unexpectedly on %@. Include the crash details in the report you copy or save?",
    "Orlune quit unexpectedly on %@. Include the crash details in the report you copy or save?",
    "Label of the crash checkbox in a build that has no report service. Placeholder: the crash date."};
inline constexpr LocalizedString kCancel{"Cancel", "Cancel", ""};
inline constexpr LocalizedString kReviewReport{"Review Report", "Review Report", ""};

inline constexpr LocalizedString kReviewTitle{"Check your report", "Check your report", ""};
inline constexpr LocalizedString kReviewSubtitle{
    "This is exactly what will be sent, and how it will read when it arrives.",
    "This is exactly what will be sent, and how it will read when it arrives.", ""};
inline constexpr LocalizedString kReviewSubtitleNoService{
    "This is the whole report, as it reads when you share it.",
    "This is the whole report, as it reads when you share it.",
    "Report review subtitle in a build that has no report service."};
inline constexpr LocalizedString kNoService{
    "This build of Orlune has no report service, so nothing is sent. Copy the report or save it to a file.",
    "This build of Orlune has no report service, so nothing is sent. Copy the report or save it to a file.",
    "Report review notice in a build that has no report service."};
inline constexpr LocalizedString kCopyReport{"Copy Report", "Copy Report",
                                             "Report review button: copies the report text."};
inline constexpr LocalizedString kSaveReport{"Save to File\u2026", "Save to File\u2026",
                                             "Report review button: saves the report text to a file."};
inline constexpr LocalizedString kReportCopied{"The report is on the clipboard.",
                                               "The report is on the clipboard.",
                                               "Report review notice after Copy Report."};
inline constexpr LocalizedString kReportSaved{"The report is saved in %@.", "The report is saved in %@.",
                                              "Report review notice after saving. Placeholder: file name."};
inline constexpr LocalizedString kReportNotSaved{
    "Orlune couldn't save the report there. Choose another place.",
    "Orlune couldn't save the report there. Choose another place.",
    "Report review notice when the report file could not be written."};
inline constexpr LocalizedString kEdit{"Edit", "Edit", ""};
inline constexpr LocalizedString kSendReport{"Send Report", "Send Report", ""};
inline constexpr LocalizedString kTryAgain{"Try Again", "Try Again", ""};
// The name a screen reader gives the spinner while a report is sent.
inline constexpr LocalizedString kSending{"Sending report", "Sending report", ""};

inline constexpr LocalizedString kUnreachable{
    "Orlune couldn't reach the report service. Check your connection and try again.",
    "Orlune couldn't reach the report service. Check your connection and try again.", ""};
inline constexpr LocalizedString kTooManyReports{
    "A lot of reports came from this network just now. Wait a minute and try again.",
    "A lot of reports came from this network just now. Wait a minute and try again.", ""};
inline constexpr LocalizedString kRefused{
    "The report service couldn't take the report right now. Your words are still here, so you can try again "
    "later.",
    "The report service couldn't take the report right now. Your words are still here, so you can try again "
    "later.",
    ""};

inline constexpr LocalizedString kSentTitle{"Report sent", "Report sent", ""};
inline constexpr LocalizedString kSentSubtitle{"Thanks. It's with the people making Orlune now.",
                                               "Thanks. It's with the people making Orlune now.", ""};
inline constexpr LocalizedString kDone{"Done", "Done", ""};

// The contact field's placeholder; not a text of its own.
inline constexpr std::string_view kContactPlaceholder = "name@example.com";

}  // namespace report_problem_texts

// The callout's text for a failed attempt: no answer, too many reports
// (refused with 429), any other refusal. The status is never shown.
std::string reportFailureText(const ProblemReportFailure& failure, const Localizer& localizer);

// The crash checkbox's label with the crash's date in it; a build without a
// report service offers the crash for the report that is copied or saved.
std::string crashOfferLabel(std::string_view dateText, const Localizer& localizer, bool sendsReports = true);

}  // namespace orlune
