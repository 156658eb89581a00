#pragma once

#include "data/CustomWhere.h"
#include "data/QuerySet.h"

#include <QStringList>

namespace Tracking
{
class TConditions;
}

// The condition row of a document finder: the date range every finder has,
// then the document's own conditions, declared with the steps below before
// Init(). An empty field is no condition.
class TBillWhere : public TCustomWhere
{
    Q_OBJECT
  public:
    TField *BeginDateFld;
    TField *EndDateFld;
    // WareS01 ... WareS03 (goods code, name, look-up code) when the finder
    // has them (AddWareTexts); null otherwise.
    TField *WareSFld[3] = {};

    // The texts of WareS01 ... WareS03.
    QStringList WareTexts() const;

    // The date range on Column as whole days, bound: from the first day's
    // midnight to the midnight after the last day, which so counts whole.
    void AddDays(Tracking::TConditions &c, const QString &column) const;
    static void AddDays(Tracking::TConditions &c, const QString &column, const QVariant &begin, const QVariant &end);

  protected:
    explicit TBillWhere(QObject *owner);

    TField *AddDate(const char *name);
    TField *AddKey(const char *name);
    TField *AddText(const char *name, int size = 50);
    // true, false or NULL: an audit choice.
    TField *AddFlag(const char *name);
    // WareS01 ... WareS03 with the goods captions.
    void AddWareTexts();
};

// The documents a finder found, one row per document, in the columns its set
// declares with the steps below, in the order the list shows them.
class TBillListSet : public TQuerySet
{
    Q_OBJECT
  public:
    TField *IdFld = nullptr;
    TField *CodeFld = nullptr;
    // The maker and the auditor (AddMakerColumns); null in a list that does
    // not show them.
    TField *BillmanFld = nullptr;
    TField *BillTimeFld = nullptr;
    TField *CheckmanFld = nullptr;
    TField *CheckTimeFld = nullptr;

  protected:
    explicit TBillListSet(QObject *owner);

    // Id, captioned IdCaption (hidden unless IdShown), and Code "编号".
    void AddCodeColumns(const QString &idCaption, bool idShown = true);
    TField *AddText(const char *name, int size, const QString &caption);
    TField *AddDate(const char *name, const QString &caption);
    TField *AddInteger(const char *name, const QString &caption);
    TField *AddNumber(const char *name, const QString &caption, const QString &format = QString());
    // A hidden key and its shown name: <Prefix>Id and <Prefix>Name.
    void AddNamedKey(const char *prefix, int size, const QString &caption, TField *&id, TField *&name);
    // Billman 制单人, BillTime 制单时间, Checkman 审核人, CheckTime 审核时间.
    void AddMakerColumns();

    // Documents with a line whose goods contain the typed texts (code, name,
    // look-up code; an empty text is no condition): a clause on MasterId
    // added to C, with parameters of their own (prefix g), returned for the
    // statement.
    static TDBParameters AddGoodsInLines(Tracking::TConditions &c, const QString &masterId, const QString &lineTable,
                                         const QStringList &wareTexts);
    // Opens Select with Conditions (" and ..." terms, the first one turned
    // into " where ") and then Tail; returns the number of rows.
    int OpenFiltered(const QString &select, const QString &conditions, const TDBParameters &params,
                     const QString &tail = QString());
};

// A document list with the condition row W of its finder, made with it.
template <class W, class Base = TBillListSet> class TBillListOf : public Base
{
  public:
    W *Where() const { return where_; }

  protected:
    explicit TBillListOf(QObject *owner) : Base(owner), where_(new W(this)) {}

    W *where_;
};
