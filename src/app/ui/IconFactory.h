#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own pictures, painted at run time: the icons of the main
// window's actions, the navigation buttons and the splash picture.
class TIconFactory {
public:
    enum class Shape { Document, Report, Summary, Person, Goods, House, Coin, Tasks, Price, Inspect, Truck };

    // The icon of an action of the main window by its name
    // ("PlanBillAction1"); a plain document for an unknown name.
    static QIcon ActionIcon(const QString &actionName);
    // One icon picture of a shape and colour, Size by Size pixels.
    static QPixmap Paint(Shape shape, const QColor &color, int size = 32);
    // A navigation button: "Z1005" (my desktop) or "Z1001" (exit), normal or
    // highlighted.
    static QPixmap NavPicture(const QString &baseName, bool highlighted);
    // The picture band of the splash window.
    static QPixmap SplashPicture(const QSize &size);
};
