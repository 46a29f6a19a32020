#pragma once
// The fonts the windows and the sheet are laid out in are Windows fonts; on this system
// they are replaced by metric-compatible (or deliberately chosen) free fonts.
namespace sobrimex {

// Registers the substitutes with Qt: Arial -> Liberation Sans (same metrics),
// MS Sans Serif -> Liberation Sans (close to its widths at 11 px, unlike the wider
// DejaVu Sans fontconfig would pick), Bookman Old Style -> URW Bookman, then TeX Gyre
// Bonum. Called once at start-up, before any window is created.
void InstallFontSubstitutes();

}  // namespace sobrimex
