#!/usr/bin/env python3
"""Writes data/panels/G32.json, Calvo's panel file: main panel 1 (969 x 720)
with the configuration page and the calibration page, and menu bar 1. The
layout is kept here so that it can be changed in one place; run it and commit
both."""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
from panelgen import (c, text, head, timer, main_panel, config_menubar, ocal_radios,
                      write_panel_file, name_controls, fault_items, FAULT_ITEMS)

# The 18 input ranges, in code order, with the key that selects each.
RANGES = ["-480~480mV", "-240~240mV", "-120~120mV", "-60~60mV", "-30~30mV", "-15~15mV",
          "-96~96V", "-48~48V", "-24~24V", "-12~12V", "-6~6V", "-3~3V",
          "0~177mA", "0~88mA", "0~44mA", "0~22mA", "0~11mA", "0~5.5mA"]
KEYS = "0123456789ABCDEFGH"
KIND = ["mV"] * 6 + ["V"] * 6 + ["mA"] * 6

P = []  # configuration page
# Three columns: device, measurement and offsets (10..320); channel 1 (335..640);
# channel 2 (655..960); the output-1 function under both channels.  A section
# head is 22 high; a field's label sits 17 above the field.
# ---- device information, ID and baud rate, device buttons -------------------------------
P += [head(116, 8, 10, 310, "Device Information", "_ev101TM"),
      c(151, "string", 50, 10, 120, 22, label="HW Model", indicator=True),
      c(145, "string", 50, 140, 80, 22, label="FW Version", indicator=True),
      c(143, "string", 50, 230, 90, 22, label="Serial No.", indicator=True),
      head(123, 84, 10, 310, "Modbus ID and Baud Rate", "_ev204R"),
      c(118, "numeric", 126, 10, 90, 22, label="Slave ID", data_type="int", value=1,
        callback="_ev203N"),
      c(119, "ring", 126, 150, 100, 22, label="Baud Rate", data_type="int",
        items=[{"label": "4800", "value": 0}, {"label": "9600", "value": 1},
               {"label": "19200", "value": 2}, {"label": "38400", "value": 3}],
        index=2, callback="_ev204R"),
      c(140, "command", 164, 10, 150, 30, label="Read From Device", callback="_ev32Read"),
      c(139, "command", 164, 170, 150, 30, label="Write To Device", callback="_ev32Write"),
      c(165, "command", 202, 10, 150, 26, label="Report Folder", callback="_evInfoFolder"),
      c(166, "command", 202, 170, 150, 26, label="Last Report", callback="_evInfoThis"),
      text(144, 236, 10, 310, "Configuration", 24),
      # The start-up notice of the other programs; Calvo has no notice timer,
      # so it stays hidden.
      text(113, 236, 10, 310, "Reading the device, please wait ...", 22, visible=False,
           text_color="#0000FF")]
# ---- measurement, offsets, filter --------------------------------------------------------------
# The "Open" texts lie on their values; the program brings the one that
# applies to the front.  The offset limits themselves stay hidden: the range
# text beside each offset shows them.
P += [head(134, 270, 10, 310, "Measurement", "_ev301TM"),
      text(36, 304, 10, 140, "Measured Value", 22),
      c(32, "toggle", 302, 170, 150, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev32MS")]
for i, (val, opn, name) in enumerate([(28, 30, "PV1"), (33, 29, "PV2"), (31, 27, "PV3")]):
    top = 354 + i * 46
    P += [text(opn, top, 10, 80, "Open", 22, text_color="#FF0000", bg_color="#FFFFFF"),
          c(val, "numeric", top, 10, 80, 22, label=name, data_type="double", precision=2,
            indicator=True)]
for i, (os_, rat, rtext, pic, cb, name) in enumerate(
        [(38, 40, 41, 44, "_ev32_1_OSu", "PV1 Offset"), (37, 39, 42, 45, "_ev32_2_OSu", "PV2 Offset")]):
    top = 354 + i * 46
    # The range text holds the widest offset limits ("- 24.00   ~   + 24.00")
    # and stays clear of the output calibration beside it (335).
    P += [c(os_, "numeric", top, 96, 70, 22, label=name, data_type="double", precision=1,
            callback=cb),
          c(pic, "picture", top + 1, 168, 36, 20),
          text(rtext, top + 1, 206, 126, "- 0.0   ~   + 0.0"),
          c(rat, "numeric", top, 206, 60, 22, data_type="double", precision=2, indicator=True,
            visible=False, label_visible=False)]
P += [c(135, "ring", 446, 96, 70, 22, label="Filter", data_type="int", visible=False,
        items=[str(i) for i in range(10)], index=0, callback="_ev303R"),
      timer(152, 0.5, "_evT1"),
      timer(154, 0.2, "_evT2"),
      timer(164, 0.5, "_evTM_W_PARA")]
# unit-symbol sources (hidden), shared by both channels
for cid, img in [(71, "brenta_unit_mV.png"), (69, "brenta_unit_V.png"), (75, "brenta_unit_mA.png")]:
    P.append(c(cid, "picture", 355, 168, 36, 20, image="pictures/" + img, visible=False))

# ---- the two channels ------------------------------------------------------------------------
# Per channel: type ring with its caption and the 18 stacked indicators, the
# input range, the fault signal ring (its cover texts left of it, one row
# per item) and the upright output direction switch (its cover on the text
# of the chosen position), then the output calibration of the channel's
# output.
CH = [
    dict(left=335, head=(155, "Channel 1"), type=68, type_cb="_ev32_1_type", caption=156,
         ind=[70] + list(range(76, 93)), lo=67, hi=65, rmin=61, rmax=59, t1=58, t2=64,
         pics=(60, 62), ir_cb="_ev32_1_IR", fault=4, fcover=5, dir=8, dcover=9,
         oc_head=136, radios=(126, 125, 124), counts=(130, 129),
         rb_cb=("_evOC11RB", "_evOC12RB", "_evOC13RB"), ns_cb=("_evOC11NS", "_evOC12NS"),
         out="Output 1", out_id=167),
    dict(left=655, head=(153, "Channel 2"), type=93, type_cb="_ev32_2_type", caption=157,
         ind=list(range(94, 112)), lo=50, hi=49, rmin=47, rmax=46, t1=52, t2=56,
         pics=(53, 54), ir_cb="_ev32_2_IR", fault=2, fcover=3, dir=6, dcover=7,
         oc_head=141, radios=(131, 128, 127), counts=(133, 132),
         rb_cb=("_evOC21RB", "_evOC22RB", "_evOC23RB"), ns_cb=("_evOC21NS", "_evOC22NS"),
         out="Output 2", out_id=168),
]
# Cover places by item, from the selector's top and left. The program moves
# a fault cover onto the text of the chosen item (P1_ERR1_ITEM0 ...); the
# direction places stand again in calvo/calvo_cover.cpp.
FAULT_AT = [(-3, -67), (17, -53), (37, -29)]
# The item texts and the cover sit at those places, left of the ring; in the
# panels' font "Down Scale" would run 3 px into the ring, so they are a point
# smaller.
FAULT_PT = 8
DIR_AT = [(22, 15), (2, 15)]
for ch in CH:
    x = ch["left"]
    P += [head(ch["head"][0], 8, x, 305, ch["head"][1]),
          c(ch["type"], "ring", 50, x, 110, 22, label="Input Type", data_type="int",
            items=[{"label": r, "value": i} for i, r in enumerate(RANGES)], index=0,
            callback=ch["type_cb"]),
          text(ch["caption"], 51, x + 120, 180, RANGES[0], 20, text_color="#0000FF")]
    for code, cid in enumerate(ch["ind"]):
        P.append(text(cid, 76, x + 120, 180, "%s input, key %s" % (KIND[code], KEYS[code]), 18,
                      visible=(code == 0), text_color="#000000"))
    P += [text(ch["t2"], 100, x, 200, "User Range"),
          c(ch["lo"], "numeric", 138, x, 90, 22, label="Lower Limit", data_type="double",
            precision=1, callback=ch["ir_cb"]),
          c(ch["pics"][0], "picture", 139, x + 92, 36, 20),
          c(ch["hi"], "numeric", 138, x + 150, 90, 22, label="Upper Limit", data_type="double",
            precision=1, callback=ch["ir_cb"]),
          c(ch["pics"][1], "picture", 139, x + 242, 36, 20),
          text(ch["t1"], 166, x, 200, "Rated Range"),
          c(ch["rmin"], "numeric", 188, x, 90, 22, data_type="double", precision=1,
            indicator=True),
          c(ch["rmax"], "numeric", 188, x + 150, 90, 22, data_type="double", precision=1,
            indicator=True)]
    # Fault signal: the ring with the three item texts left of it; the cover
    # repeats the chosen one at its place, in blue.
    fx, fy = x + 80, 240
    P.append(c(ch["fault"], "ring", fy, fx, 100, 22, label="Fault Signal on Sensor Break",
               label_top=fy - 20, label_left=x, data_type="int",
               items=fault_items(), index=0,
               callback="_ev32_err"))
    for i, (t, (dt, dl)) in enumerate(zip(FAULT_ITEMS, FAULT_AT)):
        P.append(text(900 + ch["fault"] * 10 + i, fy + dt, fx + dl, -dl - 2, t, 18,
                      text_color="#808080", font_size=FAULT_PT))
    P.append(text(ch["fcover"], fy + FAULT_AT[0][0], fx + FAULT_AT[0][1], -FAULT_AT[0][1] - 2,
                  FAULT_ITEMS[0], 18, text_color="#0000FF", bg_color="#ECE9D8", font_size=FAULT_PT))
    # Output direction: an upright switch, on (1) up.
    dx, dy = x + 200, 240
    P.append(c(ch["dir"], "binary", dy, dx, 100, 40, label="Output Direction", label_top=dy - 20,
               label_left=dx, data_type="int", vertical=True, off_text="0/4mA~20mA",
               on_text="20mA~0/4mA", callback="_ev32_dir"))
    P.append(text(ch["dcover"], dy + DIR_AT[0][0], dx + DIR_AT[0][1], 85, "0/4mA~20mA", 18,
                  text_color="#0000FF", bg_color="#ECE9D8"))
    # Output calibration of the channel's output.
    P += [head(ch["oc_head"], 300, x, 305, "Output Calibration", "_ev431TM"),
          text(ch["out_id"], 328, x, 150, ch["out"])]
    P += ocal_radios(354, x, zip(ch["radios"], ch["rb_cb"]), zip(ch["counts"], ch["ns_cb"]),
                     radio_width=80, count_dx=90)

# ---- output-1 function -----------------------------------------------------------------------
# The formula frame holds the formula picture and the coefficients; the
# output-1 range stands beside it.  The two formula sources lie hidden under
# the formula.
P += [head(161, 458, 335, 625, "Output-1 Function", "_ev601TM"),
      c(114, "ring", 500, 335, 150, 22, label="Output-1 Mode", data_type="int",
        items=[{"label": "PV1", "value": 0}, {"label": "Function", "value": 1},
               {"label": "PV2", "value": 2}], index=0, callback="_ev32_OPMode"),
      text(163, 483, 500, 120, "Square Root", 17, callback="_evwtSQRT"),
      c(162, "binary", 500, 500, 100, 24, data_type="int", off_text="OFF", on_text="ON",
        label_visible=False, callback="_evSQRT"),
      c(115, "decoration", 546, 335, 310, 110, label="Formula"),
      c(146, "picture", 554, 340, 300, 28, image="pictures/brenta_formula.png",
        callback="_Formula32"),
      c(121, "picture", 554, 340, 300, 28, image="pictures/brenta_formula.png", visible=False),
      c(122, "picture", 554, 340, 300, 28, image="pictures/brenta_formula_sqrt.png",
        visible=False),
      c(22, "numeric", 604, 345, 80, 22, label="A", data_type="int", min=-32768, max=32767,
        value=1, callback="_ev32_Coeff"),
      c(21, "numeric", 604, 445, 80, 22, label="B", data_type="int", min=-32768, max=32767,
        callback="_ev32_Coeff"),
      c(20, "numeric", 604, 545, 80, 22, label="C", data_type="int", min=-32768, max=32767,
        value=1, callback="_ev32_Coeff"),
      text(18, 500, 665, 200, "User Range"),
      c(11, "numeric", 544, 665, 100, 22, label="Lower Limit", data_type="double", precision=1,
        callback="_evORng"),
      c(10, "numeric", 544, 785, 100, 22, label="Upper Limit", data_type="double", precision=1,
        callback="_evORng"),
      text(13, 578, 665, 200, "Rated Range"),
      c(15, "numeric", 604, 665, 100, 22, data_type="double", precision=1, indicator=True),
      c(14, "numeric", 604, 785, 100, 22, data_type="double", precision=1, indicator=True)]

C = []  # calibration page
# The measuring switch and the point switches show their names as their
# captions, so their labels stay hidden.
C += [c(8, "toggle", 26, 10, 150, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev32MS")]
for i, (val, opn, name) in enumerate([(4, 6, "PV1"), (9, 5, "PV2"), (7, 3, "PV3")]):
    left = 200 + i * 120
    C += [text(opn, 28, left, 100, "Open", 22, text_color="#FF0000", bg_color="#FFFFFF"),
          c(val, "numeric", 28, left, 100, 22, label=name, data_type="double", precision=2,
            indicator=True)]
# Zero calibration: one switch and one progress bar per channel.
C += [text(33, 66, 10, 300, "Zero Calibration", 22, text_color="#00007F")]
for k, (sw, bar, cb) in enumerate([(48, 77, "_evTG11"), (58, 76, "_evTG21")]):
    left = 10 + k * 480
    C += [c(sw, "toggle", 96, left, 150, 26, label="CH%d 0mV" % (k + 1), label_visible=False,
            on_text="CH%d 0mV" % (k + 1), off_text="CH%d 0mV" % (k + 1), callback=cb),
          c(bar, "progress", 99, left + 160, 280, 20, label_visible=False)]
# Input calibration: eight points per channel, each a switch and the raw
# reading the module shows while the point is on.
C += [text(34, 138, 10, 300, "Input Calibration", 22, text_color="#00007F"),
      text(80, 166, 10, 300, "Channel 1"),
      text(81, 166, 490, 300, "Channel 2"),
      timer(78, 0.5, "_evT3"),
      timer(79, 0.1, "_evT4")]
POINTS = ["480mV", "240mV", "120mV", "60mV", "30mV", "15mV", "20V", "40mA"]
CAL = [  # (switch, reading, callback) per point, channel 1 and channel 2
    [(49, 27, "_evTG12"), (50, 26, "_evTG13"), (51, 24, "_evTG14"), (52, 22, "_evTG15"),
     (53, 23, "_evTG16"), (54, 21, "_evTG17"), (55, 19, "_evTG18"), (56, 17, "_evTG19")],
    [(60, 25, "_evTG22"), (62, 16, "_evTG23"), (64, 20, "_evTG24"), (66, 18, "_evTG25"),
     (57, 15, "_evTG26"), (59, 14, "_evTG27"), (61, 13, "_evTG28"), (63, 12, "_evTG29")]]
for k in range(2):
    left = 10 + k * 480
    for p, (sw, rd, cb) in enumerate(CAL[k]):
        top = 192 + p * 34
        name = "CH%d %s" % (k + 1, POINTS[p])
        C += [c(sw, "toggle", top, left, 150, 26, label=name, label_visible=False, on_text=name,
                off_text=name, callback=cb),
              c(rd, "numeric", top + 2, left + 160, 100, 22, data_type="int", min=-32768,
                max=32767, indicator=True, label_visible=False)]

# The names the program's code gives the controls (the build writes them into
# its header of ids, tools/panelids).
name_controls(P, {2: "P1_ERR2", 3: "P1_ERR2_COVER", 4: "P1_ERR1", 5: "P1_ERR1_COVER",
    6: "P1_DIR2", 7: "P1_DIR2_COVER", 8: "P1_DIR1", 9: "P1_DIR1_COVER", 10: "P1_ORNG_HI",
    11: "P1_ORNG_LO", 13: "P1_ORNG_TEXT1", 14: "P1_ORNG_RMAX", 15: "P1_ORNG_RMIN",
    18: "P1_ORNG_TEXT2", 20: "P1_C", 21: "P1_B", 22: "P1_A", 27: "P1_PV3_OPEN", 28: "P1_PV1",
    29: "P1_PV2_OPEN", 30: "P1_PV1_OPEN", 31: "P1_PV3", 32: "P1_MEASURE", 33: "P1_PV2",
    36: "P1_PV_CAPTION", 37: "P1_PV2_OS", 38: "P1_PV1_OS", 39: "P1_OS2_RAT", 40: "P1_OS1_RAT",
    41: "P1_OS1_TEXT", 42: "P1_OS2_TEXT", 44: "P1_US1_OS", 45: "P1_US2_OS", 46: "P1_IRNG2_RMAX",
    47: "P1_IRNG2_RMIN", 49: "P1_IRNG2_HI", 50: "P1_IRNG2_LO", 52: "P1_IRNG2_TEXT1",
    53: "P1_US2_LO", 54: "P1_US2_HI", 56: "P1_IRNG2_TEXT2", 58: "P1_IRNG1_TEXT1",
    59: "P1_IRNG1_RMAX", 60: "P1_US1_LO", 61: "P1_IRNG1_RMIN", 62: "P1_US1_HI",
    64: "P1_IRNG1_TEXT2", 65: "P1_IRNG1_HI", 67: "P1_IRNG1_LO", 68: "P1_TYPE1", 69: "P1_SRC_V",
    71: "P1_SRC_MV", 75: "P1_SRC_MA", 93: "P1_TYPE2", 
    113: "P1_NOTICE", 114: "P1_MODE", 115: "P1_FORMULA_FRAME", 116: "P1_INFO_HEAD",
    118: "P1_ID", 119: "P1_BAUD", 121: "P1_FORMULA_PLAIN", 122: "P1_FORMULA_ROOT",
    123: "P1_IDBAUD_HEAD", 124: "P1_OC1_NORMAL", 125: "P1_OC1_20", 126: "P1_OC1_4",
    127: "P1_OC2_NORMAL", 128: "P1_OC2_20", 129: "P1_CNT1_20", 130: "P1_CNT1_4",
    131: "P1_OC2_4", 132: "P1_CNT2_20", 133: "P1_CNT2_4", 134: "P1_OSF_HEAD", 135: "P1_FILTER",
    136: "P1_OC1_HEAD", 139: "P1_WRITE", 140: "P1_READ", 141: "P1_OC2_HEAD", 143: "P1_SERIAL",
    144: "P1_STATUS", 145: "P1_FW", 146: "P1_FORMULA", 151: "P1_MODEL", 152: "P1_T_MEASURE",
    153: "P1_CH2_HEAD", 154: "P1_T_OCAL", 155: "P1_CH1_HEAD", 156: "P1_CAPTION1",
    157: "P1_CAPTION2", 161: "P1_FUNC_HEAD", 162: "P1_SQRT", 164: "P1_T_WPARA"})
name_controls(C, {3: "P2_PV3_OPEN", 4: "P2_PV1", 5: "P2_PV2_OPEN", 6: "P2_PV1_OPEN",
    7: "P2_PV3", 8: "P2_MEASURE", 9: "P2_PV2", 33: "P2_ZERO_HEAD", 34: "P2_ICAL_HEAD",
    48: "P2_ZERO1", 58: "P2_ZERO2", 76: "P2_PROGRESS2", 77: "P2_PROGRESS1", 78: "P2_T_READ",
    79: "P2_T_ZERO"})
# The type indicators by channel and range code (P1_IND1_0 ...), the fault
# signal item texts (P1_ERR1_ITEM0 ...), the calibration point switches and
# their readings by channel and point (P2_CAL11, P2_RAW11 ...).
name_controls(P, {cid: "P1_IND%d_%d" % (n + 1, code)
                  for n, ch in enumerate(CH) for code, cid in enumerate(ch["ind"])})
name_controls(P, {900 + ch["fault"] * 10 + i: "P1_ERR%d_ITEM%d" % (n + 1, i)
                  for n, ch in enumerate(CH) for i in range(len(FAULT_ITEMS))})
name_controls(C, {sw: "P2_CAL%d%d" % (k + 1, p + 1)
                  for k in range(2) for p, (sw, rd, cb) in enumerate(CAL[k])})
name_controls(C, {rd: "P2_RAW%d%d" % (k + 1, p + 1)
                  for k in range(2) for p, (sw, rd, cb) in enumerate(CAL[k])})

# Calvo has no start-up notice timer.
panel = main_panel("Calvo - Kelmora configuration", 969, 720, "_evG32",
                   [("Configuration", P), ("Calibration", C)], notice=False)
write_panel_file("Calvo (G32): main panel 1 with the configuration and calibration pages, "
                 "menu bar 1. Written by calvo/panel/make_G32.py.", [panel], [config_menubar()],
                 "G32.json")
