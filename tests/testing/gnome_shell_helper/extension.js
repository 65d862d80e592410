// A GNOME Shell extension for the tests only: activates a window by its
// title, clicks and taps keys through a virtual pointer and keyboard of the
// shell's own (input the idle monitor counts), lists the windows with their frames and the tray's
// icons with theirs, takes a picture of a part of the screen, and launches a
// desktop file as the shell's own launcher does, listing the launches still
// pending.
/* exported init */
const { Gio, GLib, Clutter, Shell } = imports.gi;
const Main = imports.ui.main;
const XML = `<node><interface name="app.orlune.Tests.Shell">
<method name="Activate"><arg type="s" direction="in" name="title"/><arg type="b" direction="out" name="found"/></method>
<method name="Tap"/>
<method name="TapKey"><arg type="s" direction="in" name="key"/><arg type="b" direction="out" name="known"/></method>
<method name="Click"><arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/></method>
<method name="LeaveOverview"><arg type="b" direction="out" name="wasShown"/></method>
<method name="Windows"><arg type="s" direction="out" name="list"/></method>
<method name="TrayIcons"><arg type="s" direction="out" name="list"/></method>
<method name="Launch"><arg type="s" direction="in" name="path"/><arg type="b" direction="out" name="launched"/></method>
<method name="StartupSequences"><arg type="s" direction="out" name="list"/></method>
<method name="Screenshot"><arg type="i" direction="in" name="x"/><arg type="i" direction="in" name="y"/><arg type="i" direction="in" name="width"/><arg type="i" direction="in" name="height"/><arg type="s" direction="in" name="path"/></method>
</interface></node>`;
class Helper {
  Activate(title) {
    for (const actor of global.get_window_actors()) {
      const w = actor.meta_window;
      if (w.get_title() === title) { w.activate(global.get_current_time()); return true; }
    }
    return false;
  }
  Tap() {
    this.TapKey('Shift_L');
  }
  // A key by its keysym name (Escape, Shift_L) to whatever has the focus.
  TapKey(key) {
    const keyval = Clutter['KEY_' + key];
    if (keyval === undefined) return false;
    if (!this._keyboard) this._keyboard = Clutter.get_default_backend().get_default_seat().create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
    const t = GLib.get_monotonic_time();
    this._keyboard.notify_keyval(t, keyval, Clutter.KeyState.PRESSED);
    this._keyboard.notify_keyval(t + 1000, keyval, Clutter.KeyState.RELEASED);
    return true;
  }
  // A left click at this point of the screen through a pointer of the
  // shell's own, as a person's click: to whatever is there (the top bar, a
  // window, the empty desktop).
  Click(x, y) {
    if (!this._pointer) this._pointer = Clutter.get_default_backend().get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const t = GLib.get_monotonic_time();
    // Dated in the past: X refuses a focus change dated after its own time
    // (mutter's on XWayland, for the press).
    this._pointer.notify_absolute_motion(t - 60000, x, y);
    this._pointer.notify_button(t - 40000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
    this._pointer.notify_button(t - 20000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
  }
  // Out of the overview the shell may open in (late, after a first Escape).
  LeaveOverview() {
    const shown = Main.overview.visible;
    Main.overview.hide();
    return shown;
  }
  Windows() {
    return JSON.stringify(global.get_window_actors().map(a => { const w = a.meta_window; const r = w.get_frame_rect(); return {title: w.get_title(), wm_class: w.get_wm_class(), pid: w.get_pid(), x: r.x, y: r.y, width: r.width, height: r.height, focus: w.has_focus()}; }));
  }
  TrayIcons() {
    const boxes = [];
    for (const [name, item] of Object.entries(Main.panel.statusArea)) {
      if (!item || !name.startsWith('appindicator-')) continue;
      const [x, y] = item.get_transformed_position();
      const [width, height] = item.get_transformed_size();
      boxes.push({name, x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height)});
    }
    const [, barHeight] = Main.panel.get_transformed_size();
    return JSON.stringify({bar: Math.round(barHeight), icons: boxes});
  }
  // With a launch context of the shell's, as a click in the dash: the
  // program gets a startup id (DESKTOP_STARTUP_ID) stamped with this time.
  Launch(path) {
    const info = Gio.DesktopAppInfo.new_from_filename(path);
    if (!info) return false;
    const context = global.create_app_launch_context(global.display.get_current_time_roundtrip(), -1);
    return info.launch([], context);
  }
  // The ids of the launches the shell still waits for.
  StartupSequences() {
    return JSON.stringify(Shell.WindowTracker.get_default().get_startup_sequences().map(s => s.get_id()));
  }
  ScreenshotAsync(params, invocation) {
    const [x, y, width, height, path] = params;
    const stream = Gio.File.new_for_path(path).replace(null, false, Gio.FileCreateFlags.NONE, null);
    const shooter = new Shell.Screenshot();
    shooter.screenshot_area(x, y, width, height, stream, (o, res) => {
      try {
        shooter.screenshot_area_finish(res);
        stream.close(null);
        invocation.return_value(null);
      } catch (e) {
        invocation.return_dbus_error('app.orlune.Tests.Error', String(e));
      }
    });
  }
  enable() {
    this._o = Gio.DBusExportedObject.wrapJSObject(XML, this);
    this._o.export(Gio.DBus.session, '/app/orlune/Tests/Shell');
    this._n = Gio.bus_own_name_on_connection(Gio.DBus.session, 'app.orlune.Tests.Shell', 0, null, null);
  }
  disable() { Gio.bus_unown_name(this._n); this._o.unexport(); }
}
function init() { return new Helper(); }
