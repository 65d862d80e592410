// Orlune's window in front: tells Orlune, over the session bus, which window
// has the focus (its title, WM_CLASS, GTK application id, process id and
// whether it runs through XWayland) and when that changes. Nothing else is read or offered: no input, no pictures
// of the screen, no other windows.
/* exported init */
const { Gio, GLib, Meta } = imports.gi;

const BUS_NAME = 'app.orlune.Orlune.FrontWindow';
const OBJECT_PATH = '/app/orlune/Orlune/FrontWindow';
const INTERFACE_XML = `
<node>
  <interface name="app.orlune.Orlune.FrontWindow">
    <method name="GetFrontWindow">
      <arg type="a{sv}" direction="out" name="window"/>
    </method>
    <signal name="FrontWindowChanged">
      <arg type="a{sv}" name="window"/>
    </signal>
    <property name="Version" type="u" access="read"/>
  </interface>
</node>`;

function describe(window) {
    if (!window)
        return {};
    const text = value => new GLib.Variant('s', String(value || '').slice(0, 4096));
    return {
        title: text(window.get_title()),
        wm_class: text(window.get_wm_class()),
        gtk_application_id: text(window.get_gtk_application_id()),
        pid: new GLib.Variant('i', Math.max(0, window.get_pid() || 0)),
        x11: new GLib.Variant('b', window.get_client_type() === Meta.WindowClientType.X11),
    };
}

class FrontWindow {
    constructor() {
        this.Version = 1;
        this._window = null;
        this._titleHandler = 0;
    }

    GetFrontWindow() {
        return new GLib.Variant('(a{sv})', [describe(this._window)]);
    }

    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE_XML, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._focusHandler = global.display.connect('notify::focus-window', () => this._follow());
        this._follow();
    }

    disable() {
        global.display.disconnect(this._focusHandler);
        this._unfollowTitle();
        this._window = null;
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._object = null;
    }

    _unfollowTitle() {
        if (this._window && this._titleHandler)
            this._window.disconnect(this._titleHandler);
        this._titleHandler = 0;
    }

    _follow() {
        this._unfollowTitle();
        this._window = global.display.focus_window;
        if (this._window)
            this._titleHandler = this._window.connect('notify::title', () => this._changed());
        this._changed();
    }

    _changed() {
        if (!this._object)
            return;
        this._object.emit_signal('FrontWindowChanged',
            new GLib.Variant('(a{sv})', [describe(this._window)]));
    }
}

function init() {
    return new FrontWindow();
}
