#pragma once

#include "session/Operator.h"
#include "session/RightItems.h"
#include "screens/ui/aFrm.h"

class QListWidget;
class QPushButton;

// "操作员及权限": the operators other than "sa", with adding, editing and
// deleting through the operator editor. The caller checks right 100001.
class TOperatorListFrm : public TaFrm
{
    Q_OBJECT
  public:
    explicit TOperatorListFrm(QWidget *parent = nullptr);

    QListWidget *UserList() const { return list_; }
    QPushButton *AddButton() const { return add_; }
    QPushButton *PropertiesButton() const { return properties_; }
    QPushButton *DeleteButton() const { return delete_; }
    QPushButton *CloseButton() const { return close_; }
    // The operator shown by the list's row.
    ROperator OperatorAt(int row) const { return operators_.value(row); }

    void AddOperator();
    void EditOperator();
    void DeleteOperator();

  private:
    void updateButtons();

    TRightItems items_;
    QList<ROperator> operators_; // in the rows of the list
    QListWidget *list_;
    QPushButton *add_;
    QPushButton *properties_;
    QPushButton *delete_;
    QPushButton *close_;
};
