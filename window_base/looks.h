// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows' layouts are drawn with: their colours as the layouts store them, the
// layouts' fonts at their pixel sizes, and the text colour of a caption.
#include <QColor>
#include <QFont>
#include <cstdint>

class QWidget;

namespace sobrimex {

// A colour as a layout stores it: red + 256 × green + 65536 × blue.
struct StoredColour {
  std::uint32_t value = 0;

  constexpr int Red() const { return static_cast<int>(value & 0xFF); }
  constexpr int Green() const { return static_cast<int>((value >> 8) & 0xFF); }
  constexpr int Blue() const { return static_cast<int>((value >> 16) & 0xFF); }
  constexpr bool operator==(const StoredColour&) const = default;
  operator QColor() const { return QColor(Red(), Green(), Blue()); }  // NOLINT: the same colour
};

inline constexpr StoredColour kWhite{16777215};           // clWhite
inline constexpr StoredColour kBlack{0};                  // clBlack
inline constexpr StoredColour kMaroon{128};               // clMaroon: the gradients' top
inline constexpr StoredColour kOrange{29670};             // RGB 230,115,0: the gradients' bottom
inline constexpr StoredColour kCream{15269887};           // RGB 255,255,232: the record window's subtitle and footer
inline constexpr StoredColour kLightYellow{8454143};      // RGB 255,255,128: result fields, a link under the pointer
inline constexpr StoredColour kScratchFocused{12058623};  // RGB 255,255,183
inline constexpr StoredColour kPaperText{0};              // the sheet's text: black on white paper, whatever the theme

// How far apart a text and its ground must be to read (ratio of their relative
// luminances, lighter + 0.05 over darker + 0.05, from 1 to 21).
inline constexpr double kReadableContrast = 4.5;

// The contrast of two colours by that ratio.
double Contrast(const QColor& a, const QColor& b);
// The colour of a text drawn on a fixed ground (a field's white or yellow): the theme's
// own colour where it reads on that ground, else black or white, whichever reads better.
// A dark theme's light text stays readable on its dark grounds and turns black on ours.
QColor TextOn(const QColor& ground, const QColor& themeText);

// A font of a layout at its character height in pixels, asked for by the family
// installed for it (InstalledFamily).
QFont PixelFont(const char* family, int pixels, bool bold = false, bool underline = false);

// A component's box in its window's client area, in pixels.
struct LayoutBox {
  int left = 0;
  int top = 0;
  int width = 0;  // 0 (with height 0): sized to its text, the top-left corner kept
  int height = 0;
};

// A component's font as a layout names it.
struct LayoutFont {
  const char* family = nullptr;  // null in a record window row: the window font
  int pixels = 0;
  bool bold = false;
};

// A layout's font; a bold one is asked for by its own bold face, where it has one.
QFont FontOf(const LayoutFont& font);

// The colour a caption's text is drawn in (and a field's, for the widgets that use it).
void SetTextColor(QWidget* widget, const QColor& colour);

}  // namespace sobrimex
