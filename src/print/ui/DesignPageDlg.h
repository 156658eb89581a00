#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

// A page's paper (millimetres, as printed: a landscape page has the longer
// side as its width), orientation and margins, as the template file keeps them.
struct TPageLayout {
    double PaperWidth = 210;
    double PaperHeight = 297;
    bool Landscape = false;
    double LeftMargin = 10;
    double RightMargin = 10;
    double TopMargin = 10;
    double BottomMargin = 10;
    bool operator==(const TPageLayout &) const = default;
};

// "页面设置": the paper from a list of sizes (or typed), portrait or
// landscape, and the four margins.
class TDesignPageDlg : public QDialog
{
    Q_OBJECT
  public:
    struct TPaper {
        const char *Name;
        double Width;
        double Height;
    };
    static const TPaper Papers[];
    static const int PaperCount;

    explicit TDesignPageDlg(const TPageLayout &layout, QWidget *parent = nullptr);

    TPageLayout Layout() const;
    void SetLayout(const TPageLayout &layout);

    QComboBox *PaperBox() const { return paper_; }
    QRadioButton *LandscapeButton() const { return landscape_; }

  private:
    // A size of the paper list, as the list names it.
    static bool listed(double width, double height);
    void paperChosen(int index);
    void sizeTyped();

    QComboBox *paper_;
    QDoubleSpinBox *width_;
    QDoubleSpinBox *height_;
    QRadioButton *portrait_;
    QRadioButton *landscape_;
    QDoubleSpinBox *margins_[4];
    bool loading_ = false;
};
