#include "app/x11_pointer_position.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace orlune {

std::optional<WindowPoint> x11PointerPosition(const std::string& displayName) {
  int preferred = 0;
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
      xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &preferred), &xcb_disconnect);
  if (!connection || xcb_connection_has_error(connection.get())) return std::nullopt;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < preferred && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return std::nullopt;
  const xcb_query_pointer_cookie_t cookie = xcb_query_pointer(connection.get(), screens.data->root);
  std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(connection.get(), cookie, nullptr), &std::free);
  if (!reply || !reply->same_screen) return std::nullopt;
  return WindowPoint{reply->root_x, reply->root_y};
}

}  // namespace orlune
