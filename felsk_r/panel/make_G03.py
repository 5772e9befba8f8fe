#!/usr/bin/env python3
"""Writes data/panels/G03.json, Felsk_R's panel file: main panel 1 with the
parameter and calibration page P1 and the point-mode page P2, and menu bar 1.
The layout is kept here so that it can be changed in one place; run it and
commit both."""
import os, sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "panelgen"))
from panelgen import (c, text, head, timer, main_panel, config_menubar, write_panel_file,
                      name_controls, fault_items, FAULT_MARKS)

# Rows of the calibration tables: enough for the largest mode (25 points);
# a row is 20 high under a header of 28.
ROWS = 25
ROW = 20
HEADER = 28

P = []  # P1: parameters, output trim, measuring and the calibration tables
# ---- left column: device, input, measuring and offset, output ------------------------------
L, W = 10, 500
P += [head(31, 8, L, W, "Device Information", "_ev101TM"),
      c(33, "string", 50, L, 170, 22, label="Model", indicator=True),
      c(30, "string", 50, L + 180, 70, 22, label="FW", indicator=True),
      c(29, "string", 50, L + 260, 120, 22, label="Serial No.", indicator=True),
      c(36, "command", 88, L, 180, 30, label="Read From Device", callback="_ev03Read"),
      c(35, "command", 88, L + 190, 180, 30, label="Write To Device", callback="_ev03Write"),
      c(62, "command", 126, L, 180, 26, label="Report Folder", callback="_evInfoFolder"),
      c(63, "command", 126, L + 190, 180, 26, label="Last Report", callback="_evInfoThis"),
      text(37, 162, L, 370, "Configuration", 24),
      text(61, 190, L, W, "Reading the device, please wait ...", 22, text_color="#0000FF")]
# The user range: its caption over the labels of its two limits.
IN = 288
P += [head(38, 222, L, W, "Input", "_ev201TM"),
      c(40, "string", IN, L, 170, 22, label="Input Type", indicator=True,
        value="200 ~ 60K ( ohm )", callback="_ev203PIC"),
      text(19, 246, L + 190, 170, "User Range", 18, callback="_evTB10"),
      c(10, "numeric", IN, L + 190, 80, 22, label="Lower Limit", data_type="double",
        precision=0, min=-32768, max=32767, callback="_evIRng"),
      text(44, IN + 1, L + 272, 16, "~", 20),
      c(9, "numeric", IN, L + 290, 80, 22, label="Upper Limit", data_type="double",
        precision=0, min=-32768, max=32767, callback="_evIRng"),
      c(13, "numeric", IN, L + 390, 50, 22, data_type="double", precision=0, indicator=True,
        text_color="#606060"),
      text(42, IN + 1, L + 442, 16, "~", 20),
      c(12, "numeric", IN, L + 460, 50, 22, data_type="double", precision=0, indicator=True,
        text_color="#606060")]
# The "Open" text lies on the measured value; the program brings the one that
# applies to the front.
P += [head(45, 328, L, W, "Measurement", "_ev301TM"),
      text(5, 358, L, 150, "Measured Value", 18),
      text(2, 378, L, 110, "Open", 22, text_color="#FF0000", visible=False),
      c(4, "numeric", 378, L, 110, 22, label="PV", label_visible=False, data_type="double",
        precision=0, indicator=True),
      c(3, "toggle", 376, L + 120, 150, 26, label="Measuring", label_visible=False,
        on_text="Measuring", off_text="Measuring", data_type="int", callback="_ev02MS"),
      c(6, "numeric", 378, L + 290, 80, 22, label="Offset", data_type="double", precision=0,
        min=-32768, max=32767, callback="_ev03_1_OSu"),
      c(8, "numeric", 378, L + 380, 60, 22, label="Limit", data_type="double", precision=0,
        indicator=True),
      text(7, 404, L + 290, 210, "- 0       ~   + 0", 18, callback="_evTB40")]
MARK = L + 200
P += [head(41, 436, L, W, "Output", "_ev401TM"),
      c(23, "ring", 478, L, 180, 22, label="Fault Signal on Sensor Break", data_type="int",
        items=fault_items(), index=0, callback="_ev03err")]
# Marks 34, 28, 27 belong to the fault-signal values 0, 1, 2.
P += [text(cid, 480, MARK, 90, mark, 18, visible=False, text_color="#0000FF")
      for cid, mark in zip((34, 28, 27), FAULT_MARKS)]
P += [c(24, "binary", 530, L, 180, 24, label="Output Direction", data_type="int",
        off_text="Normal", on_text="Reverse", callback="_ev03dir"),
      text(25, 533, MARK, 90, "< Normal", 18, visible=False, text_color="#0000FF"),
      text(26, 533, MARK, 90, "< Reverse", 18, visible=False, text_color="#0000FF")]
P += [head(20, 570, L, W, "Output Calibration", "_ev411TM"),
      c(16, "radio", 608, L, 80, 20, label="0/4 mA", data_type="int", callback="_ev03OC11RB"),
      c(18, "numeric", 606, L + 90, 80, 22, data_type="int", min=-32768, max=32767, dimmed=True,
        callback="_ev03OC11NS"),
      c(15, "radio", 640, L, 80, 20, label="20 mA", data_type="int", callback="_ev03OC12RB"),
      c(17, "numeric", 638, L + 90, 80, 22, data_type="int", min=-32768, max=32767, dimmed=True,
        callback="_ev03OC12NS"),
      c(14, "radio", 672, L, 80, 20, label="Normal", data_type="int", callback="_ev03OC13RB")]
# ---- right column: the calibration tables ---------------------------------------------------------
# Table 52 (progress: point, a column of the panel's own, AD reading, state),
# table 53 (set points) and table 54 (buttons) stand side by side, row by row,
# under a header row of HEADER (the table's frame line and its column labels).
# Control 55 frames the calibration area: the range, the row number and the
# tables.  The program sets its height to 130 + 20 (N - 2) for the N rows of
# the mode and the top of the rule 46 to 68 + 20 (N - 2) below the top of
# table 52.  The frame starts 62 above the tables, so that it ends where row N
# ends and the rule lies right under it; the tables keep all their rows but
# are clipped to the frame, so rows beyond the mode are not seen.
R = 530
T = 160                     # top of the tables
FRAME_ABOVE = 62            # top of the frame above the tables: 130 - 68
W52 = [44, 70, 70, 52]
W53, W54 = 86, 64
t52w = sum(W52) + 2
t53w = W53 + 2
t54w = W54 + 2
H = HEADER + ROWS * ROW + 2
FW = t52w + t53w + t54w + 12
P += [text(57, 8, R, 460, "Input Calibration", 22, text_color="#00007F", callback="_ev501TM"),
      c(56, "textbox", 36, R, 440, 52, value="Apply the reference input of a row, click its "
        "button to send the set point, then click it again to store the point.", indicator=True,
        label_visible=False, callback="_ev501TM"),
      c(55, "decoration", T - FRAME_ABOVE, R - 6, FW, 130 + ROW * (ROWS - 2),
        label_visible=False),
      c(47, "string", T - 34, R, 130, 22, label="Calibration Range", indicator=True,
        value="0 ~ 30000"),
      c(48, "numeric", T - 34, R + 140, 50, 22, label="Row", data_type="int", indicator=True),
      c(52, "table", T, R, t52w, H, rows=ROWS, indicator=True, header_height=HEADER - 1,
        clip_to=55,
        columns=[{"label": "Point", "type": "numeric", "data_type": "int", "width": W52[0],
                  "indicator": True},
                 {"label": "Calibration", "type": "string", "width": W52[1], "indicator": True},
                 {"label": "AD", "type": "numeric", "data_type": "int", "width": W52[2],
                  "indicator": True},
                 {"label": "State", "type": "numeric", "data_type": "int", "width": W52[3],
                  "indicator": True}],
        cells=[[r + 1, None, 0, 0] for r in range(ROWS)], row_labels_visible=False,
        attributes={"1919": 1, "1524": 0, "1522": 3}),
      c(53, "table", T, R + t52w, t53w, H, rows=ROWS, header_height=HEADER - 1, clip_to=55,
        columns=[{"label": "Set Point", "type": "numeric", "data_type": "int", "width": W53,
                  "min": -32768, "max": 32767}],
        cells=[[0] for r in range(ROWS)], row_labels_visible=False, callback="_evTB56"),
      c(54, "table", T, R + t52w + t53w, t54w, H, rows=ROWS, header_height=HEADER - 1,
        clip_to=55,
        columns=[{"label": "", "type": "button", "width": W54}],
        cells=[["Cal"] for r in range(ROWS)], row_labels_visible=False, callback="_evTB57"),
      c(46, "decoration", T + 68 + ROW * (ROWS - 2), R - 6, FW, 2, label_visible=False)]
P += [timer(49, 0.5, "_ev03_T1"), timer(50, 0.2, "_evT2"), timer(51, 0.3, "_evT3")]

Q = []  # P2: the calibration-point mode
Q += [text(4, 20, 10, 600, "Calibration Point Mode", 22, text_color="#00007F"),
      c(2, "ring", 70, 10, 120, 22, label="Points", data_type="int",
        items=[{"label": "2P", "value": 2}, {"label": "5P", "value": 5},
               {"label": "15P", "value": 15}, {"label": "20P", "value": 20},
               {"label": "25P", "value": 25}], index=0, callback="_evtgtNOP"),
      c(3, "numeric", 70, 150, 80, 22, label="In Use", data_type="int", value=2, indicator=True)]

# The names the program's code gives the controls (the build writes them into
# its header of ids, tools/panelids).
name_controls(P, {2: "P1_OPEN", 3: "P1_MEASURE", 4: "P1_PV", 6: "P1_OS", 7: "P1_OS_TEXT",
    8: "P1_OS_RAT", 9: "P1_IRNG_HI", 10: "P1_IRNG_LO", 12: "P1_IRNG_RMAX", 13: "P1_IRNG_RMIN",
    14: "P1_OC_NORMAL", 15: "P1_OC_20", 16: "P1_OC_4", 17: "P1_CNT_20", 18: "P1_CNT_4",
    19: "P1_IRNG_TEXT", 23: "P1_FAULT", 24: "P1_DIR", 29: "P1_SERIAL", 30: "P1_FW",
    33: "P1_MODEL", 35: "P1_WRITE", 36: "P1_READ", 37: "P1_STATUS", 46: "P1_RULE",
    47: "P1_CAL_RANGE", 48: "P1_ROW", 49: "P1_T_MEASURE", 50: "P1_T_TRIM", 51: "P1_T_AD",
    52: "P1_TB_PROGRESS", 53: "P1_TB_SP", 54: "P1_TB_BUTTON", 55: "P1_CAL_FRAME",
    61: "P1_NOTICE", 31: "P1_DEV_HEAD", 38: "P1_IN_HEAD", 40: "P1_TYPE_TEXT", 45: "P1_OS_HEAD",
    5: "P1_PV_CAPTION", 41: "P1_OUT_HEAD", 20: "P1_OCAL_HEAD", 56: "P1_CAL_HINT",
    34: "P1_FAULT_MARK0", 28: "P1_FAULT_MARK1", 27: "P1_FAULT_MARK2", 25: "P1_DIR_MARK0",
    26: "P1_DIR_MARK1", 62: "P1_INFO_FOLDER", 63: "P1_INFO_THIS"})
name_controls(Q, {2: "P2_NOP", 3: "P2_NOP_NOW"})

TABH = 760
write_panel_file("Felsk_R (G03): main panel 1 with page P1 (parameters, output trim, measuring, "
                 "calibration tables) and page P2 (calibration-point mode), menu bar 1. Written "
                 "by felsk_r/panel/make_G03.py.",
                 [main_panel("Felsk_R - Kelmora configuration", 1000, TABH, "_evG03",
                             [("Configuration", P), ("Calibration", Q)])],
                 [config_menubar()], "G03.json")
