#include "app/x11_window_activation.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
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

std::optional<std::uint32_t> x11ServerTimeNow() {
  xcb_screen_t* screen = nullptr;
  const XcbConnection connection = connectToDisplay(&screen);
  if (!connection) return std::nullopt;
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
  return time;
}

std::string x11StartupIdNow() {
  const std::optional<std::uint32_t> time = x11ServerTimeNow();
  if (!time) return {};
  return "orlune-" + std::to_string(::getpid()) + "_TIME" + std::to_string(*time);
}

std::string startupRemovalMessage(std::string_view startupId) {
  std::string message = "remove: ID=\"";
  for (const char c : startupId) {
    if (c == '"' || c == '\\') message += '\\';
    message += c;
  }
  return message + '"';
}

bool completeX11Startup(std::string_view startupId) {
  xcb_screen_t* screen = nullptr;
  const XcbConnection connection = connectToDisplay(&screen);
  if (!connection) return false;
  xcb_connection_t* c = connection.get();
  // The message travels in pieces of 20 bytes, its closing NUL included,
  // each naming a window of the sender's.
  const std::string message = startupRemovalMessage(startupId);
  const xcb_window_t sender = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, screen->root, -100, -100, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_atom_t begin = internAtom(c, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = internAtom(c, "_NET_STARTUP_INFO");
  const std::size_t length = message.size() + 1;
  for (std::size_t offset = 0; offset < length; offset += 20) {
    xcb_client_message_event_t piece{};
    piece.response_type = XCB_CLIENT_MESSAGE;
    piece.format = 8;
    piece.window = sender;
    piece.type = offset == 0 ? begin : more;
    std::memcpy(piece.data.data8, message.c_str() + offset, std::min<std::size_t>(20, length - offset));
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&piece));
  }
  xcb_destroy_window(c, sender);
  // A round trip: every piece has reached the server before the connection goes.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return xcb_connection_has_error(c) == 0;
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
