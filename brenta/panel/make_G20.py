#!/usr/bin/env python3
"""Writes data/panels/G20.json, Brenta's panel file (main panel, the
configuration, calibration and log pages, and the menu bar). The layout is
kept here so that it can be changed in one place; run it and commit both."""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
from panelgen import (c, text, head, timer, main_panel, config_menubar, ocal_radios,
                      write_panel_file, name_controls, fault_items, FAULT_MARKS)

# The configuration page, in sections. Four columns: device and measuring
# (10..350), input (370..660), output (680..990), and the output-1 function
# under the input and output columns.  A section head is 22 high; a field's
# label sits 17 above the field.
# ---- device information ------------------------------------------------------------------
DEV = [head(75, 8, 10, 340, "Device Information", "_ev0103S"),
       c(45, "string", 50, 10, 140, 22, label="Model", indicator=True),
       c(43, "string", 50, 160, 70, 22, label="FW", indicator=True),
       c(42, "string", 50, 240, 110, 22, label="Serial No.", indicator=True)]
# ---- address and baud rate -------------------------------------------------------------------
ADDR = [head(77, 84, 10, 340, "Address and Baud Rate", "_ev0103S"),
        c(59, "numeric", 126, 10, 90, 22, label="Slave ID", data_type="int", value=1,
          visible=False, callback="_ev0203N"),
        c(60, "ring", 126, 110, 100, 22, label="Baud Rate", data_type="int", visible=False,
          items=[{"label": "4800", "value": 0}, {"label": "9600", "value": 1},
                 {"label": "19200", "value": 2}, {"label": "38400", "value": 3}],
          index=2, callback="_ev0204R")]
# ---- device buttons, status, notice --------------------------------------------------------------
BUTTONS = [
    c(62, "command", 166, 10, 165, 30, label="Read From Device", callback="_ev20Read"),
    c(61, "command", 166, 185, 165, 30, label="Write To Device", callback="_ev20Write"),
    c(114, "command", 204, 10, 165, 26, label="Report Folder", callback="_evInfo"),
    c(115, "command", 204, 185, 165, 26, label="Last Report", callback="_evInfoThis"),
    text(74, 240, 10, 340, "Configuration", 24),
    text(112, 270, 10, 340, "Reading the device, please wait ...", 22, text_color="#0000FF")]
# ---- measured values, offsets, filter ---------------------------------------------------------------
# The measuring button shows its name as its caption; the "Open" texts lie on
# their values and the program brings the one that applies to the front.
MEAS = [head(79, 306, 10, 340, "Measured Value", "_ev0301TM"),
        text(23, 340, 10, 160, "Measured Value", 22)]
MEAS += [c(26, "numeric", 392, 125, 90, 22, label="PV1 Offset", data_type="double", precision=1,
           callback="_ev20_1_OSu"),
         c(30, "picture", 393, 217, 36, 20),
         c(25, "numeric", 438, 125, 90, 22, label="PV2 Offset", data_type="double", precision=1,
           callback="_ev20_2_OSu"),
         c(31, "picture", 439, 217, 36, 20),
         c(118, "numeric", 484, 125, 90, 22, label="Offset Limit", data_type="double", precision=1,
           indicator=True),
         text(27, 510, 125, 135, "- 0.0   ~   + 0.0"),
         c(80, "ring", 484, 270, 80, 22, label="Filter", data_type="int", visible=False,
           items=[str(i) for i in range(10)], index=0, callback="_ev0303R"),
         c(95, "toggle", 338, 185, 165, 26, label="Measuring", label_visible=False,
           on_text="Measuring", off_text="Measuring", callback="_ev324TG"),
         timer(85, 0.5, "_ev20_T1"),
         timer(86, 0.2, "_evT2")]
for i, (val, opn, name) in enumerate([(20, 22, "PV1"), (10, 21, "PV2"), (8, 19, "PV3")]):
    top = 392 + i * 46
    MEAS += [text(opn, top + 2, 12, 96, "Open", 18, text_color="#FF0000", bg_color="#FFFFFF"),
             c(val, "numeric", top, 10, 100, 22, label=name, data_type="double", precision=1,
               indicator=True)]
# ---- input -----------------------------------------------------------------------------------
TYPES = ["Thermocouple J", "Thermocouple K", "Thermocouple T", "Thermocouple E",
            "Thermocouple B", "Thermocouple R", "Thermocouple S", "Thermocouple N",
            "Thermocouple C", "Voltage(mV)", "PT-100", "Voltage(V)", "Current(mA)"]
# The mark of the selected type lies on its row of the list: ROW is the list's
# row height; the list keeps room below its last row, so that it never scrolls.
ROW = 14
LIST_TOP = 50
INPUT = [head(67, 8, 370, 290, "Input", "_ev0401TM"),
         c(44, "listbox", LIST_TOP, 370, 150, 13 * ROW + 24, label="Input Type", data_type="int",
           items=[{"label": t, "value": i} for i, t in enumerate(TYPES)], index=0,
           callback="_ev20Type")]
for i, t in enumerate(TYPES):
    INPUT.append(text(97 + i, LIST_TOP + 2 + i * ROW, 372, 146, t, ROW, visible=False,
                      text_color="#000000", bg_color="#C8DCFF"))
INPUT += [text(110, 264, 370, 150, "Thermocouple J", 22, text_color="#0000FF"),
          c(46, "ring", 50, 540, 80, 22, label="Unit", data_type="int",
            items=[{"label": "deg.C", "value": 0}, {"label": "deg.F", "value": 1}], index=0,
            callback="_ev20Unit"),
          c(84, "picture", 52, 542, 56, 18, bg_color="#FFFFFF", image="pictures/brenta_com_minus.png"),
          c(83, "picture", 52, 542, 56, 18, bg_color="#FFFFFF", image="pictures/brenta_com_plus.png"),
          c(82, "picture", 52, 542, 56, 18, bg_color="#FFFFFF", image="pictures/brenta_degF.png"),
          c(81, "picture", 52, 542, 56, 18, bg_color="#FFFFFF", image="pictures/brenta_degC.png"),
          text(130, 88, 540, 120, "User Range"),
          c(33, "numeric", 130, 540, 80, 22, label="Lower Limit", data_type="double", precision=0,
            callback="_evIRng"),
          c(37, "picture", 131, 624, 36, 20),
          c(32, "numeric", 176, 540, 80, 22, label="Upper Limit", data_type="double", precision=0,
            callback="_evIRng"),
          c(39, "picture", 177, 624, 36, 20),
          text(35, 214, 540, 120, "Rated Range"),
          c(38, "numeric", 246, 540, 56, 22, data_type="double", precision=0, indicator=True),
          c(36, "numeric", 246, 604, 56, 22, data_type="double", precision=0, indicator=True)]
# unit-symbol sources (hidden), under the unit symbol beside the unit ring
for cid, img in [(88, "brenta_degC.png"), (89, "brenta_degF.png"), (91, "brenta_unit_mV.png"),
                 (90, "brenta_unit_V.png"), (92, "brenta_unit_mA.png")]:
    INPUT.append(c(cid, "picture", 51, 624, 36, 20, image="pictures/" + img, visible=False))
# ---- output -------------------------------------------------------------------------------------
# The marks "< Down" ... "< Reverse" stand right of the ring and the switch;
# the ring is as wide as its label. Marks 17, 16, 15 belong to the
# fault-signal values 0, 1, 2.
MARK = 862
OUTPUT = [head(66, 8, 680, 300, "Output", "_ev0501TM"),
          c(11, "ring", 50, 680, 175, 22, label="Fault Signal on Sensor Break", data_type="int",
            items=fault_items(), index=0, callback="_ev0503RS")]
OUTPUT += [text(cid, 52, MARK, 80, mark, 18, visible=False, text_color="#0000FF")
           for cid, mark in zip((17, 16, 15), FAULT_MARKS)]
OUTPUT += [c(12, "binary", 106, 680, 140, 24, label="Output Direction", data_type="int",
             off_text="Normal", on_text="Reverse", callback="_ev0504SW"),
           text(13, 109, MARK, 80, "< Normal", 18, visible=False, text_color="#0000FF"),
           text(14, 109, MARK, 80, "< Reverse", 18, visible=False, text_color="#0000FF"),
           head(137, 146, 680, 300, "Output Calibration", "_ev05_201TM")]
for col, (title_id, title, radios, counts, cbs, ncbs) in enumerate([
        (64, "Output 1", (54, 53, 52), (58, 57),
         ("_ev05_203RB", "_ev05_204RB", "_ev05_205RB"), ("_ev05_206NS", "_ev05_207NS")),
        (63, "Output 2", (51, 50, 49), (56, 55),
         ("_ev05_303RB", "_ev05_304RB", "_ev05_305RB"), ("_ev05_306NS", "_ev05_307NS"))]):
    left = 680 + col * 155
    OUTPUT.append(text(title_id, 172, left, 145, title))
    OUTPUT += ocal_radios(197, left, zip(radios, cbs), zip(counts, ncbs), count_dx=75,
                          count_width=70)
# ---- output-1 function ------------------------------------------------------------------------------
# The formula frame holds the formula and its coefficients; the output range
# stands beside it.  The two formula sources lie hidden under the formula.
FUNC = [head(65, 306, 370, 610, "Output Function", "_ev05_101TM"),
        c(117, "ring", 350, 370, 150, 22, label="Output-1 Mode", data_type="int",
          items=[{"label": "PV1", "value": 0}, {"label": "Function", "value": 1},
                 {"label": "PV2", "value": 2}, {"label": "Average", "value": 3}], index=0,
          callback="_ev05_103R"),
        text(138, 332, 540, 120, "Square Root", 17, callback="_evwtSQRT"),
        c(94, "binary", 349, 540, 100, 24, data_type="int", off_text="OFF", on_text="ON",
          label_visible=False, callback="_evSQRT"),
        c(48, "decoration", 390, 370, 310, 100, label="Formula"),
        c(134, "picture", 398, 375, 300, 28, image="pictures/brenta_formula.png"),
        c(136, "picture", 398, 375, 300, 28, image="pictures/brenta_formula.png", visible=False),
        c(135, "picture", 398, 375, 300, 28, image="pictures/brenta_formula_sqrt.png",
          visible=False),
        c(123, "numeric", 446, 380, 80, 22, label="A", data_type="int", min=-32768, max=32767,
          value=1, callback="_evCoeff"),
        c(122, "numeric", 446, 480, 80, 22, label="B", data_type="int", min=-32768, max=32767,
          callback="_evCoeff"),
        c(121, "numeric", 446, 580, 80, 22, label="C", data_type="int", min=-32768, max=32767,
          value=1, callback="_evCoeff"),
        text(132, 390, 700, 120, "User Range"),
        c(3, "numeric", 432, 700, 100, 22, label="Lower Limit", data_type="double", precision=1,
          callback="_evORng"),
        c(2, "numeric", 432, 820, 100, 22, label="Upper Limit", data_type="double", precision=1,
          callback="_evORng"),
        text(5, 470, 700, 120, "Rated Range"),
        c(7, "numeric", 502, 700, 100, 22, data_type="double", precision=1, indicator=True),
        c(6, "numeric", 502, 820, 100, 22, data_type="double", precision=1, indicator=True)]

# The page is written in the order in which Tab visits its controls, the
# order of the page's Enter list: input, measured value, output-1 function,
# output with its calibration, the device buttons, address and baud rate,
# then the device information the user reads only; so that the start-up,
# which gives the type list tab position 0, does not take it out of its place
# in the walk.
P = INPUT + MEAS + FUNC + OUTPUT + BUTTONS + ADDR + DEV

C = []  # calibration page
# The page is written in the order in which Tab visits its controls, the
# order of the page's Enter list: the point toggles of channel 1, then of
# channel 2, each with its readings, then the measuring button and the
# output calibration, so that the start-up, which gives the first point tab
# position 0, does not take it out of its place in the walk. Frames and
# captions come first, so that they lie under the toggles.
#
# Input calibration: a row per sensor group with its caption on the left, a
# frame round its low points and one round its high points (labelled by the
# program, 88906 / 88907), a row of 28 per point, channel 1 above channel 2.
# Points: (toggle label, readings of channel 1, readings of channel 2)
POINTS = [("RTD LO", (56, 55), (51, 39)), ("RTD HI", (53, 52), (48, 50)),
              ("T/C 0 mV", (49,), (28,)), ("T/C LO", (46, 45), (36,)), ("T/C HI", (41, 40), (33,)),
              ("V LO", (43,), (27,)), ("V HI", (37,), (23,)), ("I LO", (34,), (22,)),
              ("I HI", (31,), (21,))]
# Groups: (caption id, caption, low frame, high frame, low points, high points)
GROUPS = [(86, "RTD (PT-100)", 57, 54, (0,), (1,)),
              (87, "Thermocouple (T/C)", 47, 42, (2, 3), (4,)),
              (88, "Voltage (V)", 44, 38, (5,), (6,)),
              (107, "Current (mA)", 35, 32, (7,), (8,))]
PITCH = 28
FRAME_LEFT = {0: 160, 1: 575}  # low points, high points
C += [text(72, 196, 10, 300, "Input Calibration", 22, text_color="#00007F"),
      text(71, 220, 10, 300, "Input Type")]
ROW_TOP = {}  # (point, channel): top of its toggle
y = 244
for gid, gname, low, high, lows, highs in GROUPS:
    rows = 2 * max(len(lows), len(highs))
    frame_top = y + 18
    frame_h = rows * PITCH + 10
    C.append(text(gid, y, 10, 140, gname, 20, text_color="#00007F"))
    for side, (fid, label, points) in enumerate(((low, "Low Point", lows),
                                                 (high, "High Point", highs))):
        C.append(c(fid, "decoration", frame_top, FRAME_LEFT[side], 405, frame_h, label=label))
        for r, p in enumerate(points):
            for ch in (0, 1):
                ROW_TOP[(p, ch)] = (side, frame_top + 6 + (2 * r + ch) * PITCH)
    y = frame_top + frame_h + 6
for ch in (0, 1):
    for p, (name, r1, r2) in enumerate(POINTS):
        side, top = ROW_TOP[(p, ch)]
        left = FRAME_LEFT[side] + 8
        code = (ch + 1) * 10 + p + 1
        C.append(c(89 + p + ch * 9, "toggle", top, left, 110, 24, label="CH%d %s" % (ch + 1, name),
                   label_visible=False, on_text="CH%d %s" % (ch + 1, name),
                   off_text="CH%d %s" % (ch + 1, name), callback="_evTG%d" % code))
        for k, rid in enumerate(r2 if ch else r1):
            C.append(c(rid, "numeric", top + 1, left + 122 + k * 100, 90, 22, data_type="int",
                       min=-32768, max=32767, indicator=True, label_visible=False))
C += [timer(85, 0.5, "_evT3")]
# Measuring and the measured values, then the output calibration. The
# measuring button and the toggles of the points show their names as their
# captions, so their labels stay hidden.
C += [c(8, "toggle", 28, 10, 160, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev324TG")]
for i, (val, opn, name) in enumerate([(5, 7, "PV1"), (3, 6, "PV2"), (2, 4, "PV3")]):
    left = 400 + i * 120
    C += [text(opn, 32, left + 2, 96, "Open", 18, text_color="#FF0000", bg_color="#FFFFFF"),
          c(val, "numeric", 30, left, 100, 22, label=name, data_type="double", precision=1,
            indicator=True)]
for col, (tid, title, radios, counts, cbs, ncbs) in enumerate([
        (17, "Output 1", (26, 25, 24), (30, 29),
         ("_ev2103RB", "_ev2104RB", "_ev2105RB"), ("_ev2106NS", "_ev2107NS")),
        (10, "Output 2", (12, 13, 14), (16, 15),
         ("_ev2203RB", "_ev2204RB", "_ev2205RB"), ("_ev2206NS", "_ev2207NS"))]):
    left = 10 + col * 200
    C.append(text(tid, 72, left, 180, title))
    C += ocal_radios(97, left, zip(radios, cbs), zip(counts, ncbs), count_dx=75)

# The calibration page by name: the measuring button, the point toggles by
# channel and point (P2_CAL11 ... P2_CAL29) and their readings (P2_RAW11_1,
# P2_RAW11_2 ...).
CAL_NAMES = {8: "P2_MEASURE"}
for p, (name, r1, r2) in enumerate(POINTS):
    for ch, readings in ((0, r1), (1, r2)):
        CAL_NAMES[89 + p + ch * 9] = "P2_CAL%d%d" % (ch + 1, p + 1)
        for k, rid in enumerate(readings):
            CAL_NAMES[rid] = "P2_RAW%d%d_%d" % (ch + 1, p + 1, k + 1)
name_controls(C, CAL_NAMES)

# The values and their "Open" texts on both pages, the unit pictures and
# their sources, the fault and direction marks, the output-calibration radios
# and counts of the calibration page, the timers.
name_controls(P, {20: "P1_PV1", 22: "P1_PV1_OPEN", 10: "P1_PV2", 21: "P1_PV2_OPEN", 8: "P1_PV3",
    19: "P1_PV3_OPEN", 37: "P1_US_LO", 39: "P1_US_HI", 30: "P1_US1_OS", 31: "P1_US2_OS",
    88: "P1_SRC_UNIT0", 89: "P1_SRC_UNIT1", 90: "P1_SRC_V", 91: "P1_SRC_MV", 92: "P1_SRC_MA",
    17: "P1_FAULT_MARK0", 16: "P1_FAULT_MARK1", 15: "P1_FAULT_MARK2", 13: "P1_DIR_MARK0",
    14: "P1_DIR_MARK1", 54: "P1_RB1_4", 53: "P1_RB1_20", 52: "P1_RB1_NORMAL", 51: "P1_RB2_4",
    50: "P1_RB2_20", 49: "P1_RB2_NORMAL", 85: "P1_PV_TIMER", 86: "P1_OC_TIMER"})
name_controls(C, {5: "P2_PV1", 7: "P2_PV1_OPEN", 3: "P2_PV2", 6: "P2_PV2_OPEN", 2: "P2_PV3",
    4: "P2_PV3_OPEN", 26: "P2_RB1_4", 25: "P2_RB1_20", 24: "P2_RB1_NORMAL", 12: "P2_RB2_4",
    13: "P2_RB2_20", 14: "P2_RB2_NORMAL", 30: "P2_CNT1_4", 29: "P2_CNT1_20", 16: "P2_CNT2_4",
    15: "P2_CNT2_20", 85: "P2_TIMER"})
name_controls(P, {97 + i: "P1_TYPE_ITEM%d" % i for i in range(len(TYPES))})
# The heads, captions and frames whose texts follow the language.
name_controls(P, {75: "P1_DEV_HEAD", 77: "P1_ID_HEAD", 79: "P1_PV_HEAD", 23: "P1_PV_CAPTION",
    67: "P1_IN_HEAD", 66: "P1_OUT_HEAD", 65: "P1_FUNC_HEAD", 48: "P1_FORMULA_FRAME",
    64: "P1_OUT1_TITLE", 63: "P1_OUT2_TITLE"})
name_controls(C, {71: "P2_TYPE_HEAD", 72: "P2_IC_HEAD", 17: "P2_OUT1_TITLE", 10: "P2_OUT2_TITLE"})
for (gid, gname, low, high, lows, highs), key in zip(GROUPS, ("RTD", "TC", "V", "I")):
    name_controls(C, {gid: "P2_GROUP_" + key, low: "P2_FRAME_%s_LO" % key,
                      high: "P2_FRAME_%s_HI" % key})

L = [c(5, "binary", 30, 10, 120, 24, label="Log", data_type="int", off_text="Off",
      on_text="On", callback="_evLogTG")]

# The names the program's code gives the controls (the build writes them into
# its header of ids, tools/panelids).
name_controls(P, {2: "P1_ORNG_HI", 3: "P1_ORNG_LO", 5: "P1_ORNG_TEXT1", 6: "P1_ORNG_RMAX",
    7: "P1_ORNG_RMIN", 11: "P1_FAULT", 12: "P1_DIR", 25: "P1_PV2_OS", 26: "P1_PV1_OS",
    27: "P1_OS_TEXT", 32: "P1_IRNG_HI", 33: "P1_IRNG_LO", 35: "P1_IRNG_TEXT1",
    36: "P1_IRNG_RMAX", 38: "P1_IRNG_RMIN", 42: "P1_SERIAL", 43: "P1_FW", 44: "P1_TYPE",
    45: "P1_MODEL", 46: "P1_UNIT", 55: "P1_CNT2_20", 56: "P1_CNT2_4", 57: "P1_CNT1_20",
    58: "P1_CNT1_4", 59: "P1_ID", 60: "P1_BAUD", 61: "P1_WRITE", 62: "P1_READ", 74: "P1_STATUS",
    80: "P1_FILTER", 95: "P1_MEASURE", 94: "P1_SQRT", 110: "P1_TYPE_NAME", 112: "P1_NOTICE",
    117: "P1_MODE", 118: "P1_OS_RAT", 121: "P1_C", 122: "P1_B", 123: "P1_A",
    130: "P1_IRNG_TEXT2", 132: "P1_ORNG_TEXT2", 134: "P1_FORMULA", 135: "P1_FORMULA_ROOT",
    136: "P1_FORMULA_PLAIN"})

panel = main_panel("Brenta - Kelmora configuration", 1000, 700, "_evG20",
                   [("Configuration", P), ("Calibration", C), ("Log", L)])
write_panel_file("Brenta (G20): main panel 1 with the configuration, calibration and log "
                 "pages, menu bar 1. Written by brenta/panel/make_G20.py.", [panel],
                 [config_menubar()], "G20.json")
