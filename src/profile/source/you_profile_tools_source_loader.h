#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/claims/you_profile_tools_source.h"
#include "profile/daily_facts/you_profile_chapter_facts.h"

namespace orlune {

class Connection;

// The tools-and-flow chapter's material from the attributions of the days
// before `beforeDay`: the three main tools, one loop day per chapter-fact day
// given (in their order) with its sessions whose loops came around at least
// three times, and the names of every tool these mention. Runs inside the
// caller's read; throws the database error. Rows that do not fit a loop of
// such a session are ignored.
YouProfileToolsSource loadYouProfileToolsSource(
    std::string_view beforeDay,
    const std::vector<std::pair<std::string, YouProfileChapterFacts>>& chapterDays, Connection& database);

// The name, entry points (desktop, web, terminal order) and "tool_hours" time
// of each key that has a "tool_hours" or "session_tools" row before
// `beforeDay`, whatever its chapter-facts version. Keys are read in batches
// of at most 500; no statement for an empty list.
std::map<std::string, YouProfileToolName> loadYouProfileToolNames(const std::vector<std::string>& keys,
                                                                  std::string_view beforeDay,
                                                                  Connection& database);

// The work type with the most "tool_hours" time of each key (on equal time
// the one first in text order); a key whose largest is "Unclassified" gets
// none. No statement for an empty list.
std::map<std::string, std::string> loadYouProfileLargestKinds(const std::vector<std::string>& keys,
                                                              std::string_view beforeDay,
                                                              Connection& database);

}  // namespace orlune
