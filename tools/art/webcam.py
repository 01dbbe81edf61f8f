#!/usr/bin/env python3
"""Writes the glyphs of the webcam window's buttons (resources/icons/webcam).

Run from the repository root after changing a glyph here; the files are committed. Each is a
white drawing on a transparent 24-point square; the button paints its own rounded tile under
it. The names are the buttons' names.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons", "webcam")

WHITE = 'fill="none" stroke="#ffffff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"'
SOLID = 'fill="#ffffff"'

ICONS = {
    # Take a photo: a camera body with a lens.
    "snap": f'<path d="M4 8h3l1.5-2h7L17 8h3v10H4z" {WHITE}/><circle cx="12" cy="12.5" r="3.2" {WHITE}/>',
    # Keep it: a tick.
    "accept": f'<path d="M5.5 12.5l4 4 9-9" {WHITE}/>',
    # Leave: a cross.
    "cancel": f'<path d="M7 7l10 10M17 7 7 17" {WHITE}/>',
    # Take it again: a round arrow.
    "resnap": f'<path d="M17.5 8.5A6.5 6.5 0 1 0 18.5 14" {WHITE}/><path d="M18 4.5v4.5h-4.5" {WHITE}/>',
    # Record: a dot.
    "video": f'<circle cx="12" cy="12" r="5" {SOLID}/>',
    # Stop recording: a square.
    "stopRecord": f'<rect x="7.5" y="7.5" width="9" height="9" rx="1" {SOLID}/>',
    # The camera's settings: three sliders.
    "settings": f'<path d="M5 7h14M5 12h14M5 17h14" {WHITE}/><circle cx="9" cy="7" r="1.8" {SOLID}/>'
                f'<circle cx="15" cy="12" r="1.8" {SOLID}/><circle cx="11" cy="17" r="1.8" {SOLID}/>',
}


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, glyph in ICONS.items():
        with open(os.path.join(ROOT, name + ".svg"), "w") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
                      f'  {glyph}\n</svg>\n')


if __name__ == "__main__":
    main()
