#!/usr/bin/env python3
"""Writes the editor's icon art (resources/icons/controls and its dark/ folder).

Run from the repository root after changing a drawing here; the files are committed. The tool
icons of the bottom bar sit on light buttons in the light appearance and on dark ones in the dark
appearance, so they come in both. The title bar's icons sit on its dark buttons in either
appearance and come once.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons", "controls")

# name -> drawing, {c} standing for the ink colour; all 16 x 16.
TOOLS = {
    "btnEditor_arrow": '  <path d="M3 13 L12 4" stroke="{c}" stroke-width="2" stroke-linecap="round"/>\n'
                       '  <path d="M6.5 3.5 L12.5 3.5 L12.5 9.5 Z" fill="{c}"/>\n',
    "btnEditor_rect": '  <rect x="2.5" y="3.5" width="11" height="9" fill="none" stroke="{c}" stroke-width="2"/>\n',
    "btnEditor_line": '  <path d="M3 13 L13 3" stroke="{c}" stroke-width="2" stroke-linecap="round"/>\n',
    "btnEditor_oval": '  <ellipse cx="8" cy="8" rx="5.5" ry="4.5" fill="none" stroke="{c}" stroke-width="2"/>\n',
    "btnEditor_pencil": '  <path d="M2 14 L3 10 L11 2 L14 5 L6 13 Z" fill="none" stroke="{c}" stroke-width="1.6" '
                        'stroke-linejoin="round"/>\n',
    "btnEditor_text": '  <path d="M3 3 L13 3 M8 3 L8 14" stroke="{c}" stroke-width="2.2" stroke-linecap="round"/>\n',
    "btnEditor_bubble": '  <path d="M2.5 3 H13.5 V10.5 H7 L3.5 14 V10.5 H2.5 Z" fill="none" stroke="{c}" '
                        'stroke-width="1.6" stroke-linejoin="round"/>\n',
    "btnEditor_blur": '  <rect x="2" y="2" width="4" height="4" fill="{c}"/><rect x="10" y="2" width="4" height="4" '
                      'fill="{c}"/>\n'
                      '  <rect x="6" y="6" width="4" height="4" fill="{c}"/><rect x="2" y="10" width="4" height="4" '
                      'fill="{c}"/>\n'
                      '  <rect x="10" y="10" width="4" height="4" fill="{c}"/>\n',
    # The handle that drags the picture out: arrows to the four sides.
    "btnEditor_move": '  <path d="M8 1.5 V14.5 M1.5 8 H14.5" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/>\n'
                      '  <path d="M5.5 4 L8 1.5 L10.5 4 M5.5 12 L8 14.5 L10.5 12 M4 5.5 L1.5 8 L4 10.5 M12 5.5 '
                      'L14.5 8 L12 10.5" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round" '
                      'stroke-linejoin="round"/>\n',
    # Any colour: a ring of six hues.
    "btnEditor_colorwheel": '  <path d="M8 8 L8 1.5 A6.5 6.5 0 0 1 13.63 4.75 Z" fill="#e53935"/>\n'
                            '  <path d="M8 8 L13.63 4.75 A6.5 6.5 0 0 1 13.63 11.25 Z" fill="#fdd835"/>\n'
                            '  <path d="M8 8 L13.63 11.25 A6.5 6.5 0 0 1 8 14.5 Z" fill="#43a047"/>\n'
                            '  <path d="M8 8 L8 14.5 A6.5 6.5 0 0 1 2.37 11.25 Z" fill="#00acc1"/>\n'
                            '  <path d="M8 8 L2.37 11.25 A6.5 6.5 0 0 1 2.37 4.75 Z" fill="#1e88e5"/>\n'
                            '  <path d="M8 8 L2.37 4.75 A6.5 6.5 0 0 1 8 1.5 Z" fill="#8e24aa"/>\n'
                            '  <circle cx="8" cy="8" r="6.5" fill="none" stroke="{c}" stroke-width="0.8"/>\n',
    "btnEditor_crop": '  <path d="M4 1 V12 H15 M1 4 H12 V15" fill="none" stroke="{c}" stroke-width="1.8"/>\n',
    "btnEditor_resize": '  <path d="M2 14 L14 2 M8.5 2 H14 V7.5 M2 8.5 V14 H7.5" fill="none" stroke="{c}" '
                        'stroke-width="1.8" stroke-linecap="round"/>\n',
}
INK = {"light": "#3a3a3a", "dark": "#e4e4e6"}

# The title bar's buttons: light ink on the dark buttons; the export arrow white on blue.
TITLE_BAR = {
    "btnEditor_undo": (16, '  <path d="M6 3 L2 7 L6 11" fill="none" stroke="#e8e8ea" stroke-width="1.8" '
                           'stroke-linecap="round" stroke-linejoin="round"/>\n'
                           '  <path d="M2.5 7 H10 A4 4 0 0 1 10 15 H7" fill="none" stroke="#e8e8ea" '
                           'stroke-width="1.8" stroke-linecap="round"/>\n'),
    "btnEditor_redo": (16, '  <path d="M10 3 L14 7 L10 11" fill="none" stroke="#e8e8ea" stroke-width="1.8" '
                           'stroke-linecap="round" stroke-linejoin="round"/>\n'
                           '  <path d="M13.5 7 H6 A4 4 0 0 0 6 15 H9" fill="none" stroke="#e8e8ea" '
                           'stroke-width="1.8" stroke-linecap="round"/>\n'),
    "btnEditor_addScreenshot": (22, '  <path d="M1 4 H3 M1 4 V6 M13 4 H15 M15 4 V6 M1 14 V12 M1 14 H3 M15 14 H13 '
                                    'M15 14 V12" fill="none" stroke="#e8e8ea" stroke-width="1.6"/>\n'
                                    '  <path d="M18 5 V13 M14 9 H22" stroke="#e8e8ea" stroke-width="1.8" '
                                    'stroke-linecap="round"/>\n'),
    "icnUploadExtended": (16, '  <path d="M4 6 L8 10 L12 6" fill="none" stroke="#ffffff" stroke-width="1.8" '
                              'stroke-linecap="round" stroke-linejoin="round"/>\n'),
}


def write(appearance, name, body, width, height):
    folder = ROOT if appearance == "light" else os.path.join(ROOT, "dark")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g">\n'
                % (width, height, width, height))
        f.write(body)
        f.write("</svg>\n")


def tools():
    for appearance, ink in INK.items():
        for name, drawing in TOOLS.items():
            write(appearance, name, drawing.replace("{c}", ink), 16, 16)


def title_bar():
    for name, (width, drawing) in TITLE_BAR.items():
        write("light", name, drawing, width, 16)
    # The joint between Upload and its arrow: a dark line in the middle of three points.
    write("light", "btnEditorUploadSeparator",
          '  <rect x="1" y="2" width="1" height="21" fill="#2c49c0"/>\n', 3, 25)
    write("dark", "btnEditorUploadSeparator",
          '  <rect x="1" y="2" width="1" height="21" fill="#1c2f78"/>\n', 3, 25)


if __name__ == "__main__":
    tools()
    title_bar()
