#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// The example pictures of the tour, in order.
enum class OnboardingPicture : std::uint8_t { todayPanel, day, streams, insights, plan, you };

inline constexpr std::array<OnboardingPicture, 6> kOnboardingPictures{
    OnboardingPicture::todayPanel, OnboardingPicture::day,  OnboardingPicture::streams,
    OnboardingPicture::insights,   OnboardingPicture::plan, OnboardingPicture::you};

std::string_view rawValue(OnboardingPicture picture);
std::optional<OnboardingPicture> onboardingPictureFromRaw(std::string_view raw);
// "onboarding-" + raw value + "-light" or "-dark": the picture's resource.
std::string onboardingPictureAssetName(OnboardingPicture picture, bool dark);

// The twelve screens of the first run, in the order they are shown; the raw
// value is the screen's index.
enum class OnboardingScreen : std::uint8_t {
  welcome,
  privacy,
  permission,
  calendar,
  todayPanel,
  day,
  streams,
  insights,
  plan,
  you,
  startup,
  done
};

inline constexpr int kOnboardingScreenCount = 12;
inline constexpr int kOnboardingLastStep = kOnboardingScreenCount - 1;

// The screen at a step; none outside 0…11.
std::optional<OnboardingScreen> onboardingScreen(int step);
inline int rawValue(OnboardingScreen screen) { return static_cast<int>(screen); }

const LocalizedString& onboardingEyebrow(OnboardingScreen screen);
const LocalizedString& onboardingHeadline(OnboardingScreen screen);
// The tour screens' picture of the same name; none for the others.
std::optional<OnboardingPicture> onboardingScreenPicture(OnboardingScreen screen);

// Upper-cased by the locale-independent mapping, as the eyebrow shows.
std::string onboardingUppercased(std::string_view text);

}  // namespace orlune
