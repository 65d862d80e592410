#include "profile/narration/you_profile_earlier_claim_chapters.h"

#include <array>
#include <functional>

#include "profile/narration/you_profile_earlier_claim_text.h"

namespace orlune {

std::optional<std::string> youProfileEarlierChapterSentence(std::string_view key,
                                                            const std::map<std::string, std::string>& values,
                                                            const YouProfileSharedCopy& shared) {
  using ChapterSentence = std::function<std::optional<std::string>()>;
  const YouProfileEarlierClaimText earlier(shared);
  const auto noChapterSentence = [] { return std::optional<std::string>(); };
  // Chapters without past-tense sentences of their own answer none.
  const std::array<ChapterSentence, 7> chapters = {
      noChapterSentence,                                      // working time
      [&] { return earlier.focusSentence(key, values); },     // focus
      noChapterSentence,                                      // tools and flow
      noChapterSentence,                                      // work and personal
      noChapterSentence,                                      // what you work on
      [&] { return earlier.meetingsSentence(key, values); },  // meetings
      noChapterSentence,                                      // plans
  };
  for (const ChapterSentence& chapter : chapters) {
    if (std::optional<std::string> text = chapter()) return text;
  }
  return std::nullopt;
}

}  // namespace orlune
