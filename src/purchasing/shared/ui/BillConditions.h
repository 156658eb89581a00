#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QWidget;
class TComboBox;
class TCustomWhere;
class TzqDateTimePicker;
class TzqEdit;

// Condition captions several finders show; a screen finds its control by
// its caption.
namespace FinderCaption {
inline const QString Supplier = QStringLiteral("供货商");
inline const QString Dept = QStringLiteral("部门");
inline const QString Type = QStringLiteral("类别");
inline const QString Audit = QStringLiteral("审核");
inline const QString Batch = QStringLiteral("批号");
inline const QString Code = QStringLiteral("编号");
} // namespace FinderCaption

// The condition controls of a finder or a list screen, each bound to field
// names of the list set's conditions row: Reset empties the controls, Write
// copies them into the row. A screen states its pieces and places, nothing
// field by field.
class TBillConditions : public QObject
{
    Q_OBJECT
  public:
    // Pieces are placed into Grid (caption, control) from a row and column;
    // their widgets belong to Owner.
    TBillConditions(QWidget *owner, QGridLayout *grid);

    // "时间段" begin "至" end: two date pickers with tick boxes (unticked: no
    // bound); four grid columns.
    void AddDateRange(int row, int col, const QString &beginField = QStringLiteral("BeginDate"),
                      const QString &endField = QStringLiteral("EndDate"),
                      const QString &caption = QStringLiteral("时间段"), const QString &middle = QStringLiteral("至"));
    // One date picker with a tick box.
    TzqDateTimePicker *AddDate(int row, int col, const QString &caption, const QString &field);
    // "已审"/"未审" into a boolean field (no choice: null); StartAudited
    // starts at "已审" (also after Reset).
    TComboBox *AddAudit(int row, int col, const QString &field = QStringLiteral("Checked"),
                        const QString &caption = QStringLiteral("审核"), bool startAudited = false);
    // A list loaded by Load whose chosen item writes its Id into IdField
    // (null when none) and its text into NameField (when given); WithDots
    // adds "..." opening the list's picker.
    TComboBox *AddKey(int row, int col, const QString &caption, const std::function<void(TComboBox &)> &load,
                      const QString &idField, const QString &nameField = QString(), bool withDots = true);
    // A fixed value list (LoadCompletionStates, ...) into one field.
    TComboBox *AddValue(int row, int col, const QString &caption, const std::function<void(TComboBox &)> &load,
                        const QString &field);
    // A text box into one field.
    TzqEdit *AddText(int row, int col, const QString &caption, const QString &field);
    // The three goods texts captioned with the labels of WareS01..WareS03,
    // into the fields of the same names; six grid columns.
    void AddWareTexts(int row, int col);

    // Empties every control (dates unticked, lists without choice, texts
    // empty; an audit list that starts at "已审" goes back to it).
    void Reset();
    // Clears Where and copies every control into it.
    void Write(TCustomWhere *where) const;

    // The controls, by their caption (the first with it) and the goods boxes.
    QWidget *Control(const QString &caption) const;
    QLabel *Caption(const QString &caption) const;
    TzqDateTimePicker *BeginDate() const { return begin_; }
    TzqDateTimePicker *EndDate() const { return end_; }
    TzqEdit *WareEdit(int index) const { return ware_[index]; }

  private:
    struct TPiece {
        QString Caption;
        QLabel *Label;
        QWidget *Control;
        std::function<void()> Reset;
        std::function<void(TCustomWhere &)> Write;
    };
    QLabel *place(int row, int col, const QString &caption, QWidget *control);

    QWidget *owner_;
    QGridLayout *grid_;
    QList<TPiece> pieces_;
    TzqDateTimePicker *begin_ = nullptr;
    TzqDateTimePicker *end_ = nullptr;
    TzqEdit *ware_[3] = {};
};
