#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/claims/you_profile_tool_loop_finding.h"
#include "profile/narration/you_profile_shared_copy.h"

namespace orlune {

// The past-tense sentence of a chapter's template key, asking the chapters
// in their fixed order (working time, focus, tools and flow, work and
// personal, what you work on, meetings, plans); the first answer wins. None
// when no chapter knows the key or its values are unusable.
std::optional<std::string> youProfileEarlierChapterSentence(std::string_view key,
                                                            const std::map<std::string, std::string>& values,
                                                            const YouProfileSharedCopy& shared);

// The tools marked in the past-tense sentence of a tools and flow key,
// anchored at its loop phrase; empty for every other key.
std::vector<YouProfileToolMark> youProfileEarlierChapterMarks(
    std::string_view key, const std::map<std::string, std::string>& values,
    const YouProfileSharedCopy& shared);

}  // namespace orlune
