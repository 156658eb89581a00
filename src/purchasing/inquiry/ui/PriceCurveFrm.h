#pragma once

#include "master/WareSet.h"
#include "purchasing/inquiry/InquiryPriceCurve.h"
#include "screens/ui/WinFrm.h"

#include <QList>
#include <functional>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QMenu;
class QPagedPaintDevice;
class QToolButton;
class QValueAxis;
class TPickEdit;

// "同期价格曲线图": a goods' executed prices of the current year and the
// four years before it, one line per year over the days of the year.
// Pointing at a point shows its date, supplier and price. Stays on top,
// centred on the main window when first shown.
class TPriceCurveFrm : public TWinFrm
{
    Q_OBJECT
  public:
    static constexpr int Years = 5;

    // LastYear 0: the current year by the database clock.
    explicit TPriceCurveFrm(QWidget *parent = nullptr, int lastYear = 0);

    // Chooses the goods and draws their curve.
    void ShowWare(const RWare &ware);
    // "刷新": reads the chosen goods' prices again and draws them.
    void Redraw();
    // "<" and ">": the goods of the previous or next row of the screen that
    // opened the curve (none: the buttons do nothing).
    std::function<RWare()> OnPriorWare;
    std::function<RWare()> OnNextWare;
    void PriorWare();
    void NextWare();

    // The chart as a picture file (PNG by the name's suffix); false when it
    // could not be written.
    bool SaveImage(const QString &fileName);
    // Draws the chart filling a page of Device.
    void Render(QPagedPaintDevice &device);
    // "打印...": the print dialog, then the chart on one page.
    void PrintChart();
    // "保存图片...": asks for a file name, then SaveImage.
    void SaveImageAs();

    // What a point of a series shows when pointed at: date, supplier and
    // price; empty outside the series.
    QString PointText(int series, int point) const;

    int LastYear() const { return lastYear_; }
    int WareId() const { return ware_.Id; }
    QChart *Chart() const { return chart_; }
    QChartView *ChartView() const { return view_; }
    QLineSeries *Series(int index) const { return series_[index]; }
    QValueAxis *AxisX() const { return axisX_; }
    QValueAxis *AxisY() const { return axisY_; }
    const QList<RPriceSeries> &Data() const { return data_; }
    TPickEdit *WareEdit() const { return wareEdit_; }
    QToolButton *MenuButton() const { return menuButton_; }
    QMenu *Menu() const { return menu_; }
    QLabel *HoverLabel() const { return hover_; }

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void draw();
    void pointHovered(int series, const QPointF &point, bool state);

    int lastYear_;
    RWare ware_;
    QList<RPriceSeries> data_;
    QChart *chart_;
    QChartView *view_;
    QLineSeries *series_[Years] = {};
    QValueAxis *axisX_;
    QValueAxis *axisY_;
    TPickEdit *wareEdit_;
    QToolButton *menuButton_;
    QMenu *menu_;
    QLabel *hover_;
    bool placed_ = false;
};
