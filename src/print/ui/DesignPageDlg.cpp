/*
 * Page-setup dialog: a paper list with one extra last entry for a custom size, width and height
 * boxes, a portrait/landscape pair and four margin boxes, all in millimetres. SetLayout loads a
 * TPageLayout into the widgets, and Layout reads them back, passing the size and flag through
 * TReportPage::SetPaper. Choosing a listed paper fills the size boxes, and typing a size picks the
 * matching list entry or the custom one. The loading_ flag keeps these two reactions from setting
 * each other off and from running while values are loaded.
 */
#include "print/ui/DesignPageDlg.h"

#include "print/engine/ReportPage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

// Each paper in portrait, width before height, in millimetres; the combo's entries follow this
// order, so a combo index below PaperCount is an index here.
const TDesignPageDlg::TPaper TDesignPageDlg::Papers[] = {
    {"A4 (210 x 297 mm)", 210, 297},         {"A5 (148 x 210 mm)", 148, 210},
    {"A3 (297 x 420 mm)", 297, 420},         {"B5 (176 x 250 mm)", 176, 250},
    {"Letter (216 x 279 mm)", 215.9, 279.4}, {"241 x 280 mm (连续纸)", 241, 280},
    {"241 x 140 mm (连续纸 1/2)", 241, 140}};
const int TDesignPageDlg::PaperCount = int(std::size(Papers));

namespace DesignPageParts
{
// A spin box for a length: 0 to max millimetres, one decimal.
QDoubleSpinBox *millimetres(QWidget *parent, double max)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}
} // namespace DesignPageParts

TDesignPageDlg::TDesignPageDlg(const TPageLayout &layout, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DesignPageDlg"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *root = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto *paperForm = new QFormLayout(paperBox);
    paper_ = new QComboBox(paperBox);
    for (const TPaper &p : Papers)
        paper_->addItem(QString::fromUtf8(p.Name));
    // This extra entry sits at index PaperCount, which sizeTyped selects when no listed paper
    // matches.
    paper_->addItem(QStringLiteral("自定义"));
    paperForm->addRow(QStringLiteral("纸张大小"), paper_);
    width_ = DesignPageParts::millimetres(paperBox, 2000);
    height_ = DesignPageParts::millimetres(paperBox, 5000);
    paperForm->addRow(QStringLiteral("宽度"), width_);
    paperForm->addRow(QStringLiteral("高度"), height_);
    root->addWidget(paperBox);

    auto *turnBox = new QGroupBox(QStringLiteral("方向"), this);
    auto *turnLayout = new QHBoxLayout(turnBox);
    portrait_ = new QRadioButton(QStringLiteral("纵向"), turnBox);
    landscape_ = new QRadioButton(QStringLiteral("横向"), turnBox);
    auto *turnGroup = new QButtonGroup(this);
    turnGroup->addButton(portrait_);
    turnGroup->addButton(landscape_);
    turnLayout->addWidget(portrait_);
    turnLayout->addWidget(landscape_);
    turnLayout->addStretch();
    root->addWidget(turnBox);

    auto *marginBox = new QGroupBox(QStringLiteral("页边距"), this);
    auto *marginForm = new QFormLayout(marginBox);
    // In the order of margins_ (left, right, top, bottom), which SetLayout and Layout both rely
    // on.
    const char *const names[4] = {"左", "右", "上", "下"};
    for (int i = 0; i < 4; ++i) {
        margins_[i] = DesignPageParts::millimetres(marginBox, 200);
        marginForm->addRow(QString::fromUtf8(names[i]), margins_[i]);
    }
    root->addWidget(marginBox);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);

    // Connected before SetLayout runs, so the values it sets do reach these slots; SetLayout holds
    // them off with loading_ and then matches the list once.
    connect(paper_, &QComboBox::currentIndexChanged, this, &TDesignPageDlg::paperChosen);
    connect(width_, &QDoubleSpinBox::valueChanged, this, &TDesignPageDlg::sizeTyped);
    connect(height_, &QDoubleSpinBox::valueChanged, this, &TDesignPageDlg::sizeTyped);
    SetLayout(layout);
}

void TDesignPageDlg::SetLayout(const TPageLayout &layout)
{
    // While this is set, the setValue calls below do not trigger the list's reaction to each box.
    loading_ = true;
    // The paper shows as the list names it: a landscape page, whichever way
    // round its file stores it, with its shorter side first; a wide page
    // without the flag is landscape too, unless the list has a paper that wide.
    const bool wide = layout.PaperWidth > layout.PaperHeight;
    // Example: 297 x 210 without the flag is wide and unlisted, so it shows as 210 x 297
    // landscape; 241 x 140 without the flag is listed as it is and stays portrait.
    const bool turned = layout.Landscape || (wide && !listed(layout.PaperWidth, layout.PaperHeight));
    width_->setValue(turned ? std::min(layout.PaperWidth, layout.PaperHeight) : layout.PaperWidth);
    height_->setValue(turned ? std::max(layout.PaperWidth, layout.PaperHeight) : layout.PaperHeight);
    (turned ? landscape_ : portrait_)->setChecked(true);
    const double m[4] = {layout.LeftMargin, layout.RightMargin, layout.TopMargin, layout.BottomMargin};
    for (int i = 0; i < 4; ++i)
        margins_[i]->setValue(m[i]);
    loading_ = false;
    // Picks the list entry for the loaded size, now that the guard is lowered.
    sizeTyped();
}

TPageLayout TDesignPageDlg::Layout() const
{
    TReportPage page;
    // The page's SetPaper turns the shown size and flag into the stored width, height and flag, so
    // the result holds what a page set this way would hold.
    page.SetPaper(width_->value(), height_->value(), landscape_->isChecked());
    TPageLayout l;
    l.PaperWidth = page.PaperWidth;
    l.PaperHeight = page.PaperHeight;
    l.Landscape = page.Landscape;
    l.LeftMargin = margins_[0]->value();
    l.RightMargin = margins_[1]->value();
    l.TopMargin = margins_[2]->value();
    l.BottomMargin = margins_[3]->value();
    return l;
}

void TDesignPageDlg::paperChosen(int index)
{
    // The custom entry (index PaperCount) keeps whatever size is typed; while loading, the list
    // change comes from code and must not overwrite the boxes.
    if (loading_ || index < 0 || index >= PaperCount)
        return;
    // Guarded so sizeTyped does not run for the half-updated width/height pair between these two
    // calls.
    loading_ = true;
    width_->setValue(Papers[index].Width);
    height_->setValue(Papers[index].Height);
    loading_ = false;
}

bool TDesignPageDlg::listed(double width, double height)
{
    for (const TPaper &p : Papers)
        if (std::abs(p.Width - width) < 0.6 && std::abs(p.Height - height) < 0.6)
            return true;
    return false;
}

// The list shows the paper the typed size is, else "自定义".
void TDesignPageDlg::sizeTyped()
{
    if (loading_)
        return;
    // Starts at the custom entry; if several papers matched, the last one would win.
    int found = PaperCount;
    for (int i = 0; i < PaperCount; ++i)
        if (std::abs(Papers[i].Width - width_->value()) < 0.6 && std::abs(Papers[i].Height - height_->value()) < 0.6)
            found = i;
    // Guarded so selecting the entry does not call paperChosen, which would replace the typed
    // values with the list's exact ones (216 would become 215.9).
    loading_ = true;
    paper_->setCurrentIndex(found);
    loading_ = false;
}
