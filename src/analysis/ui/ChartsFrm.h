#pragma once

#include "screens/ui/WinFrm.h"

#include <QList>
#include <QString>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QPagedPaintDevice;
class QTabWidget;
class QToolButton;
class TField;
class TMemDataSet;

// "图表分析": draws the totals a summary screen shows. Two pages, of which
// only the chosen one shows its tab: "图表分析" (an X and a Y field in bar,
// line or area style; the dates and months) and "柱形分析" (one bar per row,
// labelled by a text field). A data set that holds years and months
// (YearX, MonthX) can also set the same months of two years side by side.
// Each page prints its chart and saves it as PNG or PDF. Reads the data set
// it is given while it is open; stays on top and frees itself when closed.
class TChartsFrm : public TWinFrm
{
    Q_OBJECT
  public:
    enum TPage { ValuePage = 0, BarPage = 1 };
    enum TStyle { Bars = 0, Lines = 1, Areas = 2 };

    explicit TChartsFrm(QWidget *parent = nullptr);

    // Fills the field lists from the set's shown fields in field order:
    // numbers and dates into "X坐标" and "Y坐标", texts into "X标签". Each
    // list starts at its first entry, "Y坐标" at its first total (a float or
    // currency field) so that a date or a year is not drawn as a figure.
    void SetDataSet(TMemDataSet *dataSet);
    TMemDataSet *DataSet() const { return dataSet_; }
    // Shows the page and only its tab.
    void SetPage(TPage page);
    TPage Page() const;

    // First page "分析": the series of the chosen style over the rows, or
    // with "同期对比" ticked the two chosen years month by month.
    void Analyse();
    // Second page "分析": one bar per row.
    void AnalyseBars();

    // The page's chart as a picture: PDF by the name's suffix, else PNG;
    // false when it could not be written.
    bool SaveChart(TPage page, const QString &fileName);
    // Draws the page's chart filling a page of Device.
    void Render(TPage page, QPagedPaintDevice &device);
    // "打印": the print dialog, then the chart (hourglass while printing).
    void PrintChart(TPage page);
    // "保存图片...": asks for the file, then SaveChart.
    void SaveChartAs(TPage page);

    QComboBox *XField() const { return x_; }
    QComboBox *YField() const { return y_; }
    QComboBox *StyleBox() const { return style_; }
    QCheckBox *CompareBox() const { return compare_; }
    QComboBox *FirstYear() const { return yearA_; }
    QComboBox *SecondYear() const { return yearB_; }
    QComboBox *LabelField() const { return label_; }
    QComboBox *BarYField() const { return barY_; }
    QChart *Chart() const { return chart_; }
    QChart *BarChart() const { return barChart_; }
    QChartView *ChartView(TPage page) const;
    QTabWidget *Pages() const { return pages_; }
    QToolButton *MenuButton(TPage page) const { return page == ValuePage ? menu_ : barMenu_; }

  private:
    QWidget *valuePage();
    QWidget *barPage();
    QToolButton *pageMenu(TPage page);
    TField *chosenField(const QComboBox *list) const;
    void fillYears();
    void drawRows(TField *x, TField *y, TStyle style);
    void drawComparison(TField *y, TStyle style, int first, int second);
    void clearChart(QChart *chart);

    TMemDataSet *dataSet_ = nullptr;
    QTabWidget *pages_;
    QWidget *pageWidgets_[2] = {};
    QComboBox *x_;
    QComboBox *y_;
    QComboBox *style_;
    QCheckBox *compare_;
    QComboBox *yearA_;
    QComboBox *yearB_;
    QComboBox *label_;
    QComboBox *barY_;
    QChart *chart_;
    QChart *barChart_;
    QChartView *view_;
    QChartView *barView_;
    QToolButton *menu_;
    QToolButton *barMenu_;
};
