#pragma once

#include <string>
#include <string_view>

namespace orlune {

// The text of the named-evidence statement: the core (meeting cases,
// sustained stretches and the impact of each case), the Zoom part, the
// recurring-meeting part with the calendar, the collaborator part with the
// calendar and people, and the section rows. Named parameters (":periodStart",
// …) carry every value; the only literals are fixed words of the system.
std::string youProfileNamedEvidenceStatement(bool calendarOn, bool peopleOn);

// The core alone, an open WITH list that ends with the `impacts` CTE; a
// SELECT appended to it reads the cases and impacts.
std::string_view youProfileNamedEvidenceCore();

// Text as an SQL string literal: quoted, with every quote doubled.
std::string youProfileSqlTextLiteral(std::string_view text);

// The expressions that name a block's tool and its name: built once per
// process from the terminal agents.
const std::string& youProfileZoomToolKeyExpression();
const std::string& youProfileZoomToolNameExpression();

}  // namespace orlune
