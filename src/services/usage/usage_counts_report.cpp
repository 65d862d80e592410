#include "services/usage/usage_counts_report.h"

namespace orlune {

namespace {

constexpr std::array<std::string_view, 6> kScreenTexts = {"today", "streams", "insights",
                                                          "plan",  "you",     "settings"};

}  // namespace

std::string_view usageScreenText(UsageScreen screen) {
  return kScreenTexts[static_cast<std::size_t>(screen)];
}

std::optional<UsageScreen> usageScreenFromText(std::string_view text) {
  for (std::size_t i = 0; i < kScreenTexts.size(); ++i) {
    if (kScreenTexts[i] == text) return static_cast<UsageScreen>(i);
  }
  return std::nullopt;
}

std::string UsageCountsReport::Version::text() const {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '.';
    out += std::to_string(parts[i]);
  }
  return out;
}

std::optional<UsageCountsReport::Version> UsageCountsReport::Version::parse(
    const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::vector<std::string_view> pieces;
  std::string_view rest = *text;
  while (true) {
    const std::size_t dot = rest.find('.');
    pieces.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
    if (pieces.size() > 4) return std::nullopt;
  }
  if (pieces.empty() || pieces.size() > 4) return std::nullopt;
  Version version;
  for (std::string_view piece : pieces) {
    if (piece.empty() || piece.size() > 6) return std::nullopt;
    std::int64_t value = 0;
    for (char c : piece) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    version.parts.push_back(value);
  }
  return version;
}

UsageCountsReport::Properties UsageCountsReport::eventProperties(const UsageCountsReport& report) {
  auto versionText = [](const std::optional<Version>& v) { return v ? v->text() : std::string("unknown"); };
  Properties p;
  p.emplace_back("install_id", lowercaseUUID(report.installID).value_or(report.installID));
  p.emplace_back("app_version", versionText(report.appVersion));
  p.emplace_back("app_build", versionText(report.appBuild));
  p.emplace_back("channel", std::string("beta"));
  p.emplace_back("macos_major", report.osMajor);
  p.emplace_back("days_active_last_7", report.daysActiveLast7);
  p.emplace_back("onboarding_finished", report.onboardingFinished);
  p.emplace_back("calendar_on", report.calendarOn);
  p.emplace_back("notifications_on", report.notificationsOn);
  p.emplace_back("people_on", report.peopleOn);
  p.emplace_back(kPersonProfileProperty, false);
  p.emplace_back(kLocationProperty, true);
  for (Screen screen : kAllScreens) {
    const auto found = report.screenOpens.find(screen);
    p.emplace_back("opens_" + std::string(usageScreenText(screen)),
                   found == report.screenOpens.end() ? std::int64_t{0} : found->second);
  }
  return p;
}

std::optional<std::string> lowercaseUUID(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return std::nullopt;
      continue;
    }
    if (c >= '0' && c <= '9') continue;
    if (c >= 'a' && c <= 'f') continue;
    if (c >= 'A' && c <= 'F') {
      out[i] = static_cast<char>(c - 'A' + 'a');
      continue;
    }
    return std::nullopt;
  }
  return out;
}

}  // namespace orlune
