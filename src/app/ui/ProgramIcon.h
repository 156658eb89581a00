#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;

// The program's own icon: a blue tile with the four-tile desktop sign of the
// main window's navigation. Painted at run time for the windows, and
// exported as PNG and SVG files for the desktop menu.
class TProgramIcon {
public:
    // The icon in the usual sizes, for the application's windows.
    static QIcon Icon();
    // One picture of Size by Size pixels on a transparent ground.
    static QImage Image(int size);
    // The same drawing as an SVG document.
    static QString Svg();

private:
    static void paint(QPainter &p, qreal size);
};
