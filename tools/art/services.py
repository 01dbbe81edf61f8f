#!/usr/bin/env python3
"""Writes the 16-point icons of the export menus' destinations (resources/icons/services).

Run from the repository root after changing one here; the files are committed. Names are the ones
the menus look up for each upload service and share target.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons", "services")

# name -> (badge colour, mark colour, mark)
ICONS = {
    "iconTavrilen_16x16": ("#4265f6", "#ffffff", "T"),
    "iconFTP": ("#6d7a88", "#ffffff", "arrows"),
    "iconS3": ("#e25444", "#ffffff", "S3"),
    "iconDropbox_16x16": ("#0061ff", "#ffffff", "D"),
    "iconEvernote_16x16": ("#00a82d", "#ffffff", "E"),
    "iconYaDisk_16x16": ("#ffcc00", "#222222", "Y"),
    "iconBoxCom_16x16": ("#0061d5", "#ffffff", "b"),
    "iconCloudApp_16x16": ("#3a8fd6", "#ffffff", "C"),
    "GoogleDrive_16x16": ("#1fa463", "#ffffff", "G"),
    "youtube_icon": ("#ff0000", "#ffffff", "play"),
    "iconFacebook_16x16": ("#1877f2", "#ffffff", "f"),
    "iconTwitter_16x16": ("#1da1f2", "#ffffff", "t"),
    "iconMail_16x16": ("#7a8591", "#ffffff", "mail"),
    "icloud": ("#3693f3", "#ffffff", "cloud"),
    "Other": ("#9a9a9a", "#ffffff", "dots"),
}

MARKS = {
    "arrows": '<path d="M5 11V4M3 6l2-2 2 2M11 5v7M9 10l2 2 2-2" fill="none" stroke="{c}" stroke-width="1.4"/>',
    "play": '<path d="M6 4.5v7l6-3.5z" fill="{c}"/>',
    "mail": '<path d="M3 5h10v7H3z" fill="none" stroke="{c}" stroke-width="1.2"/>'
            '<path d="M3 5l5 4 5-4" fill="none" stroke="{c}" stroke-width="1.2"/>',
    "cloud": '<path d="M4.5 11.5h7a2.3 2.3 0 0 0 0-4.6 3.2 3.2 0 0 0-6.2-.6A2.6 2.6 0 0 0 4.5 11.5z" fill="{c}"/>',
    "dots": '<circle cx="4.5" cy="8" r="1.2" fill="{c}"/><circle cx="8" cy="8" r="1.2" fill="{c}"/>'
            '<circle cx="11.5" cy="8" r="1.2" fill="{c}"/>',
}


def svg(badge, colour, mark):
    if mark in MARKS:
        inner = MARKS[mark].format(c=colour)
    else:
        size = 7 if len(mark) > 1 else 10
        inner = (f'<text x="8" y="{8 + size * 0.36:.1f}" font-family="sans-serif" font-weight="bold" '
                 f'font-size="{size}" text-anchor="middle" fill="{colour}">{mark}</text>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            f'<rect x="0.5" y="0.5" width="15" height="15" rx="3.5" fill="{badge}"/>{inner}</svg>\n')


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, (badge, colour, mark) in ICONS.items():
        with open(os.path.join(ROOT, name + ".svg"), "w") as out:
            out.write(svg(badge, colour, mark))


if __name__ == "__main__":
    main()
