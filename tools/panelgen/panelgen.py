"""Pieces the panel-file generators of the configuration programs share
(see data/panels/README.md for the format): control entries, the main panel
with its tab control, Esc timer and notice timer, the menu bar every
configuration program carries, and the writing of the file. A generator
beside a program imports it:

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
    from panelgen import c, text, main_panel, config_menubar, write_panel_file

The names the program's code uses stand in the file as each control's
"name" (name_controls); the build turns them into the header <Name>_ids.h
(tools/panelids), so that the code and the file cannot disagree unseen.
"""
import json, os, sys

BG = "#ECE9D8"


# The fault signal on sensor break, one table for every program: the
# module's values 0, 1, 2 with the texts of their items (the same in every
# language), and the mark that stands beside the chosen item.
FAULT_ITEMS = ["Down Scale", "Up Scale", "Cut"]
FAULT_MARKS = ["< Down", "< Up", "< Cut"]


def fault_items(count=3):
    """The items of a fault-signal ring or list: values 0 .. count-1."""
    return [{"label": t, "value": v} for v, t in enumerate(FAULT_ITEMS[:count])]


def c(id, kind, top, left, width, height, **kw):
    """A control: id, kind, place and size, and any further fields."""
    d = {"id": id, "kind": kind, "top": top, "left": left, "width": width, "height": height}
    d.update(kw)
    return d


def text(id, top, left, width, value, height=20, **kw):
    """A text message."""
    return c(id, "textmsg", top, left, width, height, value=value, **kw)


def head(id, top, left, width, value, cb=""):
    """A section head (dark blue, 22 high), with its help callback if any."""
    kw = {"callback": cb} if cb else {}
    return text(id, top, left, width, value, 22, text_color="#00007F", **kw)


def timer(id, interval, cb, enabled=False):
    """A timer control (no place)."""
    return c(id, "timer", 0, 0, 0, 0, interval=interval, enabled=enabled, callback=cb)


def name_controls(controls, names):
    """Gives the controls of one panel or page the constant names the
    program's code uses ({id: "P1_READ", ...}); the name follows the kind in
    the file. An id that is not on the page stops the generator."""
    by_id = {ctrl["id"]: ctrl for ctrl in controls}
    for id, name in names.items():
        if id not in by_id:
            sys.exit("no control %d for the name %s" % (id, name))
        ctrl = by_id[id]
        if "name" in ctrl:
            sys.exit("control %d is named %s already, not %s" % (id, ctrl["name"], name))
        items = list(ctrl.items())
        ctrl.clear()
        for key, value in items:
            ctrl[key] = value
            if key == "kind":
                ctrl["name"] = name
    return controls


def ocal_radios(top, left, radios, counts, labels=("0/4 mA", "20 mA", "Normal"),
                radio_width=72, count_dx=80, count_width=80, span=(-32768, 32767)):
    """The output-calibration selectors of one output: a radio button per
    point ([(id, callback), ...], 32 apart from top, labelled as labels) and
    beside the first ones the count fields ([(id, callback), ...], one higher,
    count_dx right of the radios, dimmed, their range span)."""
    out = [c(rid, "radio", top + r * 32, left, radio_width, 20, label=lab, data_type="int",
             callback=cb) for r, ((rid, cb), lab) in enumerate(zip(radios, labels))]
    out += [c(nid, "numeric", top - 1 + r * 32, left + count_dx, count_width, 22,
              data_type="int", min=span[0], max=span[1], dimmed=True, callback=cb)
            for r, (nid, cb) in enumerate(counts)]
    return out


def main_panel(title, width, height, callback, pages, notice=True):
    """Panel 1 (MAIN_PANEL): tab control 2 (MAIN_TAB) filling the panel with
    the given pages ([(label, controls), ...], named PAGE1, PAGE2 ...), the
    Esc timer 3 (MAIN_T_ESC) and, unless notice is false, the notice timer 4
    (MAIN_T_NOTICE)."""
    controls = [
        c(2, "tab", 0, 0, width, height,
          pages=[{"label": label, "name": "PAGE%d" % (i + 1), "controls": controls}
                 for i, (label, controls) in enumerate(pages)]),
        timer(3, 1.0, "_evT99")]
    if notice:
        controls.append(timer(4, 6.0, "_evT88", enabled=True))
    name_controls(controls, {2: "MAIN_TAB", 3: "MAIN_T_ESC", 4: "MAIN_T_NOTICE"} if notice else
                  {2: "MAIN_TAB", 3: "MAIN_T_ESC"})
    return {
        "id": 1, "name": "MAIN_PANEL", "title": title, "width": width, "height": height,
        "top": 30, "left": 3, "background": BG, "callback": callback, "controls": controls}


def config_menubar(scan_start="_evM31"):
    """Menu bar 1 (MAIN_MENUBAR) of a configuration program: File > Exit,
    the three languages, Scan > Start, Help > Content and the version item.
    An entry's "name" is its text; "const" is the name of its id."""
    return {"id": 1, "name": "MAIN_MENUBAR", "menus": [
        {"id": 2, "name": "__File", "const": "MENU_FILE", "items": [
            {"id": 5, "name": "E__xit", "const": "MENU_EXIT", "callback": "_evM11"}]},
        {"id": 6, "name": "__Language", "const": "MENU_LANGUAGE", "items": [
            {"id": 7, "name": "__English", "const": "MENU_ENGLISH", "callback": "_evM21"},
            {"id": 8, "name": "Chinese __Traditional", "const": "MENU_TRADITIONAL",
             "callback": "_evM22"},
            {"id": 9, "name": "Chinese __Simplified", "const": "MENU_SIMPLIFIED",
             "callback": "_evM23"}]},
        {"id": 10, "name": "__Scan", "const": "MENU_SCAN", "items": [
            {"id": 11, "name": "__Start", "const": "MENU_SCAN_START", "callback": scan_start}]},
        {"id": 12, "name": "__Help", "const": "MENU_HELP", "items": [
            {"id": 13, "name": "__Content", "const": "MENU_CONTENT", "callback": "_evM41"},
            {"id": 14, "name": "Ver.2017-11-22.A", "const": "MENU_VERSION",
             "callback": "_evAbout"}]}]}


def write_panel_file(comment, panels, menubars, name, argv=None):
    """Writes data/panels/<name>, or the path given as the first argument."""
    argv = sys.argv if argv is None else argv
    out = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "data", "panels", name)
    doc = {"comment": comment, "panels": panels, "menubars": menubars}
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
