#include "app/x11_window_activation.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orlune {

namespace {

struct XcbDisconnect {
  void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

XcbConnection connectToDisplay(xcb_screen_t** screen) {
  int preferred = 0;
  XcbConnection connection(xcb_connect(nullptr, &preferred));
  if (!connection || xcb_connection_has_error(connection.get())) return nullptr;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < preferred && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return nullptr;
  *screen = screens.data;
  return connection;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace

std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId) {
  const auto at = startupId.rfind("_TIME");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startupId.substr(at + 5);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return value;
}

std::string x11StartupIdNow() {
  xcb_screen_t* screen = nullptr;
  const XcbConnection connection = connectToDisplay(&screen);
  if (!connection) return {};
  xcb_connection_t* c = connection.get();
  // The server stamps a property change on a window of our own with its
  // time: the one reliable way to read it.
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t name = internAtom(c, "_ORLUNE_TIME");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  std::optional<std::uint32_t> time;
  while (!time) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_wait_for_event(c), &std::free);
    if (!event) break;
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      time = reinterpret_cast<xcb_property_notify_event_t*>(event.get())->time;
    }
  }
  xcb_destroy_window(c, window);
  xcb_flush(c);
  if (!time) return {};
  return "orlune-" + std::to_string(::getpid()) + "_TIME" + std::to_string(*time);
}

bool requestX11WindowActivation(std::uint32_t window, std::uint32_t timestamp) {
  xcb_screen_t* screen = nullptr;
  const XcbConnection connection = connectToDisplay(&screen);
  if (!connection) return false;
  xcb_connection_t* c = connection.get();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = internAtom(c, "_NET_ACTIVE_WINDOW");
  message.data.data32[0] = 1;  // from an application
  message.data.data32[1] = timestamp;
  message.data.data32[2] = XCB_NONE;
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  // A round trip: the request has reached the server before the connection goes.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return xcb_connection_has_error(c) == 0;
}

}  // namespace orlune
