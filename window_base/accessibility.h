// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's windows read to a screen reader. Qt's own interfaces serve the
// fields; these add what Qt cannot know: windows read as frames with only what a person
// can see, pictures that are commands read as buttons, links as links, the shadowed
// title as its caption.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace sobrimex {

// Installs the interfaces below. Call once the application object exists and before the
// first window is created (later calls do nothing).
void InstallAccessibility();

// A top-level window read as a frame named `name`. Its children are those that can be
// seen: hidden ones and those kept from screen readers are left out of the tree. They
// are read in `readingOrder` (object names, as a person reads the window), then any
// others in the order they were made.
void ReadAsFrame(QWidget* window, const QString& name, const QStringList& readingOrder = {});
// A control kept out of the tree: never seen (a scratch holder), or only a cover over
// another control.
void KeepFromScreenReaders(QWidget* widget);
bool KeptFromScreenReaders(const QWidget* widget);
// A control that takes the focus to show nothing (a tab stop where no field has the
// focus): in the tree, as the frame's last child, an unnamed filler that is read as
// nothing, placed at the window's corner with no size, wherever the widget itself lies.
void ReadAsSilentStop(QWidget* widget);

// Whether a modal window other than the widget's own is open: the windows under it
// take no command, and their commands read as unavailable.
bool BlockedByModal(const QWidget* widget);

// An interface that reads as unavailable (not enabled) while a modal window is open over
// its window: a command, a field, a list and its entries. Readers are told each time a
// modal window opens over it or closes.
class UnavailableUnderModal {
 public:
  virtual ~UnavailableUnderModal() = default;
};

// Runs a command asked for by a screen reader once its request has been answered: a
// command that opens a modal window must not hold the reader's call open.
void RunAfterRequest(QWidget* context, std::function<void()> command);

// A drawn text read as a label, its name what `text` gives at the time it is asked.
class AccessibleText : public QAccessibleWidget {
 public:
  AccessibleText(QWidget* widget, std::function<QString()> text);
  QString text(QAccessible::Text t) const override;

 private:
  std::function<QString()> text_;
};

// A control that runs one command: a push button or a link, named by its accessible
// name (or its label text), with the press action and the key that runs it too, if any;
// unavailable (not enabled) while a modal window is open over its window.
class AccessibleCommand : public QAccessibleWidget, public UnavailableUnderModal {
 public:
  AccessibleCommand(QWidget* widget, QAccessible::Role role, std::function<void()> press, QKeySequence keys = {});
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  std::function<void()> press_;
  QKeySequence keys_;
};

}  // namespace sobrimex
