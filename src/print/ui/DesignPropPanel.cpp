/*
 * Property panel for the canvas's current band or object: a form whose parts show or hide by what
 * Refresh is given, with band height, data set and group condition for a lone band, geometry for
 * any object, text for memos and barcodes, font, alignment, frame, fill, wrap and format for
 * memos, and the type for barcodes. Each edit goes out through the Modify hook with a caption, and
 * some with a merge key; memo style edits reach every selected memo at once through changeMemos.
 * Refresh fills the widgets with loading_ set, so their change signals do not write back. Below
 * the form a tree of the job's data-set fields and variables stays for every selection: a
 * double-clicked field is inserted as a reference into the text, and a dragged one carries the
 * canvas's field mime type.
 */
#include "print/ui/DesignPropPanel.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "print/engine/BarcodeView.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportAttr.h"
#include "print/engine/ReportBand.h"
#include "print/engine/ReportData.h"
#include "print/ui/DesignCanvas.h"
#include "print/ui/DesignNames.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace DesignPanelParts {
// Frame side flags in the order of the frame_ check boxes, so frame_[i] toggles FrameSides[i];
// FrameCheck and Refresh use the same mapping.
const int FrameSides[4] = {TReportFrame::Left, TReportFrame::Right, TReportFrame::Top, TReportFrame::Bottom};

// Sizes in the panel are millimetres; the template keeps units.
QDoubleSpinBox *mmSpin(QWidget *parent)
{
    // 0 to 2000 mm in half-millimetre steps, one decimal.
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, 2000);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    return s;
}

// A checkable button whose own caption shows the style it sets, by calling the given QFont setter
// with true on the button's font.
QToolButton *styleButton(const QString &text, QWidget *parent, void (QFont::*apply)(bool))
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    QFont f = b->font();
    (f.*apply)(true);
    b->setFont(f);
    b->setFixedWidth(28);
    return b;
}

// The field list: its fields drag onto the canvas as "data set\nfield".
class TFieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {TDesignCanvas::FieldMime}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Only a single child item (a field or variable) makes a drag; a data-set top item or a
        // multiple selection returns no data, so no drag starts.
        if (items.size() != 1 || !items.first()->parent())
            return nullptr;
        auto *mime = new QMimeData;
        // Names come from the items' UserRole data, not their captions, so a captioned field still
        // drags its real field name.
        const QString ds = TDesignPropPanel::FieldOf(items.first()->parent()),
                      field = TDesignPropPanel::FieldOf(items.first());
        mime->setData(TDesignCanvas::FieldMime, (ds + QLatin1Char('\n') + field).toUtf8());
        // The plain-text form is the same reference InsertField types, for drop targets that only
        // take text.
        mime->setText(QStringLiteral("[%1.\"%2\"]").arg(ds, field));
        return mime;
    }
};
} // namespace DesignPanelParts

using namespace DesignPanelParts;

// Builds every part once here; Refresh later only shows, hides and fills them.
TDesignPropPanel::TDesignPropPanel(const TReportData &data, QWidget *parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("DesignPropPanel"));
    auto *layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setWordWrap(true);
    layout->addWidget(title_);

    bandPart_ = new QWidget(this);
    auto *bandForm = new QFormLayout(bandPart_);
    bandForm->setContentsMargins(0, 0, 0, 0);
    bandHeight_ = mmSpin(bandPart_);
    bandHeight_->setObjectName(QStringLiteral("BandHeight"));
    bandForm->addRow(QStringLiteral("高度"), bandHeight_);
    dataSet_ = new QComboBox(bandPart_);
    dataSet_->setObjectName(QStringLiteral("DataSetBox"));
    // The empty first entry stands for no data set; Refresh picks it for bands that are not master
    // data.
    dataSet_->addItem(QString());
    for (const auto &ds : data_.DataSets())
        dataSet_->addItem(ds.first);
    bandForm->addRow(QStringLiteral("数据集"), dataSet_);
    condition_ = new QLineEdit(bandPart_);
    bandForm->addRow(QStringLiteral("分组条件"), condition_);
    layout->addWidget(bandPart_);

    geometryPart_ = new QWidget(this);
    auto *geoForm = new QFormLayout(geometryPart_);
    geoForm->setContentsMargins(0, 0, 0, 0);
    const QString geoNames[4] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("宽"), QStringLiteral("高")};
    for (int i = 0; i < 4; ++i) {
        geometry_[i] = mmSpin(geometryPart_);
        geoForm->addRow(geoNames[i], geometry_[i]);
        // The boxes run Left, Top, Width, Height, the same order as the field pointers below and
        // the values Refresh loads.
        connect(geometry_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double mm) {
            if (loading_ || !object_)
                return;
            // Millimetres to template units, rounded to hundredths of a unit, so a value converted
            // back from millimetres keeps at most two decimals.
            const double v = std::round(mm * UnitsPerMm * 100) / 100;
            // Passes a merge key of box index and object name, for Modify to merge successive
            // edits of the same box on the same object.
            change(QStringLiteral("位置"), [this, i, v] {
                double *fields[4] = {&object_->Left, &object_->Top, &object_->Width, &object_->Height};
                *fields[i] = v;
            }, QStringLiteral("geometry%1:").arg(i) + object_->Name); // typing a number is one step
        });
    }
    layout->addWidget(geometryPart_);

    textPart_ = new QWidget(this);
    auto *textLayout = new QVBoxLayout(textPart_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(new QLabel(QStringLiteral("文本"), textPart_));
    text_ = new QPlainTextEdit(textPart_);
    text_->setObjectName(QStringLiteral("TextEdit"));
    text_->setMaximumHeight(90);
    textLayout->addWidget(text_);
    layout->addWidget(textPart_);

    memoPart_ = new QWidget(this);
    auto *memoForm = new QFormLayout(memoPart_);
    memoForm->setContentsMargins(0, 0, 0, 0);
    family_ = new QFontComboBox(memoPart_);
    family_->setObjectName(QStringLiteral("FontFamily"));
    memoForm->addRow(QStringLiteral("字体"), family_);
    auto *styleRow = new QWidget(memoPart_);
    auto *styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(0, 0, 0, 0);
    fontSize_ = new QDoubleSpinBox(styleRow);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    fontSize_->setRange(4, 144);
    fontSize_->setDecimals(1);
    fontSize_->setSuffix(QStringLiteral(" pt"));
    bold_ = styleButton(QStringLiteral("B"), styleRow, &QFont::setBold);
    bold_->setToolTip(QStringLiteral("粗体"));
    italic_ = styleButton(QStringLiteral("I"), styleRow, &QFont::setItalic);
    italic_->setToolTip(QStringLiteral("斜体"));
    underline_ = styleButton(QStringLiteral("U"), styleRow, &QFont::setUnderline);
    underline_->setToolTip(QStringLiteral("下划线"));
    fontColor_ = new QPushButton(styleRow);
    fontColor_->setToolTip(QStringLiteral("文字颜色"));
    fontColor_->setAutoDefault(false);
    fontColor_->setFixedWidth(28);
    styleLayout->addWidget(fontSize_, 1);
    for (QWidget *w : {static_cast<QWidget *>(bold_), static_cast<QWidget *>(italic_), static_cast<QWidget *>(underline_),
                       static_cast<QWidget *>(fontColor_)})
        styleLayout->addWidget(w);
    memoForm->addRow(QStringLiteral("字号"), styleRow);
    hAlign_ = new QComboBox(memoPart_);
    hAlign_->addItems({QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中"), QStringLiteral("两端对齐")});
    memoForm->addRow(QStringLiteral("水平对齐"), hAlign_);
    vAlign_ = new QComboBox(memoPart_);
    vAlign_->addItems({QStringLiteral("顶端"), QStringLiteral("底端"), QStringLiteral("居中")});
    memoForm->addRow(QStringLiteral("垂直对齐"), vAlign_);
    auto *frameRow = new QWidget(memoPart_);
    auto *frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    const QString sideNames[4] = {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("上"), QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) {
        frame_[i] = new QCheckBox(sideNames[i], frameRow);
        frameLayout->addWidget(frame_[i]);
        connect(frame_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            // Sets or clears only this side's bit, leaving the other sides as they are, on each
            // memo changeMemos collects.
            changeMemos(QStringLiteral("边框"), [i, on](TMemoView &memo) {
                memo.Frame.Typ = on ? memo.Frame.Typ | FrameSides[i] : memo.Frame.Typ & ~FrameSides[i];
            });
        });
    }
    memoForm->addRow(QStringLiteral("边框"), frameRow);
    auto *lineRow = new QWidget(memoPart_);
    auto *lineLayout = new QHBoxLayout(lineRow);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    frameWidth_ = new QDoubleSpinBox(lineRow);
    frameWidth_->setObjectName(QStringLiteral("FrameWidth"));
    frameWidth_->setRange(0.1, 10);
    frameWidth_->setDecimals(1);
    frameWidth_->setSingleStep(0.5);
    frameColor_ = new QPushButton(lineRow);
    frameColor_->setToolTip(QStringLiteral("边框颜色"));
    frameColor_->setAutoDefault(false);
    frameColor_->setFixedWidth(28);
    lineLayout->addWidget(frameWidth_, 1);
    lineLayout->addWidget(frameColor_);
    memoForm->addRow(QStringLiteral("线宽"), lineRow);
    auto *fillRow = new QWidget(memoPart_);
    auto *fillLayout = new QHBoxLayout(fillRow);
    fillLayout->setContentsMargins(0, 0, 0, 0);
    fill_ = new QPushButton(fillRow);
    fill_->setToolTip(QStringLiteral("填充颜色"));
    fill_->setAutoDefault(false);
    noFill_ = new QPushButton(QStringLiteral("无填充"), fillRow);
    noFill_->setAutoDefault(false);
    fillLayout->addWidget(fill_, 1);
    fillLayout->addWidget(noFill_);
    memoForm->addRow(QStringLiteral("填充"), fillRow);
    wordWrap_ = new QCheckBox(QStringLiteral("自动换行"), memoPart_);
    autoWidth_ = new QCheckBox(QStringLiteral("自动宽度"), memoPart_);
    auto *wrapRow = new QWidget(memoPart_);
    auto *wrapLayout = new QHBoxLayout(wrapRow);
    wrapLayout->setContentsMargins(0, 0, 0, 0);
    wrapLayout->addWidget(wordWrap_);
    wrapLayout->addWidget(autoWidth_);
    memoForm->addRow(QString(), wrapRow);
    formatKind_ = new QComboBox(memoPart_);
    formatKind_->addItems({QStringLiteral("文本"), QStringLiteral("数字"), QStringLiteral("日期")});
    memoForm->addRow(QStringLiteral("格式类型"), formatKind_);
    format_ = new QLineEdit(memoPart_);
    format_->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-MM-dd"));
    memoForm->addRow(QStringLiteral("显示格式"), format_);
    layout->addWidget(memoPart_);

    barcodePart_ = new QWidget(this);
    auto *barForm = new QFormLayout(barcodePart_);
    barForm->setContentsMargins(0, 0, 0, 0);
    barType_ = new QComboBox(barcodePart_);
    barType_->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("Code 39"), QStringLiteral("QR")});
    barForm->addRow(QStringLiteral("条码类型"), barType_);
    layout->addWidget(barcodePart_);

    // The fields stay at hand for every selection: they drag onto any band.
    layout->addWidget(new QLabel(QStringLiteral("字段和变量 (双击插入文本, 拖到栏上新建)"), this));
    fields_ = new TFieldTree(this);
    fields_->setObjectName(QStringLiteral("FieldTree"));
    fields_->setHeaderHidden(true);
    fields_->setColumnCount(2); // the caption, and the field's name beside it in grey
    fields_->setDragEnabled(true);
    // Drag only: the tree takes no drops and its items are not moved.
    fields_->setDragDropMode(QAbstractItemView::DragOnly);
    fields_->setMinimumHeight(140);
    layout->addWidget(fields_, 1);

    // A replaceable hook; this default opens a colour dialog and returns false when it is
    // cancelled, leaving c unchanged.
    PickColor = [this](QColor &c) {
        // An unset colour, such as no fill, starts the dialog on white.
        const QColor chosen = QColorDialog::getColor(c.isValid() ? c : QColor(Qt::white), this, QStringLiteral("颜色"));
        if (!chosen.isValid())
            return false;
        c = chosen;
        return true;
    };

    // The same millimetre-to-unit rounding as the geometry, merged per band under its name.
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (loading_ || !band_)
            return;
        const double v = std::round(mm * UnitsPerMm * 100) / 100;
        change(QStringLiteral("栏高度"), [this, v] { band_->Height = v; }, QStringLiteral("height:") + band_->Name);
    });
    // No loading_ check here: change ignores the signal while Refresh fills the box. The empty
    // entry stores an empty name.
    connect(dataSet_, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        change(QStringLiteral("数据集"), [this, name] { band_->DataSetName = name; });
    });
    // Stored once when editing ends rather than on every keystroke, so each finished edit is one
    // change.
    connect(condition_, &QLineEdit::editingFinished, this, [this] {
        const QString c = condition_->text();
        change(QStringLiteral("分组条件"), [this, c] { band_->Condition = c; });
    });
    // Every keystroke goes through change with a per-object merge key; the text goes to a memo or
    // a barcode, and other kinds ignore it.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_ || !object_)
            return;
        const QString t = text_->toPlainText();
        change(QStringLiteral("文本"), [this, t] {
            if (auto *memo = dynamic_cast<TMemoView *>(object_))
                memo->Text = t;
            else if (auto *bar = dynamic_cast<TBarcodeView *>(object_))
                bar->Text = t;
        }, QStringLiteral("text:") + object_->Name);
    });
    // Only a child item (field or variable) inserts, and only while an object is selected.
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item->parent() && object_)
            InsertField(FieldOf(item->parent()), FieldOf(item));
    });
    // Each font property on its own: the others stay as they are.
    connect(family_, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        const QString family = f.family();
        changeMemos(QStringLiteral("字体"), [family](TMemoView &m) { m.Font.Name = family; });
    });
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        // Points to negative pixels at 96 dpi: 12 pt gives -16; Refresh turns a negative height
        // back into points.
        const int px = -int(std::lround(pt * 96 / 72));
        changeMemos(QStringLiteral("字号"), [px](TMemoView &m) { m.Font.Height = px; });
    });
    // Style bits 1, 2 and 4 for bold, italic and underline, the same bits Refresh reads.
    const QPair<QToolButton *, int> styles[] = {{bold_, 1}, {italic_, 2}, {underline_, 4}};
    for (const auto &st : styles) {
        const int bit = st.second;
        connect(st.first, &QToolButton::toggled, this, [this, bit](bool on) {
            changeMemos(QStringLiteral("字形"), [bit, on](TMemoView &m) { m.Font.Style = on ? m.Font.Style | bit : m.Font.Style & ~bit; });
        });
    }
    connect(fontColor_, &QPushButton::clicked, this, [this] {
        auto *memo = dynamic_cast<TMemoView *>(object_);
        // The picker starts from the current memo's colour; nothing happens unless the current
        // object is a memo and a colour is picked, and the picked colour then goes to every
        // collected memo.
        QColor c = memo ? memo->Font.Color : QColor(Qt::black);
        if (memo && PickColor && PickColor(c))
            changeMemos(QStringLiteral("文字颜色"), [c](TMemoView &m) { m.Font.Color = c; });
    });
    connect(hAlign_, &QComboBox::currentIndexChanged, this, [this](int i) {
        changeMemos(QStringLiteral("对齐"), [i](TMemoView &m) { m.HAlignment = TMemoView::HAlign(i); });
    });
    connect(vAlign_, &QComboBox::currentIndexChanged, this, [this](int i) {
        changeMemos(QStringLiteral("对齐"), [i](TMemoView &m) { m.VAlignment = TMemoView::VAlign(i); });
    });
    connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, [this](double w) {
        changeMemos(QStringLiteral("线宽"), [w](TMemoView &m) { m.Frame.Width = w; });
    });
    connect(frameColor_, &QPushButton::clicked, this, [this] {
        auto *memo = dynamic_cast<TMemoView *>(object_);
        QColor c = memo ? memo->Frame.Color : QColor(Qt::black);
        if (memo && PickColor && PickColor(c))
            changeMemos(QStringLiteral("边框颜色"), [c](TMemoView &m) { m.Frame.Color = c; });
    });
    connect(fill_, &QPushButton::clicked, this, [this] {
        auto *memo = dynamic_cast<TMemoView *>(object_);
        // An invalid QColor stands for no fill, here, in noFill_ and in showColor.
        QColor c = memo ? memo->Fill : QColor();
        if (memo && PickColor && PickColor(c))
            changeMemos(QStringLiteral("填充"), [c](TMemoView &m) { m.Fill = c; });
    });
    connect(noFill_, &QPushButton::clicked, this,
            [this] { changeMemos(QStringLiteral("填充"), [](TMemoView &m) { m.Fill = QColor(); }); });
    connect(formatKind_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo index is taken as the FormatKind value, so the entries must stay in the enum's
        // order.
        change(QStringLiteral("显示格式"), [this, i] { static_cast<TMemoView *>(object_)->DisplayKind = TMemoView::FormatKind(i); });
    });
    connect(format_, &QLineEdit::textChanged, this, [this](const QString &f) {
        if (loading_ || !object_)
            return;
        // Per keystroke like the text, merged per object under the format: key.
        change(QStringLiteral("显示格式"), [this, f] { static_cast<TMemoView *>(object_)->DisplayFormat = f; },
               QStringLiteral("format:") + object_->Name);
    });
    connect(wordWrap_, &QCheckBox::toggled, this, [this](bool on) {
        changeMemos(QStringLiteral("自动换行"), [on](TMemoView &m) { m.WordWrap = on; });
    });
    connect(autoWidth_, &QCheckBox::toggled, this, [this](bool on) {
        changeMemos(QStringLiteral("自动宽度"), [on](TMemoView &m) { m.AutoWidth = on; });
    });
    connect(barType_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo index is taken as the Type value, so the entries must follow the enum's order.
        change(QStringLiteral("条码类型"), [this, i] {
            auto *bar = static_cast<TBarcodeView *>(object_);
            bar->BarType = TBarcodeView::Type(i);
            bar->UnknownType.clear();
        });
    });
    // With no band and no object, Refresh hides every form part and clears the title, leaving only
    // the field tree.
    fillFields();
    Refresh(nullptr, nullptr);
}

// Maps a TReportFrame side flag to its check box; a value that is not exactly one of the four
// sides gives nullptr.
QCheckBox *TDesignPropPanel::FrameCheck(int side) const
{
    for (int i = 0; i < 4; ++i)
        if (FrameSides[i] == side)
            return frame_[i];
    return nullptr;
}

void TDesignPropPanel::change(const QString &text, const std::function<void()> &fn, const QString &mergeKey)
{
    // Nothing happens while Refresh loads the widgets or when no Modify hook is set.
    if (loading_ || !Modify)
        return;
    Modify(text, fn, mergeKey);
}

void TDesignPropPanel::changeMemos(const QString &text, const std::function<void(TMemoView &)> &fn)
{
    if (loading_ || !Modify)
        return;
    // Collects the selected objects that are memos; when none are, falls back to the current
    // object if it is a memo.
    QList<TMemoView *> memos;
    for (TReportObject *o : selected_)
        if (auto *m = dynamic_cast<TMemoView *>(o))
            memos.append(m);
    if (memos.isEmpty())
        if (auto *m = dynamic_cast<TMemoView *>(object_))
            memos.append(m);
    // One Modify call for all collected memos with no merge key, so a style change on many memos
    // is a single step.
    Modify(text, [&memos, &fn] {
        for (TMemoView *m : memos)
            fn(*m);
    }, QString());
}

void TDesignPropPanel::showColor(QPushButton *button, const QColor &color)
{
    // An invalid colour clears the button's style sheet so it looks plain; the fill button also
    // shows a text label then.
    button->setStyleSheet(color.isValid() ? QStringLiteral("QPushButton{background:%1;}").arg(color.name())
                                          : QString());
    if (button == fill_)
        button->setText(color.isValid() ? QString() : QStringLiteral("无"));
}

void TDesignPropPanel::fillFields()
{
    // Rebuilt from the data: one top item per data set with its fields, then one for the user
    // variables. Column 0's UserRole holds the real name that FieldOf returns.
    fields_->clear();
    const auto add = [](QTreeWidgetItem *parent, const QString &name, const QString &caption) {
        // A field without a caption is listed by its name alone; with one, the caption leads and
        // the name follows in grey in column 1.
        auto *item = new QTreeWidgetItem(parent, {caption.isEmpty() ? name : caption});
        item->setData(0, Qt::UserRole, name);
        if (!caption.isEmpty() && caption != name) {
            item->setText(1, name);
            item->setForeground(1, QColor(Qt::gray));
        }
        // The tooltip shows the reference as InsertField writes it, built from the parent's text,
        // which for top items is the data-set name.
        item->setToolTip(0, QStringLiteral("[%1.\"%2\"]").arg(parent->text(0), name));
        return item;
    };
    for (const auto &ds : data_.DataSets()) {
        auto *top = new QTreeWidgetItem(fields_, {ds.first});
        top->setData(0, Qt::UserRole, ds.first);
        // A data set without an object still appears, with no fields under it.
        if (ds.second)
            for (int i = 0; i < ds.second->FieldCount(); ++i) {
                const TField *f = ds.second->Fields(i);
                add(top, f->FieldName, f->Caption());
            }
    }
    // Variables go under the user data set's name, so they drag and insert like fields of that
    // set.
    auto *vars = new QTreeWidgetItem(fields_, {QString(TReportData::UserDataSet)});
    vars->setData(0, Qt::UserRole, QString(TReportData::UserDataSet));
    for (const auto &v : data_.Vars())
        add(vars, v.first, QString());
    fields_->expandAll();
    fields_->resizeColumnToContents(0);
}

QString TDesignPropPanel::FieldOf(const QTreeWidgetItem *item)
{
    // The name kept in UserRole, not the displayed caption; empty for a null item.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

int TDesignPropPanel::NeededWidth() const
{
    int width = 0;
    // The widest minimum among all parts, hidden ones included, plus the layout's side margins, so
    // one width fits every kind of selection.
    for (const QWidget *part : {bandPart_, geometryPart_, textPart_, memoPart_, barcodePart_})
        width = std::max(width, part->minimumSizeHint().width());
    const QMargins m = layout()->contentsMargins();
    return width + m.left() + m.right();
}

void TDesignPropPanel::InsertField(const QString &dataSet, const QString &field)
{
    // Inserts at the text box's cursor; the textChanged handler then stores it on the object as a
    // change.
    text_->insertPlainText(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    text_->setFocus();
}

// Takes the canvas's current band, object and selection; selected is what memo style edits apply
// to, falling back to object when it holds no memo.
void TDesignPropPanel::Refresh(TReportBand *band, TReportObject *object, const QList<TReportObject *> &selected)
{
    // Raised so none of the setValue or setChecked calls below feed back into the template through
    // the handlers.
    loading_ = true;
    band_ = band;
    object_ = object;
    selected_ = selected;
    auto *memo = dynamic_cast<TMemoView *>(object);
    auto *bar = dynamic_cast<TBarcodeView *>(object);
    // Band fields only for a band with no object, geometry for any object, text for memos and
    // barcodes.
    bandPart_->setVisible(band && !object);
    geometryPart_->setVisible(object);
    textPart_->setVisible(memo || bar);
    memoPart_->setVisible(memo);
    barcodePart_->setVisible(bar);
    // With more than one object selected, the title adds the count.
    if (object)
        title_->setText(selected.size() > 1 ? QStringLiteral("%1 (共选中 %2 个对象)").arg(object->Name).arg(selected.size())
                                            : object->Name);
    else if (band)
        title_->setText(BandKindCaption(band->BandKind) + QStringLiteral(": ") + band->Name);
    else
        title_->clear();
    if (band && !object) {
        // Template units back to millimetres for display.
        bandHeight_->setValue(band->Height / UnitsPerMm);
        // Only master-data bands bind a data set and only group headers use a condition; other
        // bands show those boxes disabled.
        const bool data = band->BandKind == TReportBand::Kind::MasterData;
        dataSet_->setEnabled(data);
        // Case-insensitive match of the stored name.
        int i = dataSet_->findText(band->DataSetName, Qt::MatchFixedString);
        if (i < 0 && data) { // a data set the job does not have: still shown as bound
            dataSet_->addItem(band->DataSetName);
            i = dataSet_->count() - 1;
        }
        // A band that is not master data always shows the empty entry, whatever name it holds.
        dataSet_->setCurrentIndex(data ? i : 0);
        condition_->setEnabled(band->BandKind == TReportBand::Kind::GroupHeader);
        condition_->setText(band->Condition);
    }
    if (object) {
        const double values[4] = {object->Left, object->Top, object->Width, object->Height};
        for (int i = 0; i < 4; ++i)
            geometry_[i]->setValue(values[i] / UnitsPerMm);
    }
    const QString text = memo ? memo->Text : bar ? bar->Text : QString();
    // Replaced only when different, so a Refresh that follows the user's own typing leaves the
    // box's cursor where it is.
    if (text_->toPlainText() != text)
        text_->setPlainText(text);
    if (memo) {
        hAlign_->setCurrentIndex(int(memo->HAlignment));
        vAlign_->setCurrentIndex(int(memo->VAlignment));
        for (int i = 0; i < 4; ++i)
            frame_[i]->setChecked(memo->Frame.Typ & FrameSides[i]);
        frameWidth_->setValue(memo->Frame.Width);
        // The combo index follows the FormatKind value, as the handler assumes.
        formatKind_->setCurrentIndex(int(memo->DisplayKind));
        if (format_->text() != memo->DisplayFormat)
            format_->setText(memo->DisplayFormat);
        wordWrap_->setChecked(memo->WordWrap);
        autoWidth_->setChecked(memo->AutoWidth);
        family_->setCurrentFont(QFont(memo->Font.Name));
        family_->setEditText(memo->Font.Name); // the file's name, also for a face not installed here
        const int h = memo->Font.Height;
        // A negative height is pixels at 96 dpi, shown as points (-16 gives 12 pt); a positive
        // height is shown unchanged.
        fontSize_->setValue(h < 0 ? -h * 72.0 / 96 : h);
        bold_->setChecked(memo->Font.Style & 1);
        italic_->setChecked(memo->Font.Style & 2);
        underline_->setChecked(memo->Font.Style & 4);
        showColor(fontColor_, memo->Font.Color);
        showColor(frameColor_, memo->Frame.Color);
        showColor(fill_, memo->Fill);
    }
    // The combo index follows the Type value, as the handler assumes.
    if (bar)
        barType_->setCurrentIndex(int(bar->BarType));
    // Lowered last, so every signal emitted while filling has been ignored.
    loading_ = false;
}
