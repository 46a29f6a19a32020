// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record sheet, what the Imprimer picture prints: the A4 page of one record, drawn on any device and
// printed on the default printer.
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <cstddef>
#include <memory>

#include "estimate/record.h"
#include "record_sheet/sheet_printer.h"

class QColor;
class QPaintDevice;
class QPainter;

namespace sobrimex {

// How long Print waits for the print server's answers before it reports that the server
// or the printer does not answer. A server that answers takes well under a second; one
// that has stopped answering keeps the CUPS library waiting two minutes and more.
inline constexpr std::chrono::milliseconds kPrintServerWait{30000};

class PrintRunState;

class RecordSheet : public QObject {
  Q_OBJECT
 public:
  explicit RecordSheet(QObject* parent = nullptr);
  // A sheet printing through a run of its own that is waited for `serverWait`: for the
  // tests of the wait.
  RecordSheet(SheetPrintRun run, std::chrono::milliseconds serverWait, QObject* parent = nullptr);
  ~RecordSheet() override;

  // Whether the sheet has a value label for the field.
  static bool Shows(RecordField field);
  // The value labels; each holds the placeholder "Nom" until a value is copied in. A
  // field the sheet does not show is left out: nothing is copied, its value is empty.
  void SetValue(RecordField field, const QString& text);
  QString Value(RecordField field) const;

  // The report's print operation: the record's texts are copied into the labels, then the
  // page goes to the default printer; nothing is printed while a run is under way, nor
  // when no printer is installed. Print-system errors are thrown (std::runtime_error, UTF-8
  // message) for the error report.
  //
  // The print server is talked to off the window's thread; meanwhile a local event loop
  // runs, so the windows repaint and take clicks. When the server has not answered within
  // the wait, the run is given up and Print reports that it does not answer: a run given
  // up sends nothing once the server answers again, and a page it was sending is
  // withdrawn from the queue when the server takes it late. The next Print waits for such
  // a run to come back before it starts its own.
  void Print(const Record& record);

  // True from the start of a print run to its end (events are processed meanwhile).
  bool IsPrinting() const { return printing_; }

  // Draws the sheet, one page, on any device: the printer, a PDF writer, an image. The
  // device's own resolution turns the sheet's millimetres and points into its dots;
  // positions are taken from the device's top-left corner, which must be the paper's.
  // Throws std::runtime_error when no painter can be opened on the device.
  void Render(QPaintDevice& device) const;
  // The same on a painter already active on its device (its transform is left alone).
  void Render(QPainter& painter) const;

  // The document name of the print job (the report title), leading blank included.
  static const QString& DocumentName();

  // The items of the sheet: 39 labels, 3 rectangles and 1 picture.
  static constexpr int kItemCount = 43;

 private:
  // The caption of every label, by the item's place in the layout (empty for the
  // rectangles and the picture).
  using Captions = std::array<QString, kItemCount>;
  // Touches nothing but its arguments and the layout: the print run draws off the
  // window's thread.
  static void Draw(QPainter& painter, const Captions& captions);

  Captions captions_;
  bool printing_ = false;
  SheetPrintRun run_ = nullptr;  // nullptr: the program's, found at the first print
  std::chrono::milliseconds serverWait_ = kPrintServerWait;
  // The last run given up, until it has come back.
  std::shared_ptr<PrintRunState> outstanding_;
};

}  // namespace sobrimex
