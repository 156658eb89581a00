#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMemoView;
class TReportBand;
class TReportData;
class TReportObject;

// The properties of the designer's selection: a band's height, data set and
// group condition; an object's place and size (in millimetres); a memo's
// text (with the job's data sets, their fields and the "u" variables to
// insert by double-click or to drag onto a band), font family, size, bold,
// italic, underline and colour, each changed on its own, alignment, frame
// sides, width and colour, fill, word wrap, auto width and display format; a
// barcode's type and text. Font, frame, fill and alignment changes apply to
// every selected memo.
class TDesignPropPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDesignPropPanel(const TReportData &data, QWidget *parent = nullptr);

    // Shows Band/Object (either may be null); Selected are all selected
    // objects (Object the current one among them). No change is made while filling.
    void Refresh(TReportBand *band, TReportObject *object, const QList<TReportObject *> &selected = {});

    // Applies one change as an undo step; the same MergeKey in a row merges.
    std::function<void(const QString &text, const std::function<void()> &change, const QString &mergeKey)> Modify;
    // Asks for a colour (Current preselected); false when cancelled.
    // Replaceable so that tests need no dialog.
    std::function<bool(QColor &color)> PickColor;

    // The width every part of the panel fits in (also the parts now hidden).
    int NeededWidth() const;

    // Inserts "[Data."Field"]" at the cursor of the text editor.
    void InsertField(const QString &dataSet, const QString &field);

    QPlainTextEdit *TextEdit() const { return text_; }
    QComboBox *DataSetBox() const { return dataSet_; }
    QComboBox *HAlignBox() const { return hAlign_; }
    QComboBox *VAlignBox() const { return vAlign_; }
    QComboBox *FormatKindBox() const { return formatKind_; }
    QLineEdit *FormatEdit() const { return format_; }
    QCheckBox *FrameCheck(int side) const; // side: TReportFrame::Side
    QDoubleSpinBox *FrameWidthBox() const { return frameWidth_; }
    QPushButton *FrameColorButton() const { return frameColor_; }
    QPushButton *FillButton() const { return fill_; }
    QPushButton *NoFillButton() const { return noFill_; }
    // The field list: each field under its data set, shown by its caption
    // with the field's name beside it; variables under "u" by name.
    QTreeWidget *FieldTree() const { return fields_; }
    // The data set or field name an entry of the field list stands for.
    static QString FieldOf(const QTreeWidgetItem *item);
    QFontComboBox *FontFamilyBox() const { return family_; }
    QDoubleSpinBox *FontSizeBox() const { return fontSize_; }
    QToolButton *BoldButton() const { return bold_; }
    QToolButton *ItalicButton() const { return italic_; }
    QToolButton *UnderlineButton() const { return underline_; }
    QPushButton *FontColorButton() const { return fontColor_; }
    QCheckBox *WordWrapCheck() const { return wordWrap_; }
    QCheckBox *AutoWidthCheck() const { return autoWidth_; }
    // Left, top, width, height in millimetres.
    QDoubleSpinBox *GeometryBox(int i) const { return geometry_[i]; }
    QDoubleSpinBox *BandHeightBox() const { return bandHeight_; }

private:
    void change(const QString &text, const std::function<void()> &fn, const QString &mergeKey = QString());
    // Changes every selected memo.
    void changeMemos(const QString &text, const std::function<void(TMemoView &)> &fn);
    void fillFields();
    void showColor(QPushButton *button, const QColor &color);

    const TReportData &data_;
    TReportBand *band_ = nullptr;
    TReportObject *object_ = nullptr;
    QList<TReportObject *> selected_;
    bool loading_ = false;

    QLabel *title_;
    QWidget *bandPart_;
    QDoubleSpinBox *bandHeight_;
    QComboBox *dataSet_;
    QLineEdit *condition_;
    QWidget *geometryPart_;
    QDoubleSpinBox *geometry_[4];
    QWidget *textPart_;
    QPlainTextEdit *text_;
    QTreeWidget *fields_;
    QWidget *memoPart_;
    QFontComboBox *family_;
    QDoubleSpinBox *fontSize_;
    QToolButton *bold_;
    QToolButton *italic_;
    QToolButton *underline_;
    QPushButton *fontColor_;
    QComboBox *hAlign_;
    QComboBox *vAlign_;
    QCheckBox *frame_[4];
    QDoubleSpinBox *frameWidth_;
    QPushButton *frameColor_;
    QPushButton *fill_;
    QPushButton *noFill_;
    QComboBox *formatKind_;
    QLineEdit *format_;
    QCheckBox *wordWrap_;
    QCheckBox *autoWidth_;
    QWidget *barcodePart_;
    QComboBox *barType_;
};
