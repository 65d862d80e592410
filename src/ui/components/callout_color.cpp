#include "ui/components/callout_color.h"

#include "ui/theme/theme_tokens.h"

namespace orlune {

CalloutColors calloutColors(CalloutColor color) {
  switch (color) {
    case CalloutColor::orange:
      return {theme::coral, theme::coral13};
    case CalloutColor::yellow:
      return {theme::yellow, theme::amber14};
    case CalloutColor::blue:
      return {theme::selectionFill, theme::selectionFill11};
    case CalloutColor::purple:
      return {theme::indigo, theme::violetBlue10};
    case CalloutColor::secondary:
      return {theme::mutedInk, theme::foreground5};
  }
  return {theme::mutedInk, theme::foreground5};
}

}  // namespace orlune
