#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orlune {

// How the readers' attribute and role names land on AT-SPI, written down
// once.
//
// Roles: "AXWindow" ← frame, dialog, window, alert, file chooser;
// "AXWebArea" ← web document; "AXStaticText" ← static, label; "AXButton" ←
// push and toggle buttons; "AXHeading" ← heading; "AXLink" ← link;
// "AXToolbar" ← tool bar; "AXTextField" ← entry, password text;
// "AXApplication" ← application; containers (panel, section, filler,
// grouping, scroll pane, document frame) ← "AXGroup"; anything else
// "AXUnknown".
//
// Attributes:
// - "AXRole" ← GetRole through the table above; "AXSubrole" (windows only):
//   frame "AXStandardWindow", dialog, alert and file chooser "AXDialog",
//   window "AXFloatingWindow".
// - "AXTitle" ← the Name property; "AXValue" ← the Name property;
//   "AXDescription" ← the Description property; "AXIdentifier" ← the "id"
//   object attribute.
// - "AXChildren" ← GetChildren; "AXPosition" and "AXSize" ← the Component
//   extents in screen coordinates.
// - On an application: "AXFocusedWindow" ← the child window in the ACTIVE
//   state, else the first SHOWING one with a name; "AXWindows" ← its child windows; "AXMainWindow" does not
//   exist.
// - "AXDocument" ← the element's own Document interface, its "DocURL" (or
//   "URI") attribute; "AXURL" ← the same on a web area.
// - "AXEnhancedUserInterface" ← org.a11y.Status.IsEnabled of the session,
//   read; set only where the user allowed assistive technologies to be
//   switched on, and then for the whole session. "AXManualAccessibility"
//   and "AXCloseButton" do not exist.
// - "ChromeAXNodeId" is listed among the attribute names of every element
//   of an application whose toolkit is Chromium (Chromium itself and the
//   applications built on it).
// - Errors: no accessibility bus reachable (assistive technologies off)
//   → apiDisabled; a peer that is gone → invalidElement; no answer within
//   the timeout → cannotComplete; an interface or property the element
//   lacks → attributeUnsupported.
std::string_view axRoleForAtspiRole(std::uint32_t atspiRole);
std::optional<std::string_view> axSubroleForAtspiRole(std::uint32_t atspiRole);
bool isAtspiWindowRole(std::uint32_t atspiRole);

}  // namespace orlune
