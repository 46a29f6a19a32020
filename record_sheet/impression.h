#pragma once
// The record sheet (unit Impression) and the Print command.
#include <QObject>
#include <QString>
#include <functional>

class QPaintDevice;

class TQuickReportImage : public QObject {
  Q_OBJECT
 public:
  explicit TQuickReportImage(QObject* parent = nullptr);
  ~TQuickReportImage() override;

  // The thirteen value labels, by the Print command's order 1..13.
  void SetValue(int order, const QString& text);
  QString Value(int order) const;

  // The report's print operation: nothing while a run is under way, nothing when no
  // printer is installed; else one A4 page to the default printer. Print-system errors
  // are thrown (std::runtime_error, UTF-8 message) for the error report.
  void Print();
};

extern TQuickReportImage* QuickReportImage;

// The Print command: the question, then the thirteen texts (fieldText(order), order
// 1..13) copied into the sheet, then the print run.
void RunPrintCommand(TQuickReportImage& sheet, const std::function<QString(int order)>& fieldText);
