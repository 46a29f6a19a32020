#pragma once
// The fonts the windows and the sheet are laid out in are Windows fonts; on this system
// they are replaced by metric-compatible (or deliberately chosen) free fonts.
#include <QFont>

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

}  // namespace sobrimex
