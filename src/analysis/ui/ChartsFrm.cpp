/*
 * Draws the rows of an in-memory data set as charts in a window with two tabs, of which only one
 * is shown at a time. The value tab plots a chosen Y field against a chosen X field as bars, a
 * line or an area, or, when the rows carry YearX and MonthX, compares two years month by month.
 * The bar tab draws one bar per row, labelled by a text field. SetDataSet fills the field choosers
 * and the year lists from the set's visible fields and rows; until then both analyse handlers draw
 * nothing. Each handler clears its chart and rebuilds every series and axis, and each tab's "功能▼"
 * menu prints the chart or saves it as PNG or PDF, scaled from the on-screen view.
 */
#include "analysis/ui/ChartsFrm.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace ChartsFrmParts
{

// Only Float and Currency count as figures; they are used to preselect a default Y, so an amount
// is chosen ahead of integer or date fields.
bool isFigure(const TField *f)
{
    return f->DataType == TFieldType::Float || f->DataType == TFieldType::Currency;
}

// Any numeric or date-time field may sit on either axis of the value page and on the bar page's Y.
bool isChartValue(const TField *f)
{
    return f->IsNumeric() || f->DataType == TFieldType::DateTime;
}

// Only string and memo fields can label the bars on the bar page.
bool isChartText(const TField *f)
{
    return f->DataType == TFieldType::String || f->DataType == TFieldType::Memo;
}

// A year's name in the legend, a month's on the axis.
QString yearName(int year)
{
    return QStringLiteral("%1年").arg(year);
}
QString monthName(int month)
{
    return QStringLiteral("%1月").arg(month);
}

// Category labels made distinct: the category axis keeps one place per
// text, so a repeated label (the same month of two years) would swallow
// bars. Repeats get invisible zero-width spaces.
QStringList distinctLabels(const QStringList &labels)
{
    // The nth repeat of a label gets n zero-width spaces, so ["1月", "2月", "1月"] becomes "1月", "2月"
    // and "1月" plus one such character: they look the same but are distinct categories.
    QStringList out;
    QHash<QString, int> seen;
    for (const QString &label : labels) {
        const int n = seen.value(label, 0);
        seen.insert(label, n + 1);
        out << label + QString(n, QChar(0x200B));
    }
    return out;
}

QChartView *newView(QChart *chart, QWidget *parent)
{
    chart->setTitle(QString());
    chart->legend()->setAlignment(Qt::AlignBottom);
    // QChartView takes ownership of the chart, so chart_ and barChart_, which are created without
    // a parent, are freed with their views.
    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

} // namespace ChartsFrmParts

// These initializers depend on the members' declaration order: view_ and barView_ need chart_ and
// barChart_, and pageMenu builds menu_ and barMenu_ on the window.
TChartsFrm::TChartsFrm(QWidget *parent)
    : TWinFrm(parent), pages_(new QTabWidget(this)), x_(new QComboBox(this)), y_(new QComboBox(this)),
      style_(new QComboBox(this)), compare_(new QCheckBox(QStringLiteral("同期对比"), this)),
      yearA_(new QComboBox(this)), yearB_(new QComboBox(this)), label_(new QComboBox(this)), barY_(new QComboBox(this)),
      chart_(new QChart), barChart_(new QChart), view_(ChartsFrmParts::newView(chart_, this)),
      barView_(ChartsFrmParts::newView(barChart_, this)), menu_(pageMenu(ValuePage)), barMenu_(pageMenu(BarPage))
{
    setObjectName(QStringLiteral("ChartsFrm"));
    setWindowTitle(QStringLiteral("图表分析"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(633, 466);
    style_->addItems({QStringLiteral("柱形图"), QStringLiteral("线形图"), QStringLiteral("面积图")});
    // The page builders put x_, y_, menu_ and the other boxes into layouts, so they must run after
    // the initializer list has created them; each tab's index equals its TPage value, which
    // SetPage and Page rely on.
    pageWidgets_[ValuePage] = valuePage();
    pageWidgets_[BarPage] = barPage();
    pages_->addTab(pageWidgets_[ValuePage], QStringLiteral("图表分析"));
    pages_->addTab(pageWidgets_[BarPage], QStringLiteral("柱形分析"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
    // Without a data set, fillYears leaves the year lists empty and hides the comparison controls.
    fillYears();
    SetPage(ValuePage);
}

QToolButton *TChartsFrm::pageMenu(TPage page)
{
    // One button per page; the lambdas capture the page, so print and save act on that page's
    // view.
    auto *button = new QToolButton(this);
    button->setText(QStringLiteral("功能▼"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->addAction(QStringLiteral("打印"), this, [this, page] { PrintChart(page); });
    menu->addAction(QStringLiteral("保存图片..."), this, [this, page] { SaveChartAs(page); });
    button->setMenu(menu);
    return button;
}

QWidget *TChartsFrm::valuePage()
{
    auto *page = new QWidget(this);
    auto *analyse = new QPushButton(QStringLiteral("分析"), page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("X坐标"), page));
    top->addWidget(x_, 1);
    top->addWidget(new QLabel(QStringLiteral("Y坐标"), page));
    top->addWidget(y_, 1);
    top->addWidget(new QLabel(QStringLiteral("样式"), page));
    top->addWidget(style_);
    top->addWidget(analyse);
    top->addWidget(menu_);
    auto *years = new QHBoxLayout;
    years->addWidget(compare_);
    years->addWidget(yearA_);
    years->addWidget(new QLabel(QStringLiteral("与"), page));
    years->addWidget(yearB_);
    years->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(years);
    layout->addWidget(view_, 1);
    // "分析" redraws from the current choices; changing a box alone redraws nothing.
    connect(analyse, &QPushButton::clicked, this, &TChartsFrm::Analyse);
    return page;
}

QWidget *TChartsFrm::barPage()
{
    auto *page = new QWidget(this);
    auto *analyse = new QPushButton(QStringLiteral("分析"), page);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("X标签"), page));
    top->addWidget(label_, 1);
    top->addWidget(new QLabel(QStringLiteral("Y坐标"), page));
    top->addWidget(barY_, 1);
    top->addWidget(analyse);
    top->addWidget(barMenu_);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(barView_, 1);
    connect(analyse, &QPushButton::clicked, this, &TChartsFrm::AnalyseBars);
    return page;
}

void TChartsFrm::SetDataSet(TMemDataSet *dataSet)
{
    // Each combo entry's item data is the field name, which chosenField and the default-Y search
    // look up with FindField; captions are for display only.
    dataSet_ = dataSet;
    for (QComboBox *list : {x_, y_, label_, barY_})
        list->clear();
    if (dataSet_)
        for (int i = 0; i < dataSet_->FieldCount(); ++i) {
            const TField *f = dataSet_->Fields(i);
            // Hidden keys (goods and catalogue Ids) are no totals to draw.
            if (!f->Visible)
                continue;
            // Numeric and date fields go to both value-page axes and to the bar page's Y, text
            // fields only to the bar labels, and any other type is left out.
            if (ChartsFrmParts::isChartValue(f)) {
                x_->addItem(f->Caption(), f->FieldName);
                y_->addItem(f->Caption(), f->FieldName);
                barY_->addItem(f->Caption(), f->FieldName);
            } else if (ChartsFrmParts::isChartText(f)) {
                label_->addItem(f->Caption(), f->FieldName);
            }
        }
    // X and the bar label default to the first entry, or to -1 when the list is empty.
    for (QComboBox *list : {x_, label_})
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    // Y defaults to the first Float or Currency entry, falling back to the first entry: with an
    // integer field listed first and a currency field second, the currency field is chosen.
    for (QComboBox *list : {y_, barY_}) {
        int first = list->count() > 0 ? 0 : -1;
        for (int i = 0; i < list->count(); ++i)
            if (ChartsFrmParts::isFigure(dataSet_->FindField(list->itemData(i).toString()))) {
                first = i;
                break;
            }
        list->setCurrentIndex(first);
    }
    // Years are read from the rows at this moment, so rows loaded after this call show no years
    // until SetDataSet is called again.
    fillYears();
}

void TChartsFrm::fillYears()
{
    yearA_->clear();
    yearB_->clear();
    const TField *year = dataSet_ ? dataSet_->FindField(QStringLiteral("YearX")) : nullptr;
    const TField *month = dataSet_ ? dataSet_->FindField(QStringLiteral("MonthX")) : nullptr;
    // Years are collected only from an active set that has both YearX and MonthX; null years are
    // skipped, repeats merge in the set, and the result is sorted ascending.
    const bool monthly = year && month && dataSet_->Active();
    QList<int> years;
    if (monthly) {
        QSet<int> seen;
        for (int r = 0; r < dataSet_->RecordCount(); ++r) {
            const QVariant v = dataSet_->ValueAt(r, year->Index());
            if (!v.isNull())
                seen.insert(VariantToInt(v));
        }
        years = seen.values();
        std::sort(years.begin(), years.end());
    }
    for (int y : years) {
        yearA_->addItem(ChartsFrmParts::yearName(y), y);
        yearB_->addItem(ChartsFrmParts::yearName(y), y);
    }
    // The last two years by default.
    yearA_->setCurrentIndex(years.size() >= 2 ? int(years.size()) - 2 : (years.isEmpty() ? -1 : 0));
    // With three years, A takes the second and B the third; with a single year both take it, and
    // drawComparison then draws one series.
    yearB_->setCurrentIndex(years.isEmpty() ? -1 : int(years.size()) - 1);
    // Comparison is unchecked on every refill.
    compare_->setChecked(false);
    // The comparison controls show whenever both fields exist, even if an inactive set gave no
    // years.
    for (QWidget *w : std::initializer_list<QWidget *>{compare_, yearA_, yearB_})
        w->setVisible(year && month);
}

void TChartsFrm::SetPage(TPage page)
{
    // Hiding the other tab keeps the window on the one page the caller chose.
    pages_->setTabVisible(ValuePage, page == ValuePage);
    pages_->setTabVisible(BarPage, page == BarPage);
    pages_->setCurrentIndex(page);
}

TChartsFrm::TPage TChartsFrm::Page() const
{
    // Because only one tab is visible, this is the page last given to SetPage.
    return TPage(pages_->currentIndex());
}

QChartView *TChartsFrm::ChartView(TPage page) const
{
    return page == ValuePage ? view_ : barView_;
}

TField *TChartsFrm::chosenField(const QComboBox *list) const
{
    // The result is null when there is no data set, nothing is selected, or the stored name is not
    // found.
    if (!dataSet_ || list->currentIndex() < 0)
        return nullptr;
    return dataSet_->FindField(list->currentData().toString());
}

void TChartsFrm::clearChart(QChart *chart)
{
    // removeAllSeries deletes the series, but removed axes are handed back, so they are deleted
    // here to keep axes from piling up over redraws.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

void TChartsFrm::Analyse()
{
    clearChart(chart_);
    TField *x = chosenField(x_);
    TField *y = chosenField(y_);
    // A non-null y implies a data set. X may still be null: the comparison needs only Y, while
    // plotting rows without an X leaves the chart empty.
    if (!y || !dataSet_->Active())
        return;
    // An unset style box falls back to style index 0.
    const auto style = TStyle(std::max(0, style_->currentIndex()));
    // Comparison needs the checkbox visible, which means YearX and MonthX exist, and both years
    // chosen; otherwise the rows are plotted against X.
    if (compare_->isChecked() && !compare_->isHidden() && yearA_->currentIndex() >= 0 && yearB_->currentIndex() >= 0)
        drawComparison(y, style, yearA_->currentData().toInt(), yearB_->currentData().toInt());
    else if (x)
        drawRows(x, y, style);
}

void TChartsFrm::drawRows(TField *x, TField *y, TStyle style)
{
    const TMemDataSet &ds = *dataSet_;
    auto *valueAxis = new QValueAxis;
    valueAxis->setTitleText(y->Caption());
    // Bars use a category axis, so every row gets a bar, including rows whose X is null.
    if (style == Bars) {
        // One bar per row, labelled with the X field's text.
        auto *series = new QBarSeries;
        auto *bars = new QBarSet(y->Caption());
        QStringList labels;
        for (int r = 0; r < ds.RecordCount(); ++r) {
            *bars << VariantToDouble(ds.ValueAt(r, y->Index()));
            // The X text comes from FormatValue, so dates and numbers appear as they are formatted
            // for display.
            labels << x->FormatValue(ds.ValueAt(r, x->Index()));
        }
        series->append(bars);
        chart_->addSeries(series);
        auto *axis = new QBarCategoryAxis;
        axis->append(ChartsFrmParts::distinctLabels(labels));
        axis->setTitleText(x->Caption());
        chart_->addAxis(axis, Qt::AlignBottom);
        chart_->addAxis(valueAxis, Qt::AlignLeft);
        series->attachAxis(axis);
        series->attachAxis(valueAxis);
        return;
    }
    auto *line = new QLineSeries;
    line->setName(y->Caption());
    const bool dates = x->DataType == TFieldType::DateTime;
    double low = 0, high = 0;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const QVariant xv = ds.ValueAt(r, x->Index());
        // Lines and areas need an X position, so rows with a null X are skipped.
        if (xv.isNull())
            continue;
        const double value = VariantToDouble(ds.ValueAt(r, y->Index()));
        // low and high start at 0, so the range always includes 0: values 5 and 8 give 0 to 8.
        low = std::min(low, value);
        high = std::max(high, value);
        // Dates become milliseconds since the epoch, the unit QDateTimeAxis reads.
        line->append(dates ? double(xv.toDateTime().toMSecsSinceEpoch()) : VariantToDouble(xv), value);
    }
    QAbstractSeries *series = line;
    if (style == Areas) {
        // The line becomes the area's upper edge.
        auto *area = new QAreaSeries(line);
        area->setName(y->Caption());
        series = area;
    }
    chart_->addSeries(series);
    QAbstractAxis *axis = nullptr;
    if (dates) {
        auto *dateAxis = new QDateTimeAxis;
        dateAxis->setFormat(QStringLiteral("yyyy-MM-dd"));
        axis = dateAxis;
    } else {
        auto *numberAxis = new QValueAxis;
        numberAxis->setLabelFormat(QStringLiteral("%g"));
        axis = numberAxis;
    }
    axis->setTitleText(x->Caption());
    chart_->addAxis(axis, Qt::AlignBottom);
    chart_->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(axis);
    series->attachAxis(valueAxis);
    // An area starts from 0.
    valueAxis->setRange(std::min(0.0, low), high > low ? high : low + 1);
    // When every value is 0, high equals low and the range becomes 0 to 1 instead of collapsing;
    // applyNiceNumbers then rounds the ends outward.
    valueAxis->applyNiceNumbers();
}

void TChartsFrm::drawComparison(TField *y, TStyle style, int first, int second)
{
    const TMemDataSet &ds = *dataSet_;
    // This runs only while compare_ is visible, which fillYears ties to both fields existing, so
    // neither field pointer is null here.
    const TField *yearField = ds.FindField(QStringLiteral("YearX"));
    const TField *monthField = ds.FindField(QStringLiteral("MonthX"));
    // Months without arrivals stay at 0.
    QList<int> years{first};
    // Choosing the same year twice gives one series, not two identical ones.
    if (second != first)
        years << second;
    QList<QList<double>> values(years.size(), QList<double>(12, 0.0));
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const int year = VariantToInt(ds.ValueAt(r, yearField->Index()));
        const int month = VariantToInt(ds.ValueAt(r, monthField->Index()));
        // Rows of other years, or with months outside 1 to 12, are ignored; several rows for the
        // same year and month add up.
        const qsizetype which = years.indexOf(year);
        if (which >= 0 && month >= 1 && month <= 12)
            values[which][month - 1] += VariantToDouble(ds.ValueAt(r, y->Index()));
    }
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << ChartsFrmParts::monthName(m);
    auto *axis = new QBarCategoryAxis;
    axis->append(months);
    axis->setTitleText(QStringLiteral("月份"));
    auto *valueAxis = new QValueAxis;
    valueAxis->setTitleText(y->Caption());
    chart_->addAxis(axis, Qt::AlignBottom);
    chart_->addAxis(valueAxis, Qt::AlignLeft);
    // The range starts from 0 as in drawRows, and empty months add 0 to it.
    double low = 0, high = 0;
    for (const auto &yearValues : values)
        for (double v : yearValues) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    if (style == Bars) {
        auto *series = new QBarSeries;
        for (int i = 0; i < years.size(); ++i) {
            auto *bars = new QBarSet(ChartsFrmParts::yearName(years[i]));
            for (double v : values[i])
                *bars << v;
            series->append(bars);
        }
        chart_->addSeries(series);
        series->attachAxis(axis);
        series->attachAxis(valueAxis);
    } else {
        for (int i = 0; i < years.size(); ++i) {
            auto *line = new QLineSeries;
            line->setName(ChartsFrmParts::yearName(years[i]));
            // Month m, counted from 0, is plotted at x = m, which matches the twelve positions of
            // the category axis.
            for (int m = 0; m < 12; ++m)
                line->append(m, values[i][m]);
            QAbstractSeries *series = line;
            if (style == Areas) {
                auto *area = new QAreaSeries(line);
                area->setName(ChartsFrmParts::yearName(years[i]));
                // Partial opacity lets the other year's area show through.
                area->setOpacity(0.6);
                series = area;
            }
            chart_->addSeries(series);
            series->attachAxis(axis);
            series->attachAxis(valueAxis);
        }
    }
    // If every month of both years is 0, the range becomes 0 to 1.
    valueAxis->setRange(low, high > low ? high : low + 1);
    valueAxis->applyNiceNumbers();
}

void TChartsFrm::AnalyseBars()
{
    clearChart(barChart_);
    TField *label = chosenField(label_);
    TField *y = chosenField(barY_);
    // The bar page has no X field; without a label field, rows are numbered 1, 2, 3 and so on.
    if (!y || !dataSet_->Active())
        return;
    const TMemDataSet &ds = *dataSet_;
    auto *series = new QBarSeries;
    auto *bars = new QBarSet(y->Caption());
    QStringList labels;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        *bars << VariantToDouble(ds.ValueAt(r, y->Index()));
        // Labels use the raw toString value, not FormatValue as drawRows does.
        labels << (label ? ds.ValueAt(r, label->Index()).toString() : QString::number(r + 1));
    }
    series->append(bars);
    barChart_->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(ChartsFrmParts::distinctLabels(labels));
    if (label)
        axis->setTitleText(label->Caption());
    auto *valueAxis = new QValueAxis;
    valueAxis->setTitleText(y->Caption());
    barChart_->addAxis(axis, Qt::AlignBottom);
    barChart_->addAxis(valueAxis, Qt::AlignLeft);
    series->attachAxis(axis);
    series->attachAxis(valueAxis);
}

void TChartsFrm::Render(TPage page, QPagedPaintDevice &device)
{
    QChartView *view = ChartView(page);
    QPainter painter(&device);
    const QRect area = painter.viewport();
    // The chart as it is on screen, as large as the page takes it whole.
    const double factor = std::min(double(area.width()) / std::max(1, view->width()),
                                   double(area.height()) / std::max(1, view->height()));
    view->render(&painter, QRectF(QPointF(area.topLeft()), QSizeF(view->width() * factor, view->height() * factor)));
}

bool TChartsFrm::SaveChart(TPage page, const QString &fileName)
{
    // The suffix decides the format: "pdf" in any case writes a landscape PDF at 150 dpi, and any
    // other name is saved as PNG whatever its extension.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        QPdfWriter pdf(fileName);
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setResolution(150);
        Render(page, pdf);
        return QFileInfo(fileName).size() > 0;
    }
    // grab captures the view at its on-screen size.
    return ChartView(page)->grab().save(fileName, "PNG");
}

void TChartsFrm::PrintChart(TPage page)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every exit, including an exception from Render.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    Render(page, printer);
}

void TChartsFrm::SaveChartAs(TPage page)
{
    const QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"), QStringLiteral("图表分析.png"),
                                     QStringLiteral("PNG 图片 (*.png);;PDF 文件 (*.pdf)"));
    // A cancelled dialog gives an empty name and nothing is written.
    if (fileName.isEmpty())
        return;
    if (!SaveChart(page, fileName))
        ShowMsg(QStringLiteral("图片保存失败: %1").arg(fileName));
}
