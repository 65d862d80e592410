#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "base/localization.h"
#include "model/streams/designation.h"

namespace orlune {

// The three entries of the menu that says whether an item counts as work:
// Orlune decides from the category, always work, always personal.
enum class DesignationChoice : std::uint8_t { automatic, work, personal };

// In menu order.
const std::array<DesignationChoice, 3>& allDesignationChoices();

// "automatic", "work", "personal".
std::string_view designationChoiceRawValue(DesignationChoice choice);
// Exactly one of the three raw values; none for any other text.
std::optional<DesignationChoice> designationChoiceFromRawValue(std::string_view raw);

// The entry's label, looked up by its English text.
const LocalizedString& designationChoiceLabel(DesignationChoice choice);

// No stored designation is automatic; work and personal map to themselves.
DesignationChoice designationChoiceFor(std::optional<Designation> designation);
// The designation to store for a choice: none for automatic.
std::optional<Designation> designationFor(DesignationChoice choice);

}  // namespace orlune
