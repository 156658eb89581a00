/*
 * Builds a property editor that shows band settings when only a band is selected, or an object's
 * geometry plus the text, memo or barcode parts that fit its type. Refresh loads values from the
 * model while loading_ is set, so the widgets' change signals do not write back. User edits go
 * through change, which hands a model-editing closure and an undo text to the Modify hook, with a
 * merge key for edits that arrive keystroke by keystroke. The field tree lists each data set's
 * fields and the variables, and a double-click inserts a reference into the text.
 */
#include "reports/ui/DesignPropPanel.h"

#include "data/Field.h"
#include "data/MemDataSet.h"
#include "reports/engine/BarcodeView.h"
#include "reports/engine/MemoView.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportData.h"
#include "reports/ui/DesignNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Frame bits in the same order as the frame_ check boxes, so index i of one belongs to index i of
// the other.
const int FrameSides[4] = {TReportFrame::Left, TReportFrame::Right, TReportFrame::Top, TReportFrame::Bottom};

// Position and size editors: 0 to 5000 units with one decimal place.
QDoubleSpinBox *unitSpin(QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setRange(0, 5000);
    s->setDecimals(1);
    return s;
}
} // namespace

TDesignPropPanel::TDesignPropPanel(const TReportData &data, QWidget *parent) : QWidget(parent), data_(data)
{
    setObjectName(QStringLiteral("DesignPropPanel"));
    auto *layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    layout->addWidget(title_);

    bandPart_ = new QWidget(this);
    auto *bandForm = new QFormLayout(bandPart_);
    bandForm->setContentsMargins(0, 0, 0, 0);
    bandHeight_ = unitSpin(bandPart_);
    bandForm->addRow(QStringLiteral("高度"), bandHeight_);
    dataSet_ = new QComboBox(bandPart_);
    dataSet_->setObjectName(QStringLiteral("DataSetBox"));
    // The empty first entry means no data set; index 0 is also shown for bands that cannot bind
    // one.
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
        geometry_[i] = unitSpin(geometryPart_);
        geoForm->addRow(geoNames[i], geometry_[i]);
        // Each spin box writes the one of Left, Top, Width or Height picked by its index; the
        // merge key combines the index with the object name, so different boxes or objects never
        // merge into one step.
        connect(geometry_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) {
            if (loading_ || !object_)
                return;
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
    textLayout->addWidget(text_);
    textLayout->addWidget(new QLabel(QStringLiteral("双击插入字段或变量"), textPart_));
    fields_ = new QTreeWidget(textPart_);
    fields_->setObjectName(QStringLiteral("FieldTree"));
    fields_->setHeaderHidden(true);
    textLayout->addWidget(fields_);
    layout->addWidget(textPart_);

    memoPart_ = new QWidget(this);
    auto *memoForm = new QFormLayout(memoPart_);
    memoForm->setContentsMargins(0, 0, 0, 0);
    font_ = new QPushButton(QStringLiteral("字体..."), memoPart_);
    font_->setAutoDefault(false); // Enter in a field of the panel must not open the font dialog
    memoForm->addRow(QStringLiteral("字体"), font_);
    hAlign_ = new QComboBox(memoPart_);
    hAlign_->addItems({QStringLiteral("左对齐"), QStringLiteral("右对齐"), QStringLiteral("居中"), QStringLiteral("两端对齐")});
    memoForm->addRow(QStringLiteral("对齐"), hAlign_);
    auto *frameRow = new QWidget(memoPart_);
    auto *frameLayout = new QHBoxLayout(frameRow);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    const QString sideNames[4] = {QStringLiteral("左"), QStringLiteral("右"), QStringLiteral("上"), QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) {
        frame_[i] = new QCheckBox(sideNames[i], frameRow);
        frameLayout->addWidget(frame_[i]);
        // Toggling a side sets or clears only that side's bit and leaves the other sides as they
        // are.
        connect(frame_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            change(QStringLiteral("边框"), [this, i, on] {
                auto *memo = static_cast<TMemoView *>(object_);
                // The cast relies on Refresh showing memoPart_ only when the object is a memo.
                memo->Frame.Typ = on ? memo->Frame.Typ | FrameSides[i] : memo->Frame.Typ & ~FrameSides[i];
            });
        });
    }
    memoForm->addRow(QStringLiteral("边框"), frameRow);
    formatKind_ = new QComboBox(memoPart_);
    formatKind_->addItems({QStringLiteral("文本"), QStringLiteral("数字"), QStringLiteral("日期")});
    memoForm->addRow(QStringLiteral("格式类型"), formatKind_);
    format_ = new QLineEdit(memoPart_);
    format_->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-MM-dd"));
    memoForm->addRow(QStringLiteral("显示格式"), format_);
    wordWrap_ = new QCheckBox(QStringLiteral("自动换行"), memoPart_);
    memoForm->addRow(QString(), wordWrap_);
    layout->addWidget(memoPart_);

    barcodePart_ = new QWidget(this);
    auto *barForm = new QFormLayout(barcodePart_);
    barForm->setContentsMargins(0, 0, 0, 0);
    barType_ = new QComboBox(barcodePart_);
    barType_->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("Code 39"), QStringLiteral("QR")});
    barForm->addRow(QStringLiteral("条码类型"), barType_);
    layout->addWidget(barcodePart_);
    layout->addStretch();

    // PickFont is a public hook; this default asks with a modal font dialog, writes the choice
    // into f and reports whether the user accepted.
    PickFont = [this](QFont &f) {
        bool ok = false;
        f = QFontDialog::getFont(&ok, f, this, QStringLiteral("字体"));
        return ok;
    };

    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (loading_ || !band_)
            return;
        // The merge key is per band name, so a run of height values for one band becomes a single
        // undo step.
        change(QStringLiteral("栏高度"), [this, v] { band_->Height = v; }, QStringLiteral("height:") + band_->Name);
    });
    // Also fires when Refresh switches entries; the loading_ check in change keeps that from being
    // recorded.
    connect(dataSet_, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        change(QStringLiteral("数据集"), [this, name] { band_->DataSetName = name; });
    });
    // The condition is committed only when editing finishes, as one step, not on every keystroke.
    connect(condition_, &QLineEdit::editingFinished, this, [this] {
        const QString c = condition_->text();
        change(QStringLiteral("分组条件"), [this, c] { band_->Condition = c; });
    });
    // Memos and barcodes share this text box; the merge key groups keystrokes per object name.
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
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Only child items, that is fields and variables, insert a reference; double-clicking a
        // data set row does nothing.
        if (item->parent())
            InsertField(item->parent()->text(0), item->text(0));
    });
    connect(font_, &QPushButton::clicked, this, [this] {
        auto *memo = dynamic_cast<TMemoView *>(object_);
        QFont f = memo->Font.ToFont();
        if (!PickFont || !PickFont(f))
            return;
        // The closure captures the memo pointer and a copy of the chosen font. Size becomes a
        // negative pixel height: a 12 pt choice gives -lround(12 * 96 / 72) = -16, and a font that
        // has only a pixel size is first turned back into points, so 13 px gives -13. Style bits
        // use the same 1, 2, 4, 8 meaning that ToFont reads.
        change(QStringLiteral("字体"), [memo, f] {
            memo->Font.Name = f.family();
            const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96;
            memo->Font.Height = -int(std::lround(pt * 96 / 72));
            memo->Font.Style = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
        });
    });
    connect(hAlign_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo index is cast straight to the enum, so the item order must match HAlign's
        // enumerators, and Refresh relies on the same order when it shows the value.
        change(QStringLiteral("对齐"), [this, i] { static_cast<TMemoView *>(object_)->HAlignment = TMemoView::HAlign(i); });
    });
    connect(formatKind_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Same index-to-enum rule as the alignment box, here against FormatKind.
        change(QStringLiteral("显示格式"), [this, i] { static_cast<TMemoView *>(object_)->DisplayKind = TMemoView::FormatKind(i); });
    });
    connect(format_, &QLineEdit::textChanged, this, [this](const QString &f) {
        if (loading_ || !object_)
            return;
        // The merge key per object name turns typing a format into one undo step.
        change(QStringLiteral("显示格式"), [this, f] { static_cast<TMemoView *>(object_)->DisplayFormat = f; },
               QStringLiteral("format:") + object_->Name);
    });
    connect(wordWrap_, &QCheckBox::toggled, this, [this](bool on) {
        change(QStringLiteral("自动换行"), [this, on] { static_cast<TMemoView *>(object_)->WordWrap = on; });
    });
    connect(barType_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The combo index is cast straight to TBarcodeView::Type, so the item order must match
        // that enum.
        change(QStringLiteral("条码类型"), [this, i] {
            auto *bar = static_cast<TBarcodeView *>(object_);
            bar->BarType = TBarcodeView::Type(i);
            bar->UnknownType.clear();
        });
    });
    fillFields();
    // Starts with every part hidden and the title empty until a selection is passed in.
    Refresh(nullptr, nullptr);
}

// Returns the check box for a single TReportFrame side bit, or null for any value that is not one
// of the four listed sides.
QCheckBox *TDesignPropPanel::FrameCheck(int side) const
{
    for (int i = 0; i < 4; ++i)
        if (FrameSides[i] == side)
            return frame_[i];
    return nullptr;
}

// Every edit passes through here, so the loading_ check also covers the handlers that do not test
// it themselves; without it, the setters in Refresh would record edits.
void TDesignPropPanel::change(const QString &text, const std::function<void()> &fn, const QString &mergeKey)
{
    if (loading_ || !Modify)
        return;
    Modify(text, fn, mergeKey);
}

void TDesignPropPanel::fillFields()
{
    // Rebuilds the tree: one top item per data set with its field names, none when the data set
    // pointer is null, then a user-data item holding every variable name.
    fields_->clear();
    for (const auto &ds : data_.DataSets()) {
        auto *top = new QTreeWidgetItem(fields_, {ds.first});
        if (ds.second)
            for (int i = 0; i < ds.second->FieldCount(); ++i)
                new QTreeWidgetItem(top, {ds.second->Fields(i)->FieldName});
    }
    auto *vars = new QTreeWidgetItem(fields_, {QString(TReportData::UserDataSet)});
    for (const auto &v : data_.Vars())
        new QTreeWidgetItem(vars, {v.first});
    fields_->expandAll();
}

void TDesignPropPanel::InsertField(const QString &dataSet, const QString &field)
{
    // Example: data set Orders and field Qty insert [Orders."Qty"] at the cursor; the textChanged
    // that follows records it as a text edit of the current object.
    text_->insertPlainText(QStringLiteral("[%1.\"%2\"]").arg(dataSet, field));
    text_->setFocus();
}

void TDesignPropPanel::Refresh(TReportBand *band, TReportObject *object)
{
    // loading_ stays set until the end, so every setter below updates widgets without recording an
    // edit.
    loading_ = true;
    band_ = band;
    object_ = object;
    auto *memo = dynamic_cast<TMemoView *>(object);
    auto *bar = dynamic_cast<TBarcodeView *>(object);
    // Band settings show only when a band is selected without an object; the text box serves both
    // memos and barcodes.
    bandPart_->setVisible(band && !object);
    geometryPart_->setVisible(object);
    textPart_->setVisible(memo || bar);
    memoPart_->setVisible(memo);
    barcodePart_->setVisible(bar);
    if (object)
        title_->setText(object->Name);
    else if (band)
        title_->setText(BandKindCaption(band->BandKind) + QStringLiteral(": ") + band->Name);
    else
        title_->clear();
    if (band && !object) {
        bandHeight_->setValue(band->Height);
        const bool data = band->BandKind == TReportBand::Kind::MasterData;
        dataSet_->setEnabled(data);
        // MatchFixedString makes the lookup case-insensitive.
        int i = dataSet_->findText(band->DataSetName, Qt::MatchFixedString);
        if (i < 0 && data) { // a data set the job does not have: still shown as bound
            dataSet_->addItem(band->DataSetName);
            i = dataSet_->count() - 1;
        }
        // Bands that are not master data always show the empty entry; an entry added above stays
        // in the list for later refreshes.
        dataSet_->setCurrentIndex(data ? i : 0);
        // The condition is editable only for group headers, but its text is shown for every band.
        condition_->setEnabled(band->BandKind == TReportBand::Kind::GroupHeader);
        condition_->setText(band->Condition);
    }
    if (object) {
        const double values[4] = {object->Left, object->Top, object->Width, object->Height};
        for (int i = 0; i < 4; ++i)
            geometry_[i]->setValue(values[i]);
    }
    const QString text = memo ? memo->Text : bar ? bar->Text : QString();
    // Text and format are set only when they differ, so the cursor is not reset when the panel
    // refreshes while the user is typing.
    if (text_->toPlainText() != text)
        text_->setPlainText(text);
    if (memo) {
        hAlign_->setCurrentIndex(int(memo->HAlignment));
        for (int i = 0; i < 4; ++i)
            frame_[i]->setChecked(memo->Frame.Typ & FrameSides[i]);
        formatKind_->setCurrentIndex(int(memo->DisplayKind));
        if (format_->text() != memo->DisplayFormat)
            format_->setText(memo->DisplayFormat);
        wordWrap_->setChecked(memo->WordWrap);
        // The button shows the height turned back into points: Height -13 gives lround(13 * 72 /
        // 96) = lround(9.75) = 10 pt.
        font_->setText(QStringLiteral("%1, %2pt").arg(memo->Font.Name).arg(std::lround(-memo->Font.Height * 72.0 / 96)));
    }
    if (bar)
        barType_->setCurrentIndex(int(bar->BarType));
    loading_ = false;
}
