// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record window's layout: one row per component, named by its component name. The
// window is built from these rows and from nothing else: each row gives a component's
// kind, its place in the client area (96-dpi pixels), its text, what a screen reader
// says of it, its look, the record field a field holds and what New writes into it. Rows run
// in reading order; the fields and the start-up focus holder take the Tab key in the
// same order.
#include <Qt>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "assets/artwork.h"
#include "estimate/record.h"
#include "window_base/looks.h"
#include "window_base/program_texts.h"

namespace sobrimex {

enum class ComponentKind {
  Label,           // a drawn text: a unit, the subtitle, a footer line
  Caption,         // a drawn text that names the component after it (a row's caption)
  PictureCaption,  // a drawn text that names the picture before it
  Title,           // the white title with its black shadow
  Link,            // a link to the e-mail address it shows
  PictureButton,   // a picture that runs a command on a left click
  Illustration,
  TextField,    // flat text field; a read-only one is a display field
  DateField,    // masked date field, "!99/99/0000;1;_"
  List,         // list-only drop-down list
  IntegerSpin,  // integer spin field
  DecimalSpin,  // decimal spin field, its numbers in tenths
  Panel,        // a plain panel of its colour
  StartFocus,   // a push button outside the client area that holds the focus at start-up
};

// The commands the picture buttons run.
enum class Command { New, Calculate, Print, About, Help, Quit };

// The bounds, step and initial value of a spin field; tenths for a decimal one.
struct SpinSettings {
  int minValue = 0;
  int maxValue = 0;
  int increment = 1;
  int value = 0;
};

struct Component {
  const char* name;
  ComponentKind kind;
  LayoutBox box;
  // The caption of a drawn text or button; the initial text of a text or date field
  // (a date in day/month/year, "/" standing for the regional date separator).
  const char* text = nullptr;
  const char* accessibleName = nullptr;  // a picture button is named by its caption
  const char* description = nullptr;     // what a screen reader reads as the field's unit
  LayoutFont font{};
  // The text of a drawn text; the field colour of a field (ColorFlat); the panel's.
  StoredColour colour = kWhite;
  std::optional<StoredColour> focusColour{};  // ColorFocused, when not the field colour
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool readOnly = false;   // a read-only display field: arrow pointer, dragged not typed in
  bool upperCase = false;  // typed letters become capitals
  bool hidden = false;     // never seen: the estimate's scratch holder
  SpinSettings spin{};
  std::span<const char* const> entries{};  // a list's entries, in the order shown
  int entry = -1;                          // a list's entry when the window opens
  artwork::ButtonPicture picture = artwork::ButtonPicture::Blank;
  Command command = Command::New;
  // A picture button's key, the same on every platform ("Ctrl+N"; F1 is the help's own).
  // No field uses it for editing; it runs the command from whatever field has the focus.
  const char* keys = nullptr;
  const char* newText = nullptr;  // what New writes into the field; null: New leaves it
  // The record field a field holds: the window reads the record from its fields and shows
  // the texts written into it there.
  std::optional<RecordField> field{};
};

inline constexpr const char* kSexEntries[] = {"Masculin", "Féminin"};
inline constexpr const char* kDrinkEntries[] = {
    "Aquavit",  "Arrack",    "Bière",    "Bourbon",  "Calvados",  "Cidre",  "Cognac", "Eau de vie", "Gin",
    "Hydromel", "Kirsch",    "Mescal",   "Pastis",   "Poiré",     "Pulque", "Rhum",   "Scotch",     "Slivovitz",
    "Téquila",  "Vin blanc", "Vin gris", "Vin rosé", "Vin rouge", "Vodka",  "Whisky",
};

inline constexpr LayoutFont kCaptionFont{"Arial", 11};
inline constexpr LayoutFont kFooterFont{"Arial", 19};
inline constexpr Qt::Alignment kUnitAlignment = Qt::AlignRight | Qt::AlignVCenter;
inline constexpr Qt::Alignment kPictureCaptionAlignment = Qt::AlignHCenter | Qt::AlignVCenter;

namespace layout_rows {
using CK = ComponentKind;
using RF = RecordField;

// clang-format off
inline constexpr Component kRows[] = {
    {.name = "Label3D4", .kind = CK::Title, .box = {38, 6, 397, 75}, .text = "SOBRIMEX", .font = {"Bookman Old Style", 64, true}},
    {.name = "Label21", .kind = CK::Label, .box = {38, 76, 489, 33}, .text = "Evaluation de la consommation alcoolique", .font = {"Arial", 24}, .colour = kCream, .alignment = Qt::AlignLeft | Qt::AlignTop},

    {.name = "Label2", .kind = CK::Caption, .box = {40, 118, 63, 20}, .text = "Nom", .font = kCaptionFont},
    {.name = "Edit3", .kind = CK::TextField, .box = {248, 118, 105, 19}, .text = texts::kSampleSurname, .accessibleName = "Nom", .upperCase = true, .newText = "", .field = RF::Surname},
    {.name = "Label3", .kind = CK::Caption, .box = {40, 142, 99, 20}, .text = "Prénom", .font = kCaptionFont},
    {.name = "Edit4", .kind = CK::TextField, .box = {248, 142, 105, 19}, .text = texts::kSampleFirstName, .accessibleName = "Prénom", .newText = "", .field = RF::FirstName},
    {.name = "Label4", .kind = CK::Caption, .box = {40, 166, 99, 20}, .text = "Date de naissance", .font = kCaptionFont},
    {.name = "MaskEdit1", .kind = CK::DateField, .box = {248, 166, 105, 19}, .text = texts::kSampleBirthDate, .accessibleName = "Date de naissance", .newText = "", .field = RF::BirthDate},
    {.name = "Label5", .kind = CK::Caption, .box = {40, 190, 99, 20}, .text = "Date de l' examen", .font = kCaptionFont},
    {.name = "MaskEdit2", .kind = CK::DateField, .box = {248, 190, 105, 19}, .accessibleName = "Date de l'examen", .readOnly = true, .field = RF::ExamDate},
    {.name = "Label6", .kind = CK::Caption, .box = {40, 214, 87, 20}, .text = "Sexe", .font = kCaptionFont},
    {.name = "FlatComboBox1", .kind = CK::List, .box = {248, 214, 105, 19}, .accessibleName = "Sexe", .entries = kSexEntries, .entry = 0, .field = RF::Sex},
    {.name = "Label13", .kind = CK::Caption, .box = {40, 238, 87, 20}, .text = "Taille", .font = kCaptionFont},
    {.name = "FlatSpinEditInteger1", .kind = CK::IntegerSpin, .box = {248, 238, 105, 20}, .accessibleName = "Taille", .description = "centimètres", .spin = {50, 10000, 1, 170}, .newText = "100", .field = RF::Height},
    {.name = "Label28", .kind = CK::Label, .box = {200, 238, 33, 20}, .text = "cm", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label27", .kind = CK::Caption, .box = {40, 262, 87, 20}, .text = "Poids", .font = kCaptionFont},
    {.name = "Edit5", .kind = CK::DecimalSpin, .box = {248, 262, 105, 20}, .accessibleName = "Poids", .description = "kilogrammes", .spin = {100, 2000, 1, 705}, .newText = "00,00", .field = RF::Weight},
    {.name = "Label25", .kind = CK::Label, .box = {200, 262, 33, 20}, .text = "kg", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label7", .kind = CK::Caption, .box = {40, 295, 87, 20}, .text = "Type d' alcool", .font = kCaptionFont},
    {.name = "FlatComboBox2", .kind = CK::List, .box = {248, 295, 105, 19}, .accessibleName = "Type d'alcool", .entries = kDrinkEntries, .entry = 21, .field = RF::Drink},
    {.name = "Label8", .kind = CK::Caption, .box = {40, 319, 87, 20}, .text = "Degré d' alcool", .font = kCaptionFont},
    {.name = "EditFloat", .kind = CK::DecimalSpin, .box = {248, 319, 105, 20}, .accessibleName = "Degré d'alcool", .description = "degrés", .spin = {1, 1000, 1, 25}, .newText = "0,0", .field = RF::Strength},
    {.name = "Label14", .kind = CK::Label, .box = {208, 319, 25, 20}, .text = "°", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label9", .kind = CK::Caption, .box = {40, 344, 87, 20}, .text = "Volume ingéré", .font = kCaptionFont},
    {.name = "Edit1", .kind = CK::IntegerSpin, .box = {248, 344, 105, 20}, .accessibleName = "Volume ingéré", .description = "millilitres", .spin = {5, 10000, 5, 250}, .newText = "000", .field = RF::Volume},
    {.name = "Label15", .kind = CK::Label, .box = {200, 344, 33, 20}, .text = "ml", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label29", .kind = CK::Caption, .box = {40, 368, 113, 20}, .text = "Densité de l' alcool", .font = kCaptionFont},
    {.name = "FlatEdit4", .kind = CK::TextField, .box = {248, 369, 105, 19}, .text = "0,8", .accessibleName = "Densité de l'alcool", .readOnly = true, .field = RF::Density},
    {.name = "Label10", .kind = CK::Caption, .box = {40, 393, 87, 20}, .text = "Quantité d' alcool", .font = kCaptionFont},
    {.name = "FlatEdit", .kind = CK::TextField, .box = {248, 393, 105, 19}, .accessibleName = "Quantité d'alcool", .description = "grammes", .colour = kLightYellow, .readOnly = true, .newText = "0,00", .field = RF::AlcoholMass},
    {.name = "Label12", .kind = CK::Label, .box = {200, 393, 33, 20}, .text = "g", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label23", .kind = CK::Caption, .box = {40, 417, 87, 20}, .text = "Valeur calorique", .font = kCaptionFont},
    {.name = "Edit12", .kind = CK::TextField, .box = {248, 417, 105, 19}, .accessibleName = "Valeur calorique", .description = "calories", .colour = kLightYellow, .readOnly = true, .newText = "00,00", .field = RF::Energy},
    {.name = "Label17", .kind = CK::Label, .box = {200, 417, 33, 20}, .text = "cal", .font = kCaptionFont, .alignment = kUnitAlignment},
    {.name = "Label11", .kind = CK::Caption, .box = {40, 441, 87, 20}, .text = "Alcoolémie", .font = kCaptionFont},
    {.name = "FlatEdit3", .kind = CK::TextField, .box = {248, 441, 105, 19}, .accessibleName = "Alcoolémie", .description = "grammes par litre", .colour = kLightYellow, .readOnly = true, .newText = "0,000", .field = RF::BloodAlcohol},
    {.name = "Label24", .kind = CK::Label, .box = {200, 441, 33, 20}, .text = "g/l", .font = kCaptionFont, .alignment = kUnitAlignment},
    // Over the blood alcohol field: of it only the first 31 pixels and the frame line show.
    {.name = "Panel1", .kind = CK::Panel, .box = {279, 442, 73, 17}, .colour = kLightYellow},

    {.name = "Image3", .kind = CK::PictureButton, .box = {716, 16, 48, 25}, .picture = artwork::ButtonPicture::Blank, .command = Command::New, .keys = "Ctrl+N"},
    {.name = "Label18", .kind = CK::PictureCaption, .box = {713, 40, 57, 18}, .text = "Nouveau", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},
    {.name = "Image1", .kind = CK::PictureButton, .box = {716, 64, 49, 25}, .picture = artwork::ButtonPicture::QuillAndInkwell, .command = Command::Calculate, .keys = "F9"},
    {.name = "Label19", .kind = CK::PictureCaption, .box = {713, 88, 55, 18}, .text = "Calculer", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},
    {.name = "Image11", .kind = CK::PictureButton, .box = {716, 112, 48, 25}, .picture = artwork::ButtonPicture::Sketch, .command = Command::Print, .keys = "Ctrl+P"},
    {.name = "Label20", .kind = CK::PictureCaption, .box = {713, 136, 55, 18}, .text = "Imprimer", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},
    {.name = "Image7", .kind = CK::PictureButton, .box = {716, 160, 48, 25}, .picture = artwork::ButtonPicture::LightBulb, .command = Command::About, .keys = "Ctrl+I"},
    {.name = "Label22", .kind = CK::PictureCaption, .box = {713, 186, 55, 18}, .text = "A propos", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},
    {.name = "Image4", .kind = CK::PictureButton, .box = {716, 208, 48, 25}, .picture = artwork::ButtonPicture::QuestionMark, .command = Command::Help, .keys = "F1"},
    {.name = "Label30", .kind = CK::PictureCaption, .box = {713, 234, 55, 18}, .text = "Aide", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},
    {.name = "Image8", .kind = CK::PictureButton, .box = {716, 256, 48, 25}, .picture = artwork::ButtonPicture::Figure, .command = Command::Quit, .keys = "Ctrl+Q"},
    {.name = "Label1", .kind = CK::PictureCaption, .box = {713, 282, 55, 18}, .text = "Quitter", .font = kCaptionFont, .alignment = kPictureCaptionAlignment},

    // Drawn over the empty right end of the title's and the subtitle's boxes.
    {.name = "Image2", .kind = CK::Illustration, .box = {400, 72, 289, 393}, .accessibleName = "Illustration"},
    {.name = "Label16", .kind = CK::Label, .box = {178, 488, 0, 22}, .text = texts::kCreditLine, .font = kFooterFont, .colour = kCream},
    {.name = "Label26", .kind = CK::Label, .box = {240, 508, 0, 22}, .text = texts::kRightsReservedLine, .font = kFooterFont, .colour = kCream},
    {.name = "AsUrlLabel1", .kind = CK::Link, .box = {282, 528, 227, 22}, .text = texts::kEmailAddress, .accessibleName = texts::kEmailAddress, .font = kFooterFont, .colour = kCream, .alignment = Qt::AlignCenter},

    {.name = "FlatEdit2", .kind = CK::TextField, .box = {706, 534, 49, 20}, .focusColour = kScratchFocused, .hidden = true, .newText = "00,00", .field = RF::DistributionVolume},
    // Outside the client area: at start-up no visible field shows a caret, and Tab from
    // the last result field passes through it.
    {.name = "Button1", .kind = CK::StartFocus, .box = {850, 328, 19, 25}, .text = "Button1"},
};
// clang-format on
}  // namespace layout_rows

inline constexpr auto& kRecordLayout = layout_rows::kRows;

constexpr bool IsField(ComponentKind kind) {
  return kind == ComponentKind::TextField || kind == ComponentKind::DateField || kind == ComponentKind::List ||
         kind == ComponentKind::IntegerSpin || kind == ComponentKind::DecimalSpin;
}

// The fields and the start-up focus holder take the focus, in row order.
constexpr bool TakesFocus(ComponentKind kind) { return IsField(kind) || kind == ComponentKind::StartFocus; }

inline constexpr std::size_t kRecordLayoutSize = std::size(kRecordLayout);

// The row of a component; kRecordLayoutSize when there is none.
constexpr std::size_t RowOf(std::string_view name) {
  for (std::size_t i = 0; i < kRecordLayoutSize; ++i) {
    if (name == kRecordLayout[i].name) return i;
  }
  return kRecordLayoutSize;
}
constexpr std::size_t RowOf(RecordField field) {
  for (std::size_t i = 0; i < kRecordLayoutSize; ++i) {
    if (kRecordLayout[i].field == field) return i;
  }
  return kRecordLayoutSize;
}

// The component a caption names: a row's caption names the row after it, a picture's
// caption the picture before it; kRecordLayoutSize for any other row.
constexpr std::size_t NamedBy(std::size_t captionRow) {
  const ComponentKind kind = kRecordLayout[captionRow].kind;
  if (kind == ComponentKind::Caption) return captionRow + 1;
  if (kind == ComponentKind::PictureCaption) return captionRow - 1;
  return kRecordLayoutSize;
}

// The rows hold together: unique names, every field holding one record field of its own
// and every record field held by one, each caption beside what it names.
constexpr bool RecordLayoutHoldsTogether() {
  for (std::size_t i = 0; i < kRecordLayoutSize; ++i) {
    const Component& row = kRecordLayout[i];
    if (RowOf(row.name) != i) return false;
    if (row.field.has_value() != IsField(row.kind)) return false;
    if (row.field && RowOf(*row.field) != i) return false;
    if (row.newText && !IsField(row.kind)) return false;
    if (row.kind == ComponentKind::Caption && (i + 1 >= kRecordLayoutSize || !IsField(kRecordLayout[i + 1].kind)))
      return false;
    if (row.kind == ComponentKind::PictureCaption &&
        (i == 0 || kRecordLayout[i - 1].kind != ComponentKind::PictureButton))
      return false;
    if (row.kind == ComponentKind::PictureButton &&
        (i + 1 >= kRecordLayoutSize || kRecordLayout[i + 1].kind != ComponentKind::PictureCaption))
      return false;
  }
  for (std::size_t field = 0; field < kRecordFieldCount; ++field) {
    if (RowOf(static_cast<RecordField>(field)) == kRecordLayoutSize) return false;
  }
  // The estimate reads back the alcohol mass and the distribution volume it has just
  // written: they are held by text fields, which show a written text verbatim, so the
  // record's text is the field's.
  for (const RecordField readBack : {RecordField::AlcoholMass, RecordField::DistributionVolume}) {
    if (kRecordLayout[RowOf(readBack)].kind != ComponentKind::TextField) return false;
  }
  return true;
}
static_assert(RecordLayoutHoldsTogether());

}  // namespace sobrimex
