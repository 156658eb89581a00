#pragma once

#include "purchasing/shared/BillListSet.h"

// The condition row of a department's requests for goods (plans and
// applications): the date range, the department, the code and the goods
// texts. Whether the department's name is searched is the document's
// choice.
class TDeptBillWhere : public TBillWhere
{
    Q_OBJECT
  public:
    TField *DeptIdFld;
    TField *DeptNameFld;
    TField *CodeFld;

  protected:
    explicit TDeptBillWhere(QObject *owner);
};

// The list of a department's requests for goods (plans and applications):
// Id "ID", Code, the document's name "名称" and its date "日期"
// (AddTitleColumns), then the document's own columns among the
// department's, the time limit "期限" and, last, the maker, the auditor and
// the note (AddClosingColumns).
class TDeptBillSet : public TBillListSet
{
    Q_OBJECT
  public:
    TField *BizDateFld = nullptr;
    TField *DeptIdFld = nullptr;
    TField *DeptNameFld = nullptr;
    TField *TimeLimitFld = nullptr;
    TField *NoteFld = nullptr;

  protected:
    explicit TDeptBillSet(QObject *owner);

    // Id, Code, NameColumn and BizDate; returns the name's field.
    TField *AddTitleColumns(const char *nameColumn);
    void AddDeptColumns();
    void AddTimeLimitColumn();
    void AddClosingColumns();
};
