/*
 * Builds the title band: a white, horizontally stretching frame of fixed height, with the banner
 * label at its top left and a bold, transparent title label raised above it. placeTitle lays out
 * the title label at construction and on every resize. paintEvent adds a grey bottom line after
 * the frame has painted itself.
 */
#include "screens/ui/Title1Fra.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

const char *const TTitle1Fra::BannerResource = ":/images/title1.png";

TTitle1Fra::TTitle1Fra(QWidget *parent, const QString &title)
    : QFrame(parent), ImgTitle1(new QLabel(this)), LblTitle1(new QLabel(title, this))
{
    setObjectName(QStringLiteral("Title1Fra"));
    setFixedHeight(BandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    ImgTitle1->setObjectName(QStringLiteral("ImgTitle1"));
    // The banner is scaled to fit 410 x 48 with its proportions kept; a resource that does not
    // load gives a null pixmap, and the label stays hidden.
    ImgTitle1->setGeometry(0, 0, 410, 48);
    const QPixmap banner(QString::fromLatin1(BannerResource));
    if (!banner.isNull())
        ImgTitle1->setPixmap(banner.scaled(410, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ImgTitle1->setVisible(!banner.isNull());

    LblTitle1->setObjectName(QStringLiteral("LblTitle1"));
    QFont font = LblTitle1->font();
    font.setPixelSize(12);
    font.setBold(true);
    LblTitle1->setFont(font);
    LblTitle1->setAttribute(Qt::WA_TranslucentBackground);
    LblTitle1->setAutoFillBackground(false);
    LblTitle1->raise(); // over the picture
    placeTitle();
}

void TTitle1Fra::SetTitle(const QString &title)
{
    LblTitle1->setText(title);
}

QString TTitle1Fra::Title() const
{
    return LblTitle1->text();
}

// Example: a band 800 wide gives a label 744 wide starting at x 48, ending 8 pixels short of the
// right edge; a band under 56 pixels wide gives width 0.
void TTitle1Fra::placeTitle()
{
    // As wide as the band, so that a title set later through the label
    // itself is never cut to the width of the first one.
    LblTitle1->setGeometry(48, 17, std::max(0, width() - 56), LblTitle1->fontMetrics().height() + 2);
}

void TTitle1Fra::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeTitle();
}

void TTitle1Fra::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0xa0, 0xa0, 0xa0));
    // Drawn on row height() - 1, row 48 of the 49, after the frame so that it lies on top.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
