// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's windows open: on the monitor of the window the user works in,
// centred there, and never with their top-left corner (the record window's title and
// commands) off the part of the screen that panels leave free.
#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

namespace sobrimex {

// The screen a window of the program opens on: its owner's, else that of the window the
// keyboard returns to (the record window), else the primary one.
QScreen* ProgramScreen(const QWidget* owner = nullptr);

// The top-left corner of a window of `frameSize` centred on `screen`: centred on the
// whole screen, moved inside its available area where it fits there, and with its
// top-left corner inside that area where it does not (a window larger than a dense
// screen keeps its top and left edge on it).
QPoint CentredPlace(const QScreen* screen, QSize frameSize);

}  // namespace sobrimex
