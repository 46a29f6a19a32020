// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About window's layout: one row per component, named by its component name. The
// window is built from these rows and from nothing else: each row gives a component's
// kind, its place in the client area (96-dpi pixels), its text, font and colours and where
// it lies in the stacking order. Rows run in reading order, the order a screen reader
// reads the window in; the pictures are left out of it.
#include <Qt>
#include <cstddef>
#include <string_view>

#include "window_base/looks.h"
#include "window_base/program_texts.h"

namespace sobrimex {

enum class AboutKind {
  Title,           // the white title with its black shadow
  Picture,         // the bottle-and-glasses picture, its bottom-left colour transparent
  Label,           // a drawn text in a box of its own size
  Caption,         // a drawn text sized to its text that names the link after it
  Link,            // a link that opens its target
  Qualifications,  // the fading qualification line, made at start-up
};

// The timing of the fading line: times in ms, step in level points; repeats 0: without end.
struct FaderTiming {
  int lineDelay = 0;
  int fadeDelay = 0;
  int fadeStep = 0;
  int repeatCount = 0;
};

struct AboutComponent {
  const char* name;
  AboutKind kind;
  LayoutBox box;
  // Back to front, from 0: where boxes meet, the higher one is drawn over the lower.
  int stack = 0;
  const char* text = nullptr;  // a drawn text or link's text; a link's target after targetPrefix
  LayoutFont font{};
  StoredColour colour = kWhite;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
  bool mirrored = false;               // a picture drawn as the left-to-right mirror image
  const char* targetPrefix = "";       // a link's target: this, then its text
  StoredColour hoverColour = kWhite;   // a link's text under the pointer, underlined
  StoredColour shadowColour = kBlack;  // the title's shadow
  int shadowSize = 0;                  // the title's shadow offset, right and down
  FaderTiming timing{};
};

inline constexpr int kAboutClientWidth = 401;
inline constexpr int kAboutClientHeight = 236;
inline constexpr const char* kAboutWindowText = " A propos";  // never shown: the window has no title bar
inline constexpr const char* kAboutFrameName = "A propos";    // what a screen reader calls the window
inline constexpr LayoutFont kAboutWindowFont{"MS Sans Serif", 11};
inline constexpr StoredColour kAboutGradientTop = kMaroon;
inline constexpr StoredColour kAboutGradientBottom = kOrange;

namespace about_rows {
using AK = AboutKind;

inline constexpr LayoutFont kLinkFont{"Arial", 16};
inline constexpr LayoutFont kCaptionFont{"Arial", 16, true};
inline constexpr Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignTop;

// clang-format off
inline constexpr AboutComponent kRows[] = {
    // The box is as wide as the title in its font; with another font the title stays
    // centred in it, and so on the window.
    {.name = "Label3D4", .kind = AK::Title, .box = {61, 6, 279, 56}, .stack = 5, .text = "SOBRIMEX", .font = {"Bookman Old Style", 48, true}, .alignment = kCentred, .shadowColour = kBlack, .shadowSize = 3},
    {.name = "Image1", .kind = AK::Picture, .box = {16, 56, 49, 73}, .stack = 6},
    {.name = "Image2", .kind = AK::Picture, .box = {338, 56, 49, 73}, .stack = 0, .mirrored = true},
    {.name = "Label6", .kind = AK::Label, .box = {56, 72, 289, 22}, .stack = 3, .text = "Logiciel développé par le", .font = {"Arial", 16, true}, .alignment = kCentred},
    {.name = "Label5", .kind = AK::Label, .box = {56, 96, 289, 22}, .stack = 2, .text = texts::kAuthorTitleAndName, .font = {"Arial", 21}, .colour = kLightYellow, .alignment = kCentred},
    {.name = "Label2", .kind = AK::Label, .box = {56, 123, 289, 22}, .stack = 1, .text = texts::kAuthorProfession, .font = {"Arial", 16}, .colour = kLightYellow, .alignment = kCentred},
    {.name = "TextFader1", .kind = AK::Qualifications, .box = {26, 148, 349, 25}, .stack = 4, .font = {"MS Sans Serif", 11}, .timing = {1250, 30, 4, 0}},
    {.name = "Label4", .kind = AK::Caption, .box = {60, 184, 0, 0}, .stack = 7, .text = "Site Web :", .font = kCaptionFont},
    {.name = "AsUrlLabel3", .kind = AK::Link, .box = {143, 184, 206, 18}, .stack = 8, .text = texts::kWebSite, .font = kLinkFont, .hoverColour = kLightYellow},
    {.name = "Label1", .kind = AK::Caption, .box = {74, 204, 0, 0}, .stack = 10, .text = "E mail :", .font = kCaptionFont},
    {.name = "AsUrlLabel2", .kind = AK::Link, .box = {135, 204, 200, 18}, .stack = 9, .text = texts::kEmailAddress, .font = kLinkFont, .alignment = Qt::AlignLeft | Qt::AlignVCenter, .targetPrefix = "mailto:", .hoverColour = kLightYellow},
};
// clang-format on
}  // namespace about_rows

inline constexpr auto& kAboutLayout = about_rows::kRows;
inline constexpr std::size_t kAboutLayoutSize = std::size(kAboutLayout);

// The row of a component; kAboutLayoutSize when there is none.
constexpr std::size_t AboutRowOf(std::string_view name) {
  for (std::size_t i = 0; i < kAboutLayoutSize; ++i) {
    if (name == kAboutLayout[i].name) return i;
  }
  return kAboutLayoutSize;
}

// The pictures, mirrored copies of one decoration, are not read.
constexpr bool IsRead(AboutKind kind) { return kind != AboutKind::Picture; }

// The rows hold together: unique names, each place in the stacking order taken once,
// each caption before the link it names, one qualification line.
constexpr bool AboutLayoutHoldsTogether() {
  std::size_t faders = 0;
  for (std::size_t i = 0; i < kAboutLayoutSize; ++i) {
    const AboutComponent& row = kAboutLayout[i];
    if (AboutRowOf(row.name) != i) return false;
    if (row.stack < 0 || row.stack >= static_cast<int>(kAboutLayoutSize)) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kAboutLayout[j].stack == row.stack) return false;
    }
    if (row.kind == AboutKind::Caption && (i + 1 >= kAboutLayoutSize || kAboutLayout[i + 1].kind != AboutKind::Link))
      return false;
    if (row.kind == AboutKind::Qualifications) ++faders;
  }
  return faders == 1;
}
static_assert(AboutLayoutHoldsTogether());

}  // namespace sobrimex
