// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts the windows and the sheet are laid out in are Windows fonts; on this system
// they are replaced by metric-compatible (or deliberately chosen) free fonts.
#include <QFont>
#include <QString>

namespace sobrimex {

// Registers the substitutes with Qt: Arial -> Liberation Sans (same metrics),
// MS Sans Serif -> Liberation Sans (close to its widths at 11 px, unlike the wider
// DejaVu Sans fontconfig would pick), Bookman Old Style -> URW Bookman, then TeX Gyre
// Bonum. Called once at start-up, before any window is created.
void InstallFontSubstitutes();

// The font in bold. When the bold face the system has is lighter than Qt's bold (URW
// Bookman's Demi, standing in for Bookman Old Style bold), Qt would thicken it by
// drawing each word twice; that face is asked for by its style and its own weight
// instead, so it is drawn as it is.
QFont Bold(QFont font);

// The family to ask Qt for in place of a family of the layout: the family itself when it
// is installed, else its first installed substitute, else the family unchanged. It is
// the font Qt picks for the layout's family once the substitutes are installed, found
// at once: asked for a missing family, Qt first has fontconfig sort the fallbacks of
// that family, about a millisecond for each family the windows use.
QString InstalledFamily(const QString& layoutFamily);

}  // namespace sobrimex
