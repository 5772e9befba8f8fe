#!/usr/bin/env python3
"""Writes data/panels/G31.json, Dorvik's panel file (main panel with the
configuration and calibration pages, and the menu bar). The layout is kept
here so that it can be changed in one place; run it and commit both."""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
from panelgen import (BG, c, text, head, timer, main_panel, config_menubar, write_panel_file,
                      name_controls, fault_items, FAULT_MARKS)

PIC = "pictures/"
DEG_C, DEG_F = PIC + "brenta_degC.png", PIC + "brenta_degF.png"
COM_P, COM_M = PIC + "brenta_com_plus.png", PIC + "brenta_com_minus.png"
UNIT_V, UNIT_MV, UNIT_MA = PIC + "brenta_unit_V.png", PIC + "brenta_unit_mV.png", PIC + "brenta_unit_mA.png"

P = []  # configuration page
# Three columns: device, link and measurement (10..310), channel 1 (330..635)
# and channel 2 (650..955). A section head is 22 high and a decoration frames
# the section below it; a field's label sits 17 above the field.
# ---- device information -------------------------------------------------------------------
P += [head(62, 8, 10, 300, "Device Information", "_ev101TM"),
      c(67, "decoration", 32, 10, 300, 54),
      c(59, "string", 56, 18, 118, 22, label="Model", indicator=True),
      c(58, "string", 56, 142, 72, 22, label="FW", indicator=True),
      c(57, "string", 56, 220, 82, 22, label="Serial No.", indicator=True)]
# ---- address and baud rate -------------------------------------------------------------------
P += [head(75, 96, 10, 300, "Modbus ID and Baud Rate", "_ev201TM"),
      c(74, "decoration", 120, 10, 300, 54),
      c(69, "numeric", 144, 18, 90, 22, label="Slave ID", data_type="int", value=1,
        min=-32768, max=32767, callback="_ev203N"),
      c(70, "ring", 144, 120, 100, 22, label="Baud Rate", data_type="int",
        items=[{"label": "4800", "value": 0}, {"label": "9600", "value": 1},
               {"label": "19200", "value": 2}, {"label": "38400", "value": 3}],
        index=2, callback="_ev201TM")]
# ---- measurement: values, offsets, filter --------------------------------------------------------
# The "Open" texts lie on their values; the program brings the one that
# applies to the front. Each has the field's white behind it, so that in
# front it hides the value (on no ground of its own the digits showed through
# it). The offsets carry the unit picture of their channel.
P += [head(90, 184, 10, 300, "Measurement", "_ev301TM"),
      c(92, "decoration", 208, 10, 300, 262),
      text(15, 218, 18, 130, "Measured Value", 22),
      c(117, "toggle", 214, 160, 142, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev324TG")]
for left, val, opn, name in [(18, 139, 145, "PV1"), (160, 138, 140, "PV2")]:
    P += [text(opn, 264, left, 100, "Open", 22, text_color="#FF0000", bg_color="#FFFFFF"),
          c(val, "numeric", 264, left, 100, 22, label=name, data_type="double", precision=1,
            indicator=True)]
for top, osc, pic, rat, rtext, name, cb in [(310, 126, 134, 128, 129, "PV1 Offset", "_ev1_OSu"),
                                              (376, 125, 137, 127, 130, "PV2 Offset", "_ev2_OSu")]:
    P += [c(osc, "numeric", top, 18, 84, 22, label=name, data_type="double", precision=1,
            callback=cb),
          c(pic, "picture", top + 1, 104, 36, 20),
          c(rat, "numeric", top, 160, 84, 22, label="Offset Limit", data_type="double",
            precision=1, indicator=True),
          text(rtext, top + 26, 18, 284, "- 0.0   ~   + 0.0")]
P += [c(91, "ring", 440, 18, 84, 22, label="Filter", data_type="int", visible=False,
        items=[str(i) for i in range(10)], index=0, callback="_ev303R"),
      timer(112, 0.5, "_ev31_T1"),
      timer(121, 0.2, "_evT2")]
# ---- device buttons, reports, status, notice ----------------------------------------------------------
P += [c(98, "command", 482, 10, 145, 30, label="Read From Device", callback="_ev31Read"),
      c(97, "command", 482, 165, 145, 30, label="Write To Device", callback="_ev31Write"),
      c(146, "command", 520, 10, 145, 26, label="Report Folder", callback="_evInfoFolder"),
      c(147, "command", 520, 165, 145, 26, label="Last Report", callback="_evInfoThis"),
      text(99, 556, 10, 300, "Configuration", 24),
      text(68, 588, 10, 300, "Reading the device, please wait ...", 22, text_color="#0000FF")]
# unit-symbol sources (hidden): deg.C, deg.F, V, mV, mA
for cid, img in [(25, DEG_C), (26, DEG_F), (27, UNIT_V), (28, UNIT_MV), (29, UNIT_MA)]:
    P.append(c(cid, "picture", 4, 270, 36, 20, image=img, visible=False))

# ---- the two channels -----------------------------------------------------------------------------
# Type ring items as the panel file keeps them (the model Pellin renames 11 and 12).
TYPES = ["Thermocouple J", "Thermocouple K", "Thermocouple T", "Thermocouple E",
         "Thermocouple B", "Thermocouple R", "Thermocouple S", "Thermocouple N",
         "Thermocouple C", "mV", "PT-100", "Voltage", "Current"]
# The detail text of each type, laid over each other beside the ring.
DETAILS = ["-50~1000", "-50~1370", "-270~400", "-50~700", "0~1750", "-50~1750", "-50~1750",
           "-50~1300", "-50~1800", "-60~60mV", "-200~600", "-10~10V", "0~24mA"]
CHANNELS = [
    dict(left=330, name="Channel 1", head=111, deco=93, caption=113, type=56, unit=61,
         details=[44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 118],
         unitpics=(21, 22, 23, 24), lo=13, hi=12, rmin=10, rmax=9, text1=16, text2=143,
         uspics=(132, 133), fault=63, faultmarks=(102, 103, 104), dir=64, dirmarks=(100, 101),
         ochead=87, ocdeco=96, radios=(78, 77, 76), counts=(82, 81),
         cbs=("_ev31_1_Type", "_ev31_1_unit", "_ev1_IR", "_ev421RS", "_ev422SW"),
         rcbs=("_ev433RB", "_ev434RB", "_ev435RB"), ncbs=("_ev436NS", "_ev437NS")),
    dict(left=650, name="Channel 2", head=110, deco=94, caption=114, type=30, unit=60,
         details=[43, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42],
         unitpics=(17, 18, 19, 20), lo=6, hi=5, rmin=3, rmax=2, text1=8, text2=142,
         uspics=(135, 136), fault=65, faultmarks=(107, 108, 109), dir=66, dirmarks=(105, 106),
         ochead=86, ocdeco=95, radios=(83, 80, 79), counts=(85, 84),
         cbs=("_ev31_2_Type", "_ev31_2_unit", "_ev2_IR", "_ev521RS", "_ev522SW"),
         rcbs=("_ev533RB", "_ev534RB", "_ev535RB"), ncbs=("_ev536NS", "_ev537NS")),
]
W = 305
for ch in CHANNELS:
    L = ch["left"]
    P += [head(ch["head"], 8, L, W, ch["name"]),
          c(ch["deco"], "decoration", 32, L, W, 360),
          text(ch["caption"], 40, L + 8, 290, "Thermocouple J", 22, text_color="#0000FF",
               bg_color="transparent"),
          c(ch["type"], "ring", 84, L + 8, 140, 22, label="Input Type", data_type="int",
            items=[{"label": t, "value": i} for i, t in enumerate(TYPES)], index=0,
            callback=ch["cbs"][0])]
    for cid, d in zip(ch["details"], DETAILS):
        P.append(text(cid, 86, L + 156, 140, d, 18, visible=False, text_color="#000000"))
    P += [c(ch["unit"], "ring", 130, L + 8, 140, 22, label="Unit", data_type="int",
            items=[{"label": "deg.C / com+", "value": 0}, {"label": "deg.F / com-", "value": 1}],
            index=0, callback=ch["cbs"][1])]
    # The four symbols lie stacked beside the unit ring and the program brings
    # the one of the chosen unit and type to the front: each has the panel's
    # colour behind it, so the front one hides the others (the symbols
    # themselves are drawn on a transparent ground).
    for cid, img in zip(ch["unitpics"], (DEG_C, DEG_F, COM_P, COM_M)):
        P.append(c(cid, "picture", 131, L + 156, 36, 20, image=img, bg_color=BG))
    P += [text(ch["text2"], 160, L + 8, 140, "User Range"),
          c(ch["lo"], "numeric", 198, L + 8, 90, 22, label="Lower Limit", data_type="double",
            precision=0, callback=ch["cbs"][2]),
          c(ch["uspics"][0], "picture", 199, L + 100, 36, 20),
          c(ch["hi"], "numeric", 198, L + 156, 90, 22, label="Upper Limit", data_type="double",
            precision=0, callback=ch["cbs"][2]),
          c(ch["uspics"][1], "picture", 199, L + 248, 36, 20),
          text(ch["text1"], 228, L + 8, 140, "Rated Range"),
          c(ch["rmin"], "numeric", 248, L + 8, 90, 22, data_type="double", precision=0,
            indicator=True),
          c(ch["rmax"], "numeric", 248, L + 156, 90, 22, data_type="double", precision=0,
            indicator=True),
          c(ch["fault"], "ring", 298, L + 8, 175, 22, label="Fault Signal on Sensor Break",
            data_type="int", items=fault_items(), index=0, callback=ch["cbs"][3])]
    for cid, mark in zip(ch["faultmarks"], FAULT_MARKS):
        P.append(text(cid, 300, L + 190, 90, mark, 18, visible=False, text_color="#0000FF"))
    P += [c(ch["dir"], "binary", 350, L + 8, 140, 24, label="Output Direction", data_type="int",
            off_text="Normal", on_text="Reverse", callback=ch["cbs"][4])]
    for cid, mark in zip(ch["dirmarks"], ("< Normal", "< Reverse")):
        P.append(text(cid, 353, L + 156, 90, mark, 18, visible=False, text_color="#0000FF"))
    # output calibration of the channel's output
    P += [head(ch["ochead"], 404, L, W, "Output Calibration", "_ev431TM"),
          c(ch["ocdeco"], "decoration", 428, L, W, 110)]
    for r, (rid, lab, cb) in enumerate(zip(ch["radios"], ("0/4 mA", "20 mA", "Normal"),
                                          ch["rcbs"])):
        P.append(c(rid, "radio", 438 + r * 32, L + 8, 80, 20, label=lab, data_type="int",
                   callback=cb))
    for r, (nid, cb) in enumerate(zip(ch["counts"], ch["ncbs"])):
        P.append(c(nid, "numeric", 437 + r * 32, L + 100, 90, 22, data_type="int",
                   min=-32768, max=32767, dimmed=True, callback=cb))

C = []  # calibration page
# Columns: the point's reference value (with its unit picture), channel 1's
# toggle and its two readings, channel 2's toggle and its readings; the
# measured values at the right.
TG1, RD1 = 200, (318, 396)
TG2, RD2 = 480, (598, 676)
C += [head(51, 8, 10, 740, "Input Calibration"),
      text(50, 40, 10, 180, "Input Type"),
      text(92, 40, TG1, 110, "CH1"),
      text(93, 40, TG2, 110, "CH2"),
      c(70, "toggle", 8, 790, 160, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev324TG")]
for top, val, opn, name in [(60, 89, 91, "PV1"), (106, 88, 90, "PV2")]:
    C += [text(opn, top, 790, 100, "Open", 22, text_color="#FF0000", bg_color="#FFFFFF"),
          c(val, "numeric", top, 790, 100, 22, label=name, data_type="double", precision=1,
            indicator=True)]
# Groups: caption id and text, and the points (toggle label, reference id and
# value, channel 1 toggle and readings, channel 2 toggle and readings).
GROUPS = [
    (65, "RTD (PT-100)", [("RTD LO", 36, "0", 68, (35, 34), 78, (30, 18)),
                          ("RTD HI", 33, "500", 69, (32, 31), 79, (27, 29))]),
    (66, "Thermocouple (T/C)", [("T/C 0mV", 0, "", 71, (28,), 80, (9,)),
                                ("T/C LO", 26, "0", 72, (25, 24), 81, (15,)),
                                ("T/C HI", 21, "1000", 73, (20, 19), 82, (12,))]),
    (67, "Voltage (V)", [("V LO", 23, "0.000", 74, (22,), 83, (8,)),
                         ("V HI", 17, "10.000", 75, (16,), 84, (7,))]),
    (87, "Current (mA)", [("I LO", 14, "4.000", 76, (13,), 85, (6,)),
                          ("I HI", 11, "20.000", 77, (10,), 86, (5,))]),
]
CODES = {}
for ch in (1, 2):
    for p in range(1, 10):
        CODES[(ch, p)] = "_evTG%d%d" % (ch, p)
PITCH = 30
VPICS = {23: 41, 17: 42}
y = 66
p = 0
for gid, gname, points in GROUPS:
    C.append(text(gid, y, 10, 180, gname, 20, text_color="#00007F"))
    y += 24
    for k, (name, ref, refval, t1, r1, t2, r2) in enumerate(points):
        p += 1
        if ref:
            low = name.endswith("LO")
            C.append(c(ref, "string", y, 96, 60, 22, value=refval, indicator=True,
                       label="Low Point" if low else "High Point", label_top=y + 3,
                       label_left=14))
        if ref in VPICS:  # the voltage points carry their unit (the model Pellin shows mV)
            C.append(c(VPICS[ref], "picture", y + 1, 158, 36, 20, image=UNIT_V))
        for tid, readings, chn, left, rleft in ((t1, r1, 1, TG1, RD1), (t2, r2, 2, TG2, RD2)):
            lab = "CH%d %s" % (chn, name)
            C.append(c(tid, "toggle", y - 1, left, 110, 24, label=lab, label_visible=False,
                       on_text=lab, off_text=lab, callback=CODES[(chn, p)]))
            for k2, rid in enumerate(readings):
                C.append(c(rid, "numeric", y, rleft[k2], 72, 22, data_type="int",
                           min=-32768, max=32767, indicator=True, label_visible=False))
        y += PITCH
    y += 6
# The second display of the points with one reading (always 0), and the timer.
C += [c(3, "numeric", 0, 0, 10, 10, data_type="int", min=-32768, max=32767, indicator=True,
        visible=False, label_visible=False),
      timer(64, 0.5, "_evT3")]

# The names the program's code gives the controls (the build writes them into
# its header of ids, tools/panelids).
name_controls(P, {2: "P1_CH2_RMAX", 3: "P1_CH2_RMIN", 5: "P1_CH2_HI", 6: "P1_CH2_LO",
    8: "P1_CH2_TEXT1", 9: "P1_CH1_RMAX", 10: "P1_CH1_RMIN", 12: "P1_CH1_HI", 13: "P1_CH1_LO",
    15: "P1_MEAS_TEXT", 16: "P1_CH1_TEXT1", 30: "P1_TYPE2", 56: "P1_TYPE1", 57: "P1_SERIAL",
    58: "P1_FW", 59: "P1_MODEL", 60: "P1_UNIT2", 61: "P1_UNIT1", 62: "P1_HEAD_DEVICE",
    63: "P1_FAULT1", 64: "P1_DIR1", 65: "P1_FAULT2", 66: "P1_DIR2", 68: "P1_NOTICE",
    69: "P1_ID", 70: "P1_BAUD", 75: "P1_HEAD_ID", 76: "P1_RB1_NORMAL", 77: "P1_RB1_20",
    78: "P1_RB1_4", 79: "P1_RB2_NORMAL", 80: "P1_RB2_20", 81: "P1_CNT1_20", 82: "P1_CNT1_4",
    83: "P1_RB2_4", 84: "P1_CNT2_20", 85: "P1_CNT2_4", 86: "P1_HEAD_OC2", 87: "P1_HEAD_OC1",
    90: "P1_HEAD_MEAS", 91: "P1_FILTER", 97: "P1_WRITE", 98: "P1_READ", 99: "P1_STATUS",
    110: "P1_HEAD_CH2", 111: "P1_HEAD_CH1", 112: "P1_MEAS_TIMER", 113: "P1_CAPTION1",
    114: "P1_CAPTION2", 117: "P1_MEASURE", 121: "P1_OC_TIMER", 125: "P1_PV2_OS",
    126: "P1_PV1_OS", 127: "P1_PV2_RAT", 128: "P1_PV1_RAT", 129: "P1_PV1_OS_TEXT",
    130: "P1_PV2_OS_TEXT", 138: "P1_PV2", 139: "P1_PV1", 140: "P1_PV2_OPEN",
    142: "P1_CH2_TEXT2", 143: "P1_CH1_TEXT2", 145: "P1_PV1_OPEN"})
name_controls(C, {3: "P2_ZERO", 17: "P2_V_HI", 23: "P2_V_LO", 41: "P2_V_LO_PIC",
    42: "P2_V_HI_PIC", 64: "P2_TIMER", 70: "P2_MEASURE", 88: "P2_PV2", 89: "P2_PV1",
    90: "P2_PV2_OPEN", 91: "P2_PV1_OPEN"})

# The type details by channel and type code (P1_DETAIL1_0 ...), the unit
# pictures, fault and direction marks of each channel, the decorations, the
# unit-symbol sources; on the calibration page the point switches and their
# readings by channel and point (P2_CAL11, P2_RAW11_1 ...), the group captions
# and the reference values.
for n, ch in enumerate(CHANNELS, 1):
    name_controls(P, {cid: "P1_DETAIL%d_%d" % (n, code) for code, cid in enumerate(ch["details"])})
    name_controls(P, {cid: "P1_UNIT%d_%s" % (n, s)
                      for cid, s in zip(ch["unitpics"], ("DEGC", "DEGF", "COMP", "COMM"))})
    name_controls(P, {cid: "P1_FAULT%d_MARK%d" % (n, v) for v, cid in enumerate(ch["faultmarks"])})
    name_controls(P, {cid: "P1_DIR%d_%s" % (n, s)
                      for cid, s in zip(ch["dirmarks"], ("NORMAL", "REVERSE"))})
    name_controls(P, {ch["uspics"][0]: "P1_US%d_LO" % n, ch["uspics"][1]: "P1_US%d_HI" % n,
                      ch["deco"]: "P1_DECO_CH%d" % n, ch["ocdeco"]: "P1_DECO_OC%d" % n})
name_controls(P, {134: "P1_US1_OS", 137: "P1_US2_OS", 67: "P1_DECO_DEVICE", 74: "P1_DECO_ID",
    92: "P1_DECO_MEAS", 25: "P1_SRC_DEGC", 26: "P1_SRC_DEGF", 27: "P1_SRC_V", 28: "P1_SRC_MV",
    29: "P1_SRC_MA"})
CAL_NAMES = {}
p = 0
for gid, gname, points in GROUPS:
    for name, ref, refval, t1, r1, t2, r2 in points:
        p += 1
        for k, (tid, readings) in enumerate(((t1, r1), (t2, r2)), 1):
            CAL_NAMES[tid] = "P2_CAL%d%d" % (k, p)
            for i, rid in enumerate(readings, 1):
                CAL_NAMES[rid] = "P2_RAW%d%d_%d" % (k, p, i)
name_controls(C, CAL_NAMES)
name_controls(C, {51: "P2_HEAD", 50: "P2_TYPE_TEXT", 65: "P2_GROUP_RTD", 66: "P2_GROUP_TC",
    67: "P2_GROUP_V", 87: "P2_GROUP_I", 36: "P2_RTD_LO", 33: "P2_RTD_HI", 26: "P2_TC_LO",
    21: "P2_TC_HI", 14: "P2_I_LO", 11: "P2_I_HI"})

panel = main_panel("Dorvik - Kelmora configuration", 969, 684, "_evG31",
                   [("Configuration", P), ("Calibration", C)])
write_panel_file("Dorvik (G31): main panel 1 with the configuration and calibration pages, "
                 "menu bar 1. Written by dorvik/panel/make_G31.py.",
                 [panel], [config_menubar()], "G31.json")
