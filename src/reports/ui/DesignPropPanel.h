#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TReportBand;
class TReportData;
class TReportObject;

// The properties of the designer's selection: a band's height, data set and
// group condition; an object's place and size; a memo's text (with the job's
// data sets, their fields and the "u" variables to insert), font, alignment,
// frame and display format; a barcode's type and text.
class TDesignPropPanel : public QWidget {
    Q_OBJECT
public:
    explicit TDesignPropPanel(const TReportData &data, QWidget *parent = nullptr);

    // Shows Band/Object (either may be null); no change is made while filling.
    void Refresh(TReportBand *band, TReportObject *object);

    // Applies one change as an undo step; the same MergeKey in a row merges.
    std::function<void(const QString &text, const std::function<void()> &change, const QString &mergeKey)> Modify;
    // Asks for a font; replaceable so that tests need no dialog.
    std::function<bool(QFont &font)> PickFont;

    // Inserts "[Data."Field"]" at the cursor of the text editor.
    void InsertField(const QString &dataSet, const QString &field);

    QPlainTextEdit *TextEdit() const { return text_; }
    QComboBox *DataSetBox() const { return dataSet_; }
    QComboBox *HAlignBox() const { return hAlign_; }
    QComboBox *FormatKindBox() const { return formatKind_; }
    QLineEdit *FormatEdit() const { return format_; }
    QCheckBox *FrameCheck(int side) const; // side: TReportFrame::Side
    QTreeWidget *FieldTree() const { return fields_; }
    QPushButton *FontButton() const { return font_; }

private:
    void change(const QString &text, const std::function<void()> &fn, const QString &mergeKey = QString());
    void fillFields();

    const TReportData &data_;
    TReportBand *band_ = nullptr;
    TReportObject *object_ = nullptr;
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
    QPushButton *font_;
    QComboBox *hAlign_;
    QCheckBox *frame_[4];
    QComboBox *formatKind_;
    QLineEdit *format_;
    QCheckBox *wordWrap_;
    QWidget *barcodePart_;
    QComboBox *barType_;
};
