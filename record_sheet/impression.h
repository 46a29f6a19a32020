#pragma once
// The record sheet (unit Impression) and the Print command.
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QPaintDevice;
class QPainter;

class TQuickReportImage : public QObject {
  Q_OBJECT
 public:
  explicit TQuickReportImage(QObject* parent = nullptr);
  ~TQuickReportImage() override;

  // The thirteen value labels, by the Print command's order 1..13. An order outside
  // 1..13 names no label: SetValue throws std::out_of_range, Value gives "".
  void SetValue(int order, const QString& text);
  QString Value(int order) const;

  // The report's print operation: nothing while a run is under way, nothing when no
  // printer is installed; else one A4 page to the default printer. Print-system errors
  // are thrown (std::runtime_error, UTF-8 message) for the error report.
  void Print();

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
  void Draw(QPainter& painter, const Captions& captions, bool processEventsBetweenItems) const;

  Captions captions_;
  bool printing_ = false;
};

extern TQuickReportImage* QuickReportImage;

// The Print command: the question, then the thirteen texts (fieldText(order), order
// 1..13) copied into the sheet, then the print run.
void RunPrintCommand(TQuickReportImage& sheet, const std::function<QString(int order)>& fieldText);
