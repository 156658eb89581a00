#pragma once

#include "screens/ui/aFrm.h"

#include <QList>
#include <QString>

class QTableWidget;
class QPushButton;

// One grid column in the column dialog.
struct RColItem {
    int Index; // the column's position
    QString Caption;
    bool Visible;
};
using RColItems = QList<RColItem>;

// The column dialog ("列选择"): every column with "√" when it is shown;
// clicking a row toggles its mark, "确定(&Y)" keeps the marks.
class TxVisibleFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TxVisibleFrm(const RColItems &items, QWidget *parent = nullptr);

    RColItems Items() const { return items_; }
    void Toggle(int row);
    QTableWidget *List() const { return list_; }
    QPushButton *OkButton() const { return ok_; }

private:
    void showRow(int row);

    RColItems items_;
    QTableWidget *list_;
    QPushButton *ok_;
};
