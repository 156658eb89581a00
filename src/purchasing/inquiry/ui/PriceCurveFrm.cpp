/*
 * Draws a goods' prices as one line per year over the days of the year, and the same five series
 * are reused for every goods. Goods can be chosen by ShowWare, by the pick edit or by the prior
 * and next buttons; each way sets ware_ and calls Redraw. Redraw reads the curve into data_, then
 * draw refills the series and rescales the price axis. Hovering reads data_ again through
 * PointText, so data_ and the series must come from the same read. Printing and saving render the
 * chart view as it stands.
 */
#include "purchasing/inquiry/ui/PriceCurveFrm.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/FormatFloat.h"
#include "data/MessageSink.h"
#include "master/ui/WarePick.h"
#include "screens/ui/Mall.h"
#include "screens/ui/PickEdit.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace
{

// The left axis moves in tenths: the smallest step of 0.1, 0.2, 0.5, 1, 2,
// 5 ... that keeps about ten steps up to Top.
double priceStep(double top)
{
    // Worked: a top of 37.4 gives 0.1, 0.2, 0.5, 1, 2, then 5, where 37.4 / 5 = 7.48 is no more
    // than 10. The factors run 2, 2.5, 2 and then repeat, giving a 1, 2, 5 pattern in each power
    // of ten.
    double step = 0.1;
    for (int i = 0; top / step > 10; ++i)
        step *= (i % 3 == 1) ? 2.5 : 2;
    return step;
}

} // namespace

// A last year of 0 or below becomes the database server's year, so the five lines are named and
// matched by the server clock, not the local one.
TPriceCurveFrm::TPriceCurveFrm(QWidget *parent, int lastYear)
    : TWinFrm(parent), lastYear_(lastYear > 0 ? lastYear : Database->ServerNow().date().year()), chart_(new QChart),
      view_(new QChartView(chart_, this)), axisX_(new QValueAxis(chart_)), axisY_(new QValueAxis(chart_)),
      wareEdit_(new TPickEdit(this)), menuButton_(new QToolButton(this)), menu_(new QMenu(this)),
      hover_(new QLabel(this))
{
    setObjectName(QStringLiteral("PriceCurveFrm"));
    setWindowTitle(QStringLiteral("曲线图"));
    PlaceNearCursorOnShow = false;
    resize(820, 520);

    auto *heading = new QLabel(QStringLiteral("同期价格曲线图"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(headingFont.pointSize() + 6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    wareEdit_->SetKind(WarePickKind());
    wareEdit_->setMinimumWidth(280);
    auto *prior = new QToolButton(this);
    prior->setText(QStringLiteral("<"));
    auto *next = new QToolButton(this);
    next->setText(QStringLiteral(">"));
    menuButton_->setText(QStringLiteral("功能 ▼"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setMenu(menu_);
    menu_->addAction(QStringLiteral("打印..."), this, [this] { PrintChart(); });
    menu_->addAction(QStringLiteral("保存图片..."), this, [this] { SaveImageAs(); });
    menu_->addAction(QStringLiteral("刷新"), this, [this] { Redraw(); });

    auto *top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("货物"), this));
    top->addWidget(wareEdit_);
    top->addWidget(prior);
    top->addWidget(next);
    top->addWidget(menuButton_);

    // One line per year, the current year first; points marked so that a
    // single inquiry in a year is seen.
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    // A colour of its own per year, the current year the strongest.
    static const QColor colours[Years] = {QColor(0xd3, 0x2f, 0x2f), QColor(0x19, 0x76, 0xd2), QColor(0x38, 0x8e, 0x3c),
                                          QColor(0xf5, 0x7c, 0x00), QColor(0x7b, 0x1f, 0xa2)};
    for (int i = 0; i < Years; ++i) {
        auto *line = new QLineSeries(chart_);
        // Series i holds year lastYear_ - i; draw and PointText both rely on this mapping.
        line->setName(QStringLiteral("%1年").arg(lastYear_ - i));
        line->setPen(QPen(colours[i], 2));
        line->setPointsVisible(true);
        chart_->addSeries(line);
        line->attachAxis(axisX_);
        line->attachAxis(axisY_);
        connect(line, &QLineSeries::hovered, this,
                [this, i](const QPointF &point, bool state) { pointHovered(i, point, state); });
        series_[i] = line;
    }
    // Days run from 1 to 366, which leaves room for the last day of a leap year, with a tick every
    // 30 days counted from day 1.
    axisX_->setRange(1, 366);
    axisX_->setTickType(QValueAxis::TicksDynamic);
    axisX_->setTickAnchor(1);
    axisX_->setTickInterval(30);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisX_->setTitleText(QStringLiteral("天"));
    axisY_->setTickType(QValueAxis::TicksDynamic);
    axisY_->setTickAnchor(0);
    axisY_->setLabelFormat(QStringLiteral("%.1f"));
    axisY_->setTitleText(QStringLiteral("执行价"));
    // Until goods are drawn, the price axis spans 0 to 1 in steps of 0.1, which is what draw gives
    // when there are no prices.
    axisY_->setRange(0, 1);
    axisY_->setTickInterval(priceStep(1));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::NoRubberBand); // no zooming

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addWidget(hover_);

    connect(prior, &QToolButton::clicked, this, &TPriceCurveFrm::PriorWare);
    connect(next, &QToolButton::clicked, this, &TPriceCurveFrm::NextWare);
    connect(wareEdit_, &TPickEdit::Changed, this, [this] {
        ware_ = wareEdit_->GetPicked<RWare>();
        Redraw();
    });
}

void TPriceCurveFrm::showEvent(QShowEvent *event)
{
    TWinFrm::showEvent(event);
    // The window is centred on its first show only; later shows keep it where it was moved.
    if (placed_)
        return;
    placed_ = true;
    if (QWidget *main = MainWindow())
        move(main->frameGeometry().center() - rect().center());
}

void TPriceCurveFrm::ShowWare(const RWare &ware)
{
    ware_ = ware;
    {
        // The edit's signals are blocked while it is filled, so its Changed handler does not read
        // the goods back and redraw, and Redraw below runs once. An Id of 0 or below clears the
        // edit.
        const QSignalBlocker quiet(wareEdit_);
        if (ware.Id > 0)
            wareEdit_->ShowPicked(ware);
        else
            wareEdit_->ClearPicked();
    }
    Redraw();
}

void TPriceCurveFrm::PriorWare()
{
    // A hook that returns goods with an Id of 0 or below leaves the current goods shown.
    if (OnPriorWare)
        if (const RWare ware = OnPriorWare(); ware.Id > 0)
            ShowWare(ware);
}

void TPriceCurveFrm::NextWare()
{
    if (OnNextWare)
        if (const RWare ware = OnNextWare(); ware.Id > 0)
            ShowWare(ware);
}

void TPriceCurveFrm::Redraw()
{
    // data_ is cleared first, so goods without an Id draw empty lines and an empty title, not the
    // previous goods' prices.
    data_.clear();
    if (ware_.Id > 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        data_ = TInquiryPriceCurve::Curve(ware_.Id, lastYear_);
        QApplication::restoreOverrideCursor();
    }
    draw();
}

void TPriceCurveFrm::draw()
{
    double top = 0;
    // Every series is replaced, empty ones too, so no line from the previous goods remains. top is
    // the highest price across all five years.
    for (int i = 0; i < Years; ++i) {
        QList<QPointF> points;
        // The set gives the last year first; a year it lacks stays empty.
        for (const RPriceSeries &year : std::as_const(data_))
            if (year.Year == lastYear_ - i)
                for (const RPricePoint &p : year.Points) {
                    points.append(QPointF(p.Day, p.Price));
                    top = std::max(top, p.Price);
                }
        series_[i]->replace(points);
    }
    // Room above the highest price, in whole steps.
    const double span = top > 0 ? top * 1.1 : 1;
    // Worked: a highest price of 34 gives a span of 37.4, a step of 5 and a ceiling of ceil(7.48)
    // * 5 = 40. The 1e-9 keeps a span that falls exactly on a step, such as 40, from gaining an
    // extra step through rounding.
    const double step = priceStep(span);
    const double ceiling = std::ceil(span / step - 1e-9) * step;
    axisY_->setRange(0, ceiling);
    axisY_->setTickInterval(step);
    chart_->setTitle(ware_.Id > 0 ? QStringLiteral("%1 %2").arg(ware_.Code, ware_.Name) : QString());
    // The hover text refers to point indexes of the old lines, so it is cleared.
    hover_->clear();
}

QString TPriceCurveFrm::PointText(int series, int point) const
{
    if (series < 0 || series >= Years)
        return {};
    // point indexes the year's Points in their stored order, the same order in which draw appended
    // them to the series.
    for (const RPriceSeries &year : data_)
        if (year.Year == lastYear_ - series) {
            if (point < 0 || point >= year.Points.size())
                return {};
            const RPricePoint &p = year.Points[point];
            return QStringLiteral("%1  %2  执行价 %3")
                .arg(p.Date.toString(QStringLiteral("yyyy-MM-dd")), p.SupplierName,
                     p.HasPrice ? FormatFloat(QStringLiteral("0.00##"), p.Price) : QStringLiteral("未定"));
        }
    return {};
}

void TPriceCurveFrm::pointHovered(int series, const QPointF &point, bool state)
{
    if (!state) {
        hover_->clear();
        QToolTip::hideText();
        return;
    }
    // The point of the series nearest to the pointer, measured on screen.
    const QList<QPointF> points = series_[series]->points();
    const QPointF at = chart_->mapToPosition(point, series_[series]);
    int nearest = -1;
    double best = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF d = chart_->mapToPosition(points[i], series_[series]) - at;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    const QString text = PointText(series, nearest);
    hover_->setText(text);
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), text, view_);
}

bool TPriceCurveFrm::SaveImage(const QString &fileName)
{
    return view_->grab().save(fileName);
}

void TPriceCurveFrm::Render(QPagedPaintDevice &device)
{
    QPainter painter(&device);
    const QRect page = painter.viewport();
    // The chart as it is on screen, scaled to the page's width.
    QSize size = view_->size();
    // KeepAspectRatio fits the whole chart inside the page, so the page's height can limit it as
    // well as its width.
    size.scale(page.size(), Qt::KeepAspectRatio);
    view_->render(&painter, QRectF(QPointF(page.topLeft()), QSizeF(size)));
}

void TPriceCurveFrm::PrintChart()
{
    QPrinter printer(QPrinter::HighResolution);
    // Landscape; nothing is printed when the dialog is cancelled.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Render(printer);
}

void TPriceCurveFrm::SaveImageAs()
{
    // The suggested name is the goods' code plus .png, or 价格曲线.png when there is no code. A
    // cancelled dialog returns an empty name and nothing is saved.
    const QString name = QStringLiteral("%1.png").arg(ware_.Code.isEmpty() ? QStringLiteral("价格曲线") : ware_.Code);
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"), name, QStringLiteral("PNG 图片 (*.png)"));
    if (fileName.isEmpty())
        return;
    if (!SaveImage(fileName))
        ShowMsg(QStringLiteral("图片保存失败: %1").arg(fileName));
}
