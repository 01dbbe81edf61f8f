#!/usr/bin/env python3
"""Writes the 16-point icons of the export menus' rows (resources/icons/services).

Run from the repository root after changing a glyph here; the files are committed. Each service
gets a plain glyph of its own on a rounded tile (no service's mark is copied); the names are the
ones the menus look up.
"""
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "icons", "services")

WHITE = 'fill="none" stroke="#ffffff" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"'

# name -> (tile colour, glyph drawn in white over a 16 x 16 tile)
ICONS = {
    # The program: a lens in a frame.
    "iconTavrilen_16x16": ("#4265f6", f'<rect x="3.5" y="4.5" width="9" height="7" rx="1.5" {WHITE}/>'
                                      f'<circle cx="8" cy="8" r="2" {WHITE}/>'),
    # File servers (SFTP, FTP, WebDAV): a folder with an arrow up.
    "iconFTP": ("#6b7280", f'<path d="M3 5.5h3.5l1 1H13v6H3z" {WHITE}/><path d="M8 11V8M6.6 9.4 8 8l1.4 1.4" {WHITE}/>'),
    # Object storage: a bucket.
    "iconS3": ("#d97706", f'<ellipse cx="8" cy="5" rx="4.5" ry="1.5" {WHITE}/><path d="M3.5 5l1 7c.2 1 6.8 1 7 0l1-7" {WHITE}/>'),
    # A file box: an open box.
    "iconDropbox_16x16": ("#2563eb", f'<path d="M3 6.5 8 4l5 2.5v5L8 14l-5-2.5z" {WHITE}/><path d="M3 6.5 8 9l5-2.5M8 9v5" {WHITE}/>'),
    # Notes: a page with a folded corner and lines.
    "iconEvernote_16x16": ("#16a34a", f'<path d="M4.5 3h5l2 2v8h-7z" {WHITE}/><path d="M6.5 8h3M6.5 10.5h3" {WHITE}/>'),
    # A disk.
    "iconYaDisk_16x16": ("#e11d48", f'<circle cx="8" cy="8" r="4.5" {WHITE}/><circle cx="8" cy="8" r="1.2" {WHITE}/>'),
    # A closed box.
    "iconBoxCom_16x16": ("#0ea5e9", f'<rect x="3.5" y="5" width="9" height="7" rx="1" {WHITE}/><path d="M3.5 7.5h9" {WHITE}/>'),
    # A cloud with an arrow up.
    "iconCloudApp_16x16": ("#7c3aed", f'<path d="M5 11.5a2.5 2.5 0 0 1 .3-5A3 3 0 0 1 11 7a2.3 2.3 0 0 1 0 4.5z" {WHITE}/>'
                                      f'<path d="M8 10.5v-3M6.8 8.7 8 7.5l1.2 1.2" {WHITE}/>'),
    # A drive: a triangle of three strokes.
    "GoogleDrive_16x16": ("#059669", f'<path d="M8 3.5 12.5 11.5h-9z" {WHITE}/><path d="M5.7 7.5h4.6" {WHITE}/>'),
    # Any other service: three dots.
    "Other": ("#9ca3af", '<circle cx="4.5" cy="8" r="1.1" fill="#ffffff"/><circle cx="8" cy="8" r="1.1" fill="#ffffff"/>'
                         '<circle cx="11.5" cy="8" r="1.1" fill="#ffffff"/>'),
    # A social network of friends: two heads.
    "iconFacebook_16x16": ("#1d4ed8", f'<circle cx="6" cy="6.5" r="1.7" {WHITE}/><path d="M3 12c.4-2 1.6-3 3-3s2.6 1 3 3" {WHITE}/>'
                                      f'<circle cx="10.5" cy="6" r="1.4" {WHITE}/><path d="M10 8.8c1.4 0 2.5.9 3 2.7" {WHITE}/>'),
    # A network of short messages: a speech bubble.
    "iconTwitter_16x16": ("#0284c7", f'<path d="M3.5 4.5h9v6h-5l-2.5 2v-2H3.5z" {WHITE}/>'),
    # E-mail: an envelope.
    "iconMail_16x16": ("#64748b", f'<rect x="3" y="4.5" width="10" height="7" rx="1" {WHITE}/><path d="M3.3 5 8 8.5 12.7 5" {WHITE}/>'),
    # The synced folder: a cloud.
    "icloud": ("#38bdf8", f'<path d="M5 11.5a2.5 2.5 0 0 1 .3-5A3 3 0 0 1 11 7a2.3 2.3 0 0 1 0 4.5z" {WHITE}/>'),
}


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, (tile, glyph) in ICONS.items():
        with open(os.path.join(ROOT, name + ".svg"), "w") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">\n'
                      f'  <rect x="0.5" y="0.5" width="15" height="15" rx="3.5" fill="{tile}"/>\n'
                      f'  {glyph}\n</svg>\n')


if __name__ == "__main__":
    main()
