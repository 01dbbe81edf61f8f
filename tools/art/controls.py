#!/usr/bin/env python3
"""Writes the SVG art of the shared controls (resources/icons/controls and its dark/ folder).

Run from the repository root after changing a colour here; the files are committed. Names are the
ones the controls look up: button backgrounds per style and state in three slices, the group
joint, the slider, the name field, the title bar and the traffic lights.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons", "controls")

# style -> appearance -> state suffix -> (top fill, bottom fill, edge)
BUTTONS = {
    "": {  # the bottom bar's tools and the lone buttons
        "light": {"": ("#fbfbfb", "#e4e4e4", "#a9a9a9"), "Hovered": ("#ffffff", "#eef2ff", "#8d9bc4"),
                  "Down": ("#d2d2d2", "#c4c4c4", "#8a8a8a"), "Pressed": ("#5f83f8", "#4265f6", "#3450c4")},
        "dark": {"": ("#4a4b52", "#3c3d44", "#1f2024"), "Hovered": ("#575861", "#474850", "#1f2024"),
                 "Down": ("#303136", "#2a2b30", "#17181b"), "Pressed": ("#5f83f8", "#4265f6", "#17181b")},
    },
    "1": {  # the title bar's buttons
        "light": {"": ("#55565d", "#45464d", "#202126"), "Hovered": ("#62636b", "#52535a", "#202126"),
                  "Down": ("#38393f", "#303137", "#18191c"), "Pressed": ("#3a3b41", "#2c2d33", "#18191c")},
        "dark": {"": ("#45464d", "#38393f", "#141517"), "Hovered": ("#52535a", "#45464d", "#141517"),
                 "Down": ("#2c2d33", "#26272c", "#101113"), "Pressed": ("#2f3037", "#26272c", "#101113")},
    },
    "2": {  # Upload and its arrow
        "light": {"": ("#5b80f8", "#4265f6", "#2c49c0"), "Hovered": ("#7090fa", "#5577f7", "#2c49c0"),
                  "Down": ("#3d5ee0", "#3453cf", "#233b9c"), "Pressed": ("#3453cf", "#2c49c0", "#233b9c")},
        "dark": {"": ("#4f74ee", "#3a5ce6", "#1c2f78"), "Hovered": ("#6285f2", "#4b6dea", "#1c2f78"),
                 "Down": ("#3452cc", "#2d48b6", "#16265f"), "Pressed": ("#2d48b6", "#263ea0", "#16265f")},
    },
    "3": {  # text buttons that read as links
        "light": {"": ("#8a8d94", "#7b7e85", "#5d6066"), "Hovered": ("#9a9da4", "#8b8e95", "#5d6066"),
                  "Down": ("#6e7178", "#63666c", "#4b4e53"), "Pressed": ("#63666c", "#575a60", "#4b4e53")},
        "dark": {"": ("#5d6067", "#50535a", "#2b2d31"), "Hovered": ("#6a6d74", "#5d6067", "#2b2d31"),
                 "Down": ("#474a50", "#3e4146", "#222427"), "Pressed": ("#3e4146", "#36383d", "#222427")},
    },
    "4": {  # flat buttons of the panels
        "light": {"": ("#ececec", "#ececec", "#c8c8c8"), "Hovered": ("#f6f6f6", "#f6f6f6", "#b4b4b4"),
                  "Down": ("#d8d8d8", "#d8d8d8", "#a8a8a8"), "Pressed": ("#4265f6", "#4265f6", "#3450c4")},
        "dark": {"": ("#3a3b41", "#3a3b41", "#24252a"), "Hovered": ("#45464d", "#45464d", "#24252a"),
                 "Down": ("#2c2d33", "#2c2d33", "#1a1b1f"), "Pressed": ("#4265f6", "#4265f6", "#1a1b1f")},
    },
}
BUTTONS["10"] = BUTTONS["1"]
BUTTONS["20"] = BUTTONS["2"]

H = 25  # drawn stretched to the button's height


def write(appearance, name, body, width, height):
    folder = ROOT if appearance == "light" else os.path.join(ROOT, "dark")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g" '
                'preserveAspectRatio="none">\n' % (width, height, width, height))
        f.write(body)
        f.write("</svg>\n")


def gradient(top, bottom):
    return ('  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>\n'
            % (top, bottom))


def buttons():
    for style, looks in BUTTONS.items():
        for appearance, states in looks.items():
            for suffix, (top, bottom, edge) in states.items():
                g = gradient(top, bottom)
                # Left cap: the rounded left end; its edge runs along the top, the left and the bottom.
                write(appearance, "btnEditor%s_left%s" % (style, suffix),
                      g + '  <path d="M3 0 A3 3 0 0 0 0 3 V22 A3 3 0 0 0 3 25 Z" fill="%s"/>\n' % edge
                      + '  <path d="M3 1 A2 2 0 0 0 1 3 V22 A2 2 0 0 0 3 24 Z" fill="url(#g)"/>\n', 3, H)
                write(appearance, "btnEditor%s_center%s" % (style, suffix),
                      g + '  <rect x="0" y="0" width="1" height="25" fill="%s"/>\n' % edge
                      + '  <rect x="0" y="1" width="1" height="23" fill="url(#g)"/>\n', 1, H)
                write(appearance, "btnEditor%s_right%s" % (style, suffix),
                      g + '  <path d="M0 0 A3 3 0 0 1 3 3 V22 A3 3 0 0 1 0 25 Z" fill="%s"/>\n' % edge
                      + '  <path d="M0 1 A2 2 0 0 1 2 3 V22 A2 2 0 0 1 0 24 Z" fill="url(#g)"/>\n', 3, H)
    for appearance, color in (("light", "#9a9a9a"), ("dark", "#1b1b1f")):
        write(appearance, "btnEditor_border", '  <rect width="1" height="23" fill="%s"/>\n' % color, 1, 23)
    # The "more" chevron, drawn at half its size: white while latched, grey otherwise.
    for appearance in ("light", "dark"):
        for name, color in (("btnEditor_more", "#ffffff"), ("btnEditor_morePressed", "#b4b4b4")):
            write(appearance, name, '  <path d="M4 7 L10 13 L16 7" fill="none" stroke="%s" stroke-width="2.5" '
                  'stroke-linecap="round" stroke-linejoin="round"/>\n' % color, 20, 20)


def slider():
    for appearance, track, knob, ends in (("light", "#c9c9c9", "#ffffff", "#8c8c8c"),
                                           ("dark", "#55565d", "#e5e5e5", "#9c9c9c")):
        write(appearance, "sldrCircleSmall", '  <circle cx="4" cy="4" r="2" fill="%s"/>\n' % ends, 8, 8)
        write(appearance, "sldrCircleBig", '  <circle cx="8" cy="8" r="7" fill="%s"/>\n' % ends, 16, 16)
        write(appearance, "sldrLine", '  <rect x="0" y="1.5" width="72" height="3" rx="1.5" fill="%s"/>\n' % track,
              72, 6)
        write(appearance, "sldrCircleCenter",
              '  <circle cx="7" cy="7" r="6.5" fill="#4265f6"/>\n  <circle cx="7" cy="7" r="4.5" fill="%s"/>\n'
              % knob, 14, 14)


def name_field():
    for appearance, fill, edge in (("light", "#2b2c31", "#141518"), ("dark", "#232428", "#0f1012")):
        write(appearance, "fldName_left",
              '  <path d="M6 1 H5 A4 4 0 0 0 1 5 V22 A4 4 0 0 0 5 26 H6 Z" fill="%s" stroke="%s"/>\n'
              % (fill, edge), 6, 27)
        write(appearance, "fldName_center",
              '  <rect x="0" y="0.5" width="1" height="26" fill="%s"/>\n'
              '  <rect x="0" y="0" width="1" height="1" fill="%s"/>\n'
              '  <rect x="0" y="26" width="1" height="1" fill="%s"/>\n' % (fill, edge, edge), 1, 27)
        write(appearance, "fldName_right",
              '  <path d="M0 1 H1 A4 4 0 0 1 5 5 V22 A4 4 0 0 1 1 26 H0 Z" fill="%s" stroke="%s"/>\n'
              % (fill, edge), 6, 27)


def title_bar():
    for appearance, top, bottom, line in (("light", "#45464d", "#36373d", "#1d1e22"),
                                          ("dark", "#34353b", "#2a2b30", "#141518")):
        write(appearance, "titleBar", gradient(top, bottom)
              + '  <rect width="1" height="32" fill="url(#g)"/>\n'
              + '  <rect y="31" width="1" height="1" fill="%s"/>\n' % line, 1, 32)


def traffic_lights():
    colors = {"close": ("#ff5f57", "#e0443e", "#c23a34"), "minimise": ("#febc2e", "#dea123", "#c08a1a"),
              "fullscreen": ("#28c840", "#1aab29", "#13911f")}
    glyphs = {"close": '<path d="M4.5 4.5 L9.5 9.5 M9.5 4.5 L4.5 9.5" stroke="#4d0000" stroke-width="1.3"/>',
              "minimise": '<path d="M4 7 H10" stroke="#5a3e00" stroke-width="1.4"/>',
              "fullscreen": '<path d="M7 4 V10 M4 7 H10" stroke="#004d00" stroke-width="1.4"/>'}

    def light(fill, edge, glyph=""):
        return ('  <circle cx="7" cy="7" r="6.5" fill="%s" stroke="%s"/>\n' % (fill, edge)
                + ("  %s\n" % glyph if glyph else ""))

    for appearance in ("light", "dark"):
        disabled = ("#d0d0d0", "#b8b8b8") if appearance == "light" else ("#4b4c52", "#3a3b40")
        write(appearance, "traffic-disabled", light(*disabled), 14, 14)
        write(appearance, "traffic-graphite", light("#8c8c8c", "#767676"), 14, 14)
        for name, (fill, edge, down) in colors.items():
            base = "traffic-" + name
            write(appearance, base, light(fill, edge), 14, 14)
            write(appearance, base + "-hover", light(fill, edge, glyphs[name]), 14, 14)
            write(appearance, base + "-down", light(down, edge, glyphs[name]), 14, 14)
            write(appearance, base + "-hover-graphite", light("#8c8c8c", "#767676", glyphs[name]), 14, 14)
            write(appearance, base + "-down-graphite", light("#6e6e6e", "#5e5e5e", glyphs[name]), 14, 14)


def drag_tab():
    # The viewer's drag-out handle, drawn along its length (140 by 24, the handle turned a quarter):
    # rounded on its outer edge, open where it meets the window.
    for appearance, (top, bottom, edge) in (("light", ("#f4f4f4", "#e2e2e2", "#c4c4c4")),
                                            ("dark", ("#4a4b52", "#3c3d44", "#1f2024"))):
        write(appearance, "tabEditorDragME",
              gradient(top, bottom)
              + '  <path d="M0.5 24 V6.5 A6 6 0 0 1 6.5 0.5 H133.5 A6 6 0 0 1 139.5 6.5 V24 Z" fill="url(#g)" '
              'stroke="%s"/>\n' % edge, 140, 24)


if __name__ == "__main__":
    buttons()
    slider()
    name_field()
    title_bar()
    traffic_lights()
    drag_tab()
