#include "ui/onboarding/onboarding_screen.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orlune {

namespace {

struct ScreenTexts {
  LocalizedString eyebrow;
  LocalizedString headline;
};

// Eyebrows shared with the tour's row titles use the same entries.
constexpr std::array<ScreenTexts, kOnboardingScreenCount> kScreenTexts{{
    {{"onboarding.welcome.eyebrow", "Welcome", "Onboarding eyebrow above the title on the welcome screen"},
     {"onboarding.welcome.headline", "See where your time goes.", "Onboarding welcome screen: title"}},
    {{"onboarding.privacy.eyebrow", "What it reads",
      "Onboarding eyebrow above the title on the privacy screen"},
     {"onboarding.privacy.headline", "All local. Never your screen.", "Onboarding privacy screen: title"}},
    {{"onboarding.permission.eyebrow", "One permission",
      "Onboarding eyebrow above the title on the permission screen"},
     {"onboarding.permission.headline", "Turn on activity recording.",
      "Onboarding permission screen: title"}},
    {{"onboarding.calendar.eyebrow", "Optional", "Onboarding eyebrow above the title on the Calendar screen"},
     {"onboarding.calendar.headline", "Add your calendar?", "Onboarding Calendar screen: title"}},
    {{"onboarding.todayPanel.eyebrow", "In the tray",
      "Onboarding eyebrow above the title on the Today panel screen"},
     {"onboarding.todayPanel.headline", "Today, at a glance.", "Onboarding Today panel screen: title"}},
    {{"onboarding.day.eyebrow", "Your days", "Onboarding eyebrow above the title on the day screen"},
     {"onboarding.day.headline", "Every day, as it happened.", "Onboarding day screen: title"}},
    {{"onboarding.streams.eyebrow", "Streams", "Onboarding eyebrow above the title on the Streams screen"},
     {"onboarding.streams.headline", "Work that runs across days.", "Onboarding Streams screen: title"}},
    {{"onboarding.insights.eyebrow", "Insights", "Onboarding eyebrow above the title on the Insights screen"},
     {"onboarding.insights.headline", "Where the time went.", "Onboarding Insights screen: title"}},
    {{"onboarding.plan.eyebrow", "Plan", "Onboarding eyebrow above the title on the Plan screen"},
     {"onboarding.plan.headline", "Room to focus, next week.", "Onboarding Plan screen: title"}},
    {{"onboarding.you.eyebrow", "You", "Onboarding eyebrow above the title on the YOU screen"},
     {"onboarding.you.headline", "How you work, in plain words.", "Onboarding YOU screen: title"}},
    {{"onboarding.startup.eyebrow", "One last choice",
      "Onboarding eyebrow above the title on the startup screen"},
     {"onboarding.startup.headline", "Start automatically?", "Onboarding startup screen: title"}},
    {{"onboarding.done.eyebrow", "Ready", "Onboarding eyebrow above the title on the last screen"},
     {"onboarding.done.headline", "That's everything.", "Onboarding last screen: title"}},
}};

constexpr std::array<std::string_view, 6> kPictureRaw{"today-panel", "day",  "streams",
                                                      "insights",    "plan", "you"};

}  // namespace

std::string_view rawValue(OnboardingPicture picture) {
  return kPictureRaw.at(static_cast<std::size_t>(picture));
}

std::optional<OnboardingPicture> onboardingPictureFromRaw(std::string_view raw) {
  for (OnboardingPicture picture : kOnboardingPictures) {
    if (rawValue(picture) == raw) return picture;
  }
  return std::nullopt;
}

std::string onboardingPictureAssetName(OnboardingPicture picture, bool dark) {
  std::string name = "onboarding-";
  name += rawValue(picture);
  name += dark ? "-dark" : "-light";
  return name;
}

std::optional<OnboardingScreen> onboardingScreen(int step) {
  if (step < 0 || step > kOnboardingLastStep) return std::nullopt;
  return static_cast<OnboardingScreen>(step);
}

const LocalizedString& onboardingEyebrow(OnboardingScreen screen) {
  return kScreenTexts.at(static_cast<std::size_t>(screen)).eyebrow;
}

const LocalizedString& onboardingHeadline(OnboardingScreen screen) {
  return kScreenTexts.at(static_cast<std::size_t>(screen)).headline;
}

std::optional<OnboardingPicture> onboardingScreenPicture(OnboardingScreen screen) {
  const int raw = rawValue(screen);
  if (raw < rawValue(OnboardingScreen::todayPanel) || raw > rawValue(OnboardingScreen::you))
    return std::nullopt;
  return static_cast<OnboardingPicture>(raw - rawValue(OnboardingScreen::todayPanel));
}

std::string onboardingUppercased(std::string_view text) {
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toUpper(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace orlune
