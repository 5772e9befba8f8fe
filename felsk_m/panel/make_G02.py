#!/usr/bin/env python3
"""Writes data/panels/G02.json, Felsk_M's panel file (main panel with the
parameter and calibration pages, and the menu bar). The layout is kept here
so that it can be changed in one place; run it and commit both."""
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "panelgen"))
from panelgen import (BG, c, text, head, timer, main_panel, config_menubar, ocal_radios,
                      write_panel_file, name_controls, fault_items, FAULT_MARKS)

# The output trim: its points and the range of its counts.
OC_LABELS = ("4 mA", "20 mA", "Normal")
OC_SPAN = (-2147483647, 2147483647)

TYPES = ["Thermocouple J", "Thermocouple K", "Thermocouple T", "Thermocouple E",
         "Thermocouple B", "Thermocouple R", "Thermocouple S", "Thermocouple N",
         "Thermocouple C", "Voltage(mV)", "PT-100", "Voltage(V)", "Current(mA)"]
ROW = 14   # list rows are 14 high inside a 2 px frame

# The parameter page, in sections. Three columns: device and measuring
# (10..290), input (300..590), output (610..870). A section head is 22 high; a
# field's label sits 17 above it. The page lists its sections in the order of
# its tab positions (type, unit, range, offset, fault signal, direction, trim,
# measuring, Read, Write), which the Tab key follows; the start-up's first
# place for the type list then keeps that walk whole.
A = 10
# ---- input ------------------------------------------------------------------------------------------
B = 300
LIST_TOP = 50
INPUT = [head(69, 8, B, 290, "Input", "_ev201TM"),
         c(46, "listbox", LIST_TOP, B, 150, 13 * ROW + 24, label="Input Type", data_type="int",
           items=[{"label": t, "value": i} for i, t in enumerate(TYPES)], index=0,
           callback="_ev02Type")]
# The label of the selected type lies on its row of the list.
for i, t in enumerate(TYPES):
    INPUT.append(text(54 + i, LIST_TOP + 2 + i * ROW, B + 2, 146, t, ROW, visible=False,
                      text_color="#0000FF", bg_color="#C8DCFF"))
U = B + 170
INPUT += [text(67, LIST_TOP + 13 * ROW + 30, B, 160, "Thermocouple J", 22, text_color="#0000FF"),
          c(40, "ring", LIST_TOP, U, 110, 22, label="Unit", data_type="int",
            items=[{"label": "deg.C / com+", "value": 0}, {"label": "deg.F / com-", "value": 1}],
            index=0, callback="_ev02Unit")]
# What the unit means for the type: the label in front applies.
for cid, t in [(19, "com-"), (18, "com+"), (17, "deg.F"), (16, "deg.C")]:
    INPUT.append(text(cid, LIST_TOP + 26, U, 110, t, 18, text_color="#0000FF", bg_color=BG))
INPUT += [text(15, 100, U, 120, "User Range", callback="_evTB10"),
          c(4, "numeric", 140, U, 74, 22, label="Lower Limit", data_type="double", precision=0,
            callback="_ev02IRng"),
          c(9, "picture", 141, U + 77, 36, 20),
          c(3, "numeric", 186, U, 74, 22, label="Upper Limit", data_type="double", precision=0,
            callback="_ev02IRng"),
          c(11, "picture", 187, U + 77, 36, 20),
          text(6, 222, U, 120, "Rated Range", callback="_evTB10"),
          c(10, "numeric", 246, U, 55, 22, data_type="double", precision=0, indicator=True),
          c(7, "numeric", 246, U + 60, 55, 22, data_type="double", precision=0, indicator=True)]
# unit-symbol sources (hidden), under the first unit symbol
for cid, img in [(77, "brenta_degC.png"), (78, "brenta_degF.png"), (80, "brenta_unit_mV.png"),
                 (79, "brenta_unit_V.png"), (81, "brenta_unit_mA.png")]:
    INPUT.append(c(cid, "picture", 141, U + 77, 36, 20, image="pictures/" + img, visible=False))
# ---- offset (the lower part of the measurement section) ---------------------------------------------
OFFSET = [head(52, 216, A, 280, "Measurement", "_ev301TM"),
          c(27, "numeric", 336, A, 90, 22, label="PV1 Offset", data_type="double", precision=1,
            callback="_ev02_1_OSu"),
          c(8, "picture", 337, A + 93, 36, 20),
          c(83, "numeric", 382, A, 90, 22, label="Offset Limit", data_type="double", precision=1,
            indicator=True),
          text(28, 408, A, 200, "- 0.0   ~   + 0.0", callback="_evTB40")]
# ---- output -------------------------------------------------------------------------------------------
# The fault signal is a list of its three items; the mark of the selected one
# stands right of its row. With the third item gone the list is 31 high.
C0 = 610
MARK = C0 + 183
FAULT_TOP = 50
OUTPUT = [head(37, 8, C0, 260, "Output", "_ev401TM"),
          c(20, "listbox", FAULT_TOP, C0, 175, 3 * ROW + 4, label="Fault Signal on Sensor Break",
            data_type="int", items=fault_items(), index=0, callback="_ev02err")]
for i, (cid, t) in enumerate(zip((38, 25, 24), FAULT_MARKS)):
    OUTPUT.append(text(cid, FAULT_TOP + 2 + i * ROW, MARK, 80, t, ROW, visible=False,
                       text_color="#0000FF"))
OUTPUT += [c(21, "binary", 124, C0, 140, 24, label="Output Direction", data_type="int",
             off_text="Normal", on_text="Reverse", callback="_ev02dir"),
           text(22, 127, MARK, 80, "< Normal", 18, visible=False, text_color="#0000FF"),
           text(23, 127, MARK, 80, "< Reverse", 18, visible=False, text_color="#0000FF"),
           head(33, 166, C0, 260, "Output Calibration", "_ev411TM")]
OUTPUT += ocal_radios(199, C0, [(30, "_ev02OC11RB"), (29, "_ev02OC12RB"), (26, "_ev02OC13RB")],
                      [(32, "_ev02OC11NS"), (31, "_ev02OC12NS")], labels=OC_LABELS, span=OC_SPAN)
# ---- measuring (the upper part of the measurement section) -------------------------------------------
# The "Open" text lies on the value; the program brings the one that applies
# to the front.
MEASURING = [text(14, 254, A, 130, "Measured Value", 22),
             c(44, "toggle", 250, A + 140, 140, 26, label="Measuring", label_visible=False,
               on_text="Measuring", off_text="Measuring", callback="_ev02Measure"),
             text(2, 284, A, 110, "Open", 22, text_color="#FF0000"),
             c(74, "numeric", 284, A, 110, 22, label_visible=False, data_type="double", precision=0,
               indicator=True),
             timer(53, 0.5, "_ev02_T1"),
             timer(76, 0.2, "_evT2")]
# ---- device buttons, status, device information --------------------------------------------------------
# The device information is read only (no stop of the Tab key).
DEVICE = [head(48, 8, A, 280, "Device Information", "_ev101TM"),
          c(50, "string", 50, A, 120, 22, label="HW Model", indicator=True),
          c(47, "string", 50, A + 128, 72, 22, label="FW Version", indicator=True),
          c(45, "string", 50, A + 208, 72, 22, label="Serial No.", indicator=True),
          c(42, "command", 84, A, 135, 30, label="Read From Device", callback="_ev02Read"),
          c(41, "command", 84, A + 145, 135, 30, label="Write To Device", callback="_ev02Write"),
          c(84, "command", 120, A, 135, 26, label="Report Folder", callback="_evInfoFolder"),
          c(85, "command", 120, A + 145, 135, 26, label="Last Report", callback="_evInfoThis"),
          text(43, 156, A, 280, "Configuration", 24),
          text(82, 184, A, 280, "Reading the device, please wait ...", 22, text_color="#0000FF")]
P = INPUT + OFFSET + OUTPUT + MEASURING + DEVICE

# The calibration page lists the input calibration first, then the
# measuring switch and the output trim: the order of its tab positions, which
# the Tab key follows from the first point on.
# ---- input calibration by sensor group -----------------------------------------------------------------
# Each group: its caption, then a frame round its low points (left) and one
# round its high points (right), a row of 30 per point. Point: (toggle,
# callback, name, readings).
# The input type heads the sensor groups, each of which is one kind of input.
C = [head(50, 150, 10, 400, "Input Calibration"),
     text(48, 178, 10, 400, "Input Type", 20)]
GROUPS = [
    (47, "RTD (PT-100)", 33, 30,
     [(53, 11, "RTD LO", (32, 31))], [(55, 12, "RTD HI", (29, 28))]),
    (49, "Thermocouple (T/C)", 26, 21,
     [(57, 13, "T/C 0 mV", (27,)), (59, 14, "T/C LO", (25, 24))],
     [(61, 15, "T/C HI", (20, 19))]),
    (51, "Voltage (V)", 23, 18, [(63, 16, "V LO", (22,))], [(65, 17, "V HI", (17,))]),
    (71, "Current (mA)", 16, 14, [(67, 18, "I LO", (15,))], [(69, 19, "I HI", (13,))]),
]
PITCH, PAD = 30, 4
y = 204
for gid, gname, low_frame, high_frame, lows, highs in GROUPS:
    C.append(text(gid, y, 10, 300, gname, 20, text_color="#00007F"))
    rows = max(len(lows), len(highs))
    frame_top = y + 40
    frame_h = rows * PITCH + 2 * PAD
    for fid, label, left, points in ((low_frame, "Low Point", 10, lows),
                                     (high_frame, "High Point", 440, highs)):
        C.append(c(fid, "decoration", frame_top, left, 420, frame_h, label=label))
        row = frame_top + PAD + 3
        for tid, code, name, readings in points:
            C.append(c(tid, "toggle", row - 1, left + 8, 110, 24, label=name,
                       label_visible=False, on_text=name, off_text=name,
                       callback="_evTG%d" % code))
            for k, rid in enumerate(readings):
                C.append(c(rid, "numeric", row, left + 130 + k * 95, 85, 22, data_type="int",
                           min=-32768, max=32767, indicator=True, label_visible=False))
            row += PITCH
    y = frame_top + frame_h + 10

# ---- measuring, output calibration ------------------------------------------------------------------
C += [c(2, "toggle", 40, 300, 140, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", callback="_ev02Measure"),
      text(74, 42, 460, 110, "Open", 22, text_color="#FF0000"),
      c(73, "numeric", 42, 460, 110, 22, label_visible=False, data_type="double", precision=1,
        indicator=True),
      timer(10, 0.5, "_evT3")]
C += [head(7, 8, 10, 260, "Output Calibration", "_ev411TM")]
C += ocal_radios(41, 10, [(4, "_ev02OC11RB"), (3, "_ev02OC12RB"), (11, "_ev02OC13RB")],
                 [(6, "_ev02OC11NS"), (5, "_ev02OC12NS")], labels=OC_LABELS, span=OC_SPAN)

# The tab control's height includes its row of tabs.
# The names the program's code gives the controls (the build writes them into
# its header of ids, tools/panelids).
name_controls(P, {2: "P1_OPEN", 3: "P1_IRNG_HI", 4: "P1_IRNG_LO", 6: "P1_IRNG_TEXT1",
    7: "P1_IRNG_RMAX", 8: "P1_US_OS", 9: "P1_US_LO", 10: "P1_IRNG_RMIN", 11: "P1_US_HI",
    14: "P1_PV_CAPTION", 15: "P1_IRNG_TEXT2", 16: "P1_UNIT_TEMP0", 17: "P1_UNIT_TEMP1",
    18: "P1_UNIT_PLAIN0", 19: "P1_UNIT_PLAIN1", 20: "P1_FAULT", 21: "P1_DIR",
    22: "P1_DIR_MARK0", 23: "P1_DIR_MARK1", 24: "P1_FAULT_MARK2", 25: "P1_FAULT_MARK1",
    26: "P1_RB_NORMAL", 27: "P1_OS", 28: "P1_OS_TEXT", 29: "P1_RB_20", 30: "P1_RB_4",
    31: "P1_CNT_20", 32: "P1_CNT_4", 33: "P1_OCAL_HEAD", 37: "P1_OUT_HEAD",
    38: "P1_FAULT_MARK0", 40: "P1_UNIT", 41: "P1_WRITE", 42: "P1_READ", 43: "P1_STATUS",
    44: "P1_MEASURE", 45: "P1_SERIAL", 46: "P1_TYPE", 47: "P1_FW", 48: "P1_DEV_HEAD",
    50: "P1_MODEL", 52: "P1_OS_HEAD", 53: "P1_PV_TIMER", 54: "P1_TYPE_LABEL0",
    67: "P1_TYPE_NAME", 69: "P1_IN_HEAD", 74: "P1_PV", 76: "P1_OC_TIMER", 77: "P1_SRC_TEMP0",
    78: "P1_SRC_TEMP1", 79: "P1_SRC_V", 80: "P1_SRC_MV", 81: "P1_SRC_MA", 82: "P1_NOTICE",
    83: "P1_OS_RAT"})
name_controls(C, {2: "P2_MEASURE", 3: "P2_RB_20", 4: "P2_RB_4", 5: "P2_CNT_20", 6: "P2_CNT_4",
    7: "P2_OCAL_HEAD", 10: "P2_IC_TIMER", 11: "P2_RB_NORMAL", 48: "P2_TYPE_HEAD",
    50: "P2_IC_HEAD", 73: "P2_PV", 74: "P2_OPEN"})

# The calibration point switches and their readings by point code (P2_CAL11,
# P2_RAW11_1 ...), the group captions and the frames of their low and high
# points.
CAL_NAMES = {}
for gid, gname, low_frame, high_frame, lows, highs in GROUPS:
    for tid, code, name, readings in lows + highs:
        CAL_NAMES[tid] = "P2_CAL%d" % code
        for k, rid in enumerate(readings, 1):
            CAL_NAMES[rid] = "P2_RAW%d_%d" % (code, k)
name_controls(C, CAL_NAMES)
name_controls(C, {47: "P2_GROUP_RTD", 49: "P2_GROUP_TC", 51: "P2_GROUP_V", 71: "P2_GROUP_I",
    33: "P2_FRAME_RTD_LO", 30: "P2_FRAME_RTD_HI", 26: "P2_FRAME_TC_LO", 21: "P2_FRAME_TC_HI",
    23: "P2_FRAME_V_LO", 18: "P2_FRAME_V_HI", 16: "P2_FRAME_I_LO", 14: "P2_FRAME_I_HI"})

WIDTH, HEIGHT = 880, max(y + 36, 500)
panel = main_panel("Felsk_M - Kelmora configuration", WIDTH, HEIGHT, "_evG02",
                   [("Parameter", P), ("Calibration", C)])
write_panel_file("Felsk_M (G02): main panel 1 with the parameter and calibration pages, "
                 "menu bar 1. Written by felsk_m/panel/make_G02.py.",
                 [panel], [config_menubar()], "G02.json")
