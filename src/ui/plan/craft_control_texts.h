#pragma once

#include "base/localization.h"

namespace orlune {

// The Plan page's control titles, looked up like every other text.
namespace craft_control_texts {

inline constexpr LocalizedString kAgree{"plan.review.agree", "Agree",
                                        "Plan review: accept the suggested focus hold or move"};
inline constexpr LocalizedString kSkip{"plan.review.skip", "Skip", "Plan review: leave the suggestion out"};
inline constexpr LocalizedString kPrevious{"plan.review.previous", "Previous",
                                           "Plan review: go back to the previous suggestion"};
inline constexpr LocalizedString kNext{"plan.review.next", "Next",
                                       "Plan review: go on to the next suggestion"};
inline constexpr LocalizedString kFinish{"plan.review.finish", "Finish",
                                         "Plan review: write the agreed holds to the calendar"};
inline constexpr LocalizedString kTryAgain{"plan.actions.tryAgain", "Try Again",
                                           "Plan action list: write a hold that failed again"};
inline constexpr LocalizedString kPreviousWeek{"plan.controls.previousWeek", "Previous week",
                                               "Plan controls: step to the week before"};
inline constexpr LocalizedString kNextWeek{"plan.controls.nextWeek", "Next week",
                                           "Plan controls: step to the week after"};

}  // namespace craft_control_texts

}  // namespace orlune
