// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the flat field kinds of the record window share: the one interface every field is
// read and written through (its text, by the rules of its kind), the colours of the flat
// frame, the read-only switch and the drag mode, and the line-edit base the text, spin and
// date fields are built on (frame painting, drag start, the edit menu on right-click,
// and the one way every text that is not a plain key press enters a field).
#include <QClipboard>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QPainter;

namespace sobrimex {
class ScreenPixels;

// Automatic: a left-button press starts a drag instead of placing the caret.
enum class DragBehaviour { Manual, Automatic };

// A field of any flat kind: its text by the rules of its kind, and its look. Kept apart
// from the widget so that the list, which is no line edit, is one too.
class FlatField {
 public:
  static QColor DefaultColorFocused() { return QColor(255, 255, 255); }
  static QColor DefaultColorBorder() { return QColor(160, 150, 131); }  // 8623776

  virtual ~FlatField() = default;

  // The field's text by the rules of its kind: what it hands out, and a text written by
  // the program (a list selects the entry of that text, or none).
  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;

  QColor ColorFlat() const { return colorFlat_; }
  void SetColorFlat(const QColor& color);
  QColor ColorFocused() const { return colorFocused_; }
  void SetColorFocused(const QColor& color);
  QColor ColorBorder() const { return colorBorder_; }
  void SetColorBorder(const QColor& color);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  DragBehaviour DragMode() const { return dragMode_; }
  void SetDragMode(DragBehaviour mode);

  // The field colour in force: ColorFlat without the focus, ColorFocused with it.
  QColor FieldColor(bool focused) const { return focused ? colorFocused_ : colorFlat_; }

  // The 1-pixel outer line in the border colour, then 2 pixels of the field colour.
  static void PaintFrame(QPainter& painter, const QRect& rect, const QColor& border, const QColor& field);
  // The screen pixels of field colour inside the line, and the area inside the frame of
  // a field that covers `pixels`.
  static int FrameBands(const ScreenPixels& screen);
  static QRect InnerPixels(const ScreenPixels& screen, const QRect& pixels);

  // The drag a DragBehaviour::Automatic field starts. Nothing in the window accepts it. The desktop
  // services run it (tests replace them so that no drag loop runs).
  static void StartDrag(QWidget* field);

  // Opens the standard edit menu a right-click gives a text, spin, date or result field,
  // through the desktop services; the menu is theirs from then on.
  static void ShowContextMenu(QWidget* field, QMenu* menu, const QPoint& globalPos);

  // A date field whose changed text is incomplete keeps the focus when the user moves it
  // to another field; it notes the field that was refused, until the click that caused
  // it has been handled.
  static void NoteFocusRefused(QWidget* target);
  // Gives a clicked field the focus. Returns false when a date field being checked kept
  // it, so the click must not go on to open a list or an edit menu.
  static bool FocusFromClick(QWidget* field);

 protected:
  // Called after any setting changed, so the widget can repaint or re-configure itself.
  virtual void LookChanged() = 0;

 private:
  QColor colorFlat_{255, 255, 255};
  QColor colorFocused_ = DefaultColorFocused();
  QColor colorBorder_ = DefaultColorBorder();
  bool readOnly_ = false;
  DragBehaviour dragMode_ = DragBehaviour::Manual;
};

// The field a widget is, of any kind; null for a widget that is no field.
FlatField* FlatFieldOf(QWidget* widget);
const FlatField* FlatFieldOf(const QWidget* widget);

// Every field is one line: a text entering one from anywhere (a paste, a drop, an input
// method, a reader) loses the line breaks at its end, as a cell copied from a
// spreadsheet ends with one; every other line break (CR LF counts as one) and every tab
// becomes one blank, and any other control character, which shows as nothing, is
// dropped. So the field holds what it shows, and the sheet and the estimate read the
// same. A text written by the program is not entering: it is taken verbatim.
QString SingleLine(const QString& text);

// A line edit with the flat look; base of the text, spin and date fields.
class FlatLineEdit : public QLineEdit, public FlatField {
  Q_OBJECT

 public:
  explicit FlatLineEdit(QWidget* parent = nullptr);

  // Text line of the font plus 6 pixels (19 in the window font).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // How a text enters the field: typed (a key, an input method's commit, a reader's
  // edit) or pasted (the clipboard, the X selection, a drop).
  enum class Entry { Typed, Pasted };
  // What the field takes of a text entering it: the single-line text, then the kind's
  // own rule (capitals, the characters a spin field accepts); nullopt when the kind
  // refuses it whole.
  virtual std::optional<QString> Admitted(const QString& text, Entry entry) const;

  // Whether the user can change the text now: not read-only, enabled, and no modal
  // window over the field's window (which takes no key either).
  bool TakesEdits() const;

  // An edit asked for by a screen reader or an automation tool: the characters from
  // `start` up to `end` replaced by `text`, by the rules of typing. Nothing changes when
  // the field takes no edits, nor, with the beep, when the kind refuses the text.
  // Returns whether the edit was made.
  virtual bool ReplaceAsTyped(int start, int end, const QString& text);

  // The box of the character at `offset`, in the field's coordinates (an empty box at
  // the end of the text), for readers that show where a character is.
  QRect CharacterBox(int offset) const;

 protected:
  // Ctrl without Alt: the key is a control character (the clipboard shortcuts), whatever
  // text the platform attaches to it. Ctrl with Alt is AltGr, which types characters.
  static bool IsControlChord(const QKeyEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
  }
  // A program-written text, taken verbatim and shown from its first character, as a
  // fresh edit box does.
  void ShowWrittenText(const QString& text) {
    setText(text);
    setCursorPosition(0);
  }
  void LookChanged() override;
  // Extra pixels the field takes above the text line (6 for text and date fields).
  virtual int ExtraHeight() const { return 6; }
  // Room kept free at the right of the inner area (the spin buttons).
  void SetRightReserve(int pixels);
  // The standard edit menu, its Paste going through Paste(); the date field rewires
  // its other editing entries too.
  virtual QMenu* CreateEditMenu();
  // An entry of the standard edit menu, by its object name or, where Qt gives none, by
  // QLineEdit's translated text (`source`); null when the menu has no such entry.
  static QAction* EditMenuEntry(QMenu* menu, const char* objectName, const char* source);
  // The clipboard's text (or the X selection's) entered where the selection or the
  // caret is, through Admitted; the date field fits it to its mask.
  virtual void Paste(QClipboard::Mode mode);

  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void ApplyPalette();
  int rightReserve_ = 0;
  // The drag mode and read-only switch last turned into focus policy and pointer, so
  // that a colour change leaves a focus policy set by the window alone.
  DragBehaviour appliedDragMode_ = DragBehaviour::Manual;
  bool appliedReadOnly_ = false;
  bool applied_ = false;
};

}  // namespace sobrimex
