// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's pictures: drawn from their SVG sources under assets/svg/ at build time
// and compiled in as finished bitmaps; each is read on first use and kept.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

namespace sobrimex::artwork {

// 32 x 32 program icon: red-wine bottle with a pale label, two glasses of red wine,
// transparent ground.
QIcon ProgramIcon();

// The six 48 x 25 picture buttons of the record window: a white page with a folded
// corner on magenta (255,0,255), the drawing cut out in magenta. The returned pixmap
// already has magenta made transparent.
enum class ButtonPicture { Blank, QuillAndInkwell, Sketch, LightBulb, QuestionMark, Figure };
QPixmap ButtonPixmap(ButtonPicture which);

// The record window's illustration (white-wine glass, red-wine glass, dark green bottle,
// corkscrew with its cork, no background), at the given size: the bitmap drawn for one
// or two device pixels per pixel, scaled smoothly for other sizes.
QPixmap Illustration(QSize size);

// The question dialog's icon, a white question mark on a blue disc, `side` pixels square
// for a screen of `ratio` device pixels per pixel: drawn for 1, 1.25, 1.5, 2 and 3 times
// 32 pixels, the next larger drawing scaled smoothly for other sizes.
QPixmap QuestionIcon(int side, qreal ratio);

// The About window's 49 x 73 picture on its pale green ground (206,237,220), bottle on
// the left; the caller mirrors it and makes the bottom-left colour transparent.
QImage AboutPicture();

// The record sheet's picture: a baseline JPEG, 264 x 320, three components, stored as
// a Qt resource. RawSheetJpeg() gives the file's bytes.
QImage SheetPicture();
QByteArray RawSheetJpeg();

}  // namespace sobrimex::artwork
