"""Pieces the panel-file generators of the configuration programs share
(see data/panels/README.md for the format): control entries, the main panel
with its tab control, Esc timer and notice timer, the menu bar every
configuration program carries, and the writing of the file. A generator
beside a program imports it:

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
    from panelgen import c, text, main_panel, config_menubar, write_panel_file
"""
import json, os, sys

BG = "#ECE9D8"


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
    """Panel 1: tab control 2 filling the panel with the given pages
    ([(label, controls), ...]), the Esc timer 3 and, unless notice is false,
    the notice timer 4."""
    controls = [
        c(2, "tab", 0, 0, width, height,
          pages=[{"label": label, "controls": controls} for label, controls in pages]),
        timer(3, 1.0, "_evT99")]
    if notice:
        controls.append(timer(4, 6.0, "_evT88", enabled=True))
    return {
        "id": 1, "title": title, "width": width, "height": height, "top": 30, "left": 3,
        "background": BG, "callback": callback, "controls": controls}


def config_menubar(scan_start="_evM31"):
    """Menu bar 1 of a configuration program: File > Exit, the three
    languages, Scan > Start, Help > Content and the version item."""
    return {"id": 1, "menus": [
        {"id": 2, "name": "__File", "items": [{"id": 5, "name": "E__xit", "callback": "_evM11"}]},
        {"id": 6, "name": "__Language", "items": [
            {"id": 7, "name": "__English", "callback": "_evM21"},
            {"id": 8, "name": "Chinese __Traditional", "callback": "_evM22"},
            {"id": 9, "name": "Chinese __Simplified", "callback": "_evM23"}]},
        {"id": 10, "name": "__Scan", "items": [{"id": 11, "name": "__Start", "callback": scan_start}]},
        {"id": 12, "name": "__Help", "items": [
            {"id": 13, "name": "__Content", "callback": "_evM41"},
            {"id": 14, "name": "Ver.2017-11-22.A", "callback": "_evAbout"}]}]}


def write_panel_file(comment, panels, menubars, name, argv=None):
    """Writes data/panels/<name>, or the path given as the first argument."""
    argv = sys.argv if argv is None else argv
    out = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "data", "panels", name)
    doc = {"comment": comment, "panels": panels, "menubars": menubars}
    with open(out, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
