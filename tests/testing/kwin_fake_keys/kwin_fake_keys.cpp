// Presses the keys named on the command line (Linux input codes: 29 left
// Ctrl, 42 left Shift, 35 H) together, in order, and lets them go in the
// reverse order, through KWin's fake-input protocol: input KWin handles as
// its own, global shortcuts first. Exits 2 when KWin does not offer the
// protocol.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

// The protocol's interface tables, as wayland-scanner generated them (C),
// after the header that gives them external linkage.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "fake-input-protocol.c"
}
#pragma GCC diagnostic pop

static org_kde_kwin_fake_input* fake_input;

static void registry_global(void*, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version) {
  if (strcmp(interface, "org_kde_kwin_fake_input") == 0 && version >= 4)
    fake_input = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

static void registry_global_remove(void*, wl_registry*, uint32_t) {}

static const struct wl_registry_listener registry_listener = {registry_global, registry_global_remove};

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, nullptr);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "the compositor offers no fake input (version 4)\n");
    return 2;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "orlune tests", "key presses of a test");
  for (int i = 1; i < argc; ++i) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, static_cast<uint32_t>(atoi(argv[i])),
                                         WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
  }
  usleep(50 * 1000);
  for (int i = argc - 1; i >= 1; --i) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, static_cast<uint32_t>(atoi(argv[i])),
                                         WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
  }
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
