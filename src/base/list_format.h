#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// Joins texts the way the locale writes a list of items ("and" lists, wide
// form): in English "Ana", "Ana and Ben", "Ana, Ben, and Cy". `locale` is an
// ICU locale identifier; empty means the process's default locale. The
// items are placed as they are, never read as patterns. Should ICU refuse
// the locale, the items are joined with ", ". Any thread.
std::string joinedListText(const std::vector<std::string>& items, std::string_view locale = {});

}  // namespace orlune
