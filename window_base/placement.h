#pragma once
// Where the program's windows open: centred on their screen, and never with their
// top-left corner (the record window's title and commands) off the part of the screen
// that panels leave free.
#include <QPoint>
#include <QSize>

class QScreen;

namespace sobrimex {

// The top-left corner of a window of `frameSize` centred on `screen`: centred on the
// whole screen, moved inside its available area where it fits there, and with its
// top-left corner inside that area where it does not (a window larger than a dense
// screen keeps its top and left edge on it).
QPoint CentredPlace(const QScreen* screen, QSize frameSize);

}  // namespace sobrimex
