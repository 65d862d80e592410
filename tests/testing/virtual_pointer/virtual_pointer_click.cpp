// virtual_pointer_click X Y WIDTH HEIGHT: moves a virtual pointer to the
// point (X, Y) of a WIDTH x HEIGHT screen and clicks its left button there,
// as a person's mouse would, then takes the pointer away. Exit status 0 when
// the compositor took every request.

#include <linux/input-event-codes.h>
#include <time.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "virtual-pointer-client-protocol.h"

// The protocol's interface tables, as wayland-scanner generated them (C),
// after the header that declares them with external linkage.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "virtual-pointer-protocol.c"
}
#pragma GCC diagnostic pop

namespace {

struct Globals {
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  wl_seat* seat = nullptr;
};

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !globals->manager) {
    globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void removed(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {announced, removed};

std::uint32_t milliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

// Sends what is queued and waits until the compositor has handled it, then
// lets it act on it (a press is seen apart from its release).
bool settle(wl_display* display) {
  if (wl_display_roundtrip(display) < 0) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const auto x = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const auto y = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const auto width = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const auto height = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  if (wl_display_roundtrip(display) < 0 || !globals.manager) {
    std::fprintf(stderr, "the compositor offers no virtual pointer\n");
    wl_display_disconnect(display);
    return 1;
  }
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
  zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), x, y, width, height);
  zwlr_virtual_pointer_v1_frame(pointer);
  bool ok = settle(display);
  zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
  zwlr_virtual_pointer_v1_frame(pointer);
  ok = ok && settle(display);
  zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer);
  ok = ok && settle(display);
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(globals.manager);
  if (globals.seat) wl_seat_destroy(globals.seat);
  wl_registry_destroy(registry);
  ok = ok && wl_display_roundtrip(display) >= 0;
  wl_display_disconnect(display);
  return ok ? 0 : 1;
}
