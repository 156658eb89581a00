#pragma once

#include "purchasing/shared/BillTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TMemDataSet;
class TRep;

// One printed header value: "Caption: [u."Var"]". A wide one takes a whole
// row (a remark); the others fill rows of three.
struct TPrintValue {
    QString Caption;
    QString Var;
    bool Wide = false;
};

// One printed line column: the line field and its print width.
struct TPrintColumn {
    QString Field;
    int Width;
};

// The default printout of a document type, stated as data: its title and
// template group come from Kind; the lines show exactly Columns (in the
// line set's own field order); Header stands between the title and the
// lines, Footer under the totals; the columns in NoSum get no total (a sum
// of unit prices means nothing).
struct TBillPrintLayout {
    TBillKind Kind;
    QList<TPrintColumn> Columns;
    QList<TPrintValue> Header;
    QList<TPrintValue> Footer;
    QStringList NoSum{QStringLiteral("Price")};
};

// The default print template of Layout over Lines, a scratch line set of
// the document's type (its visible columns are set from the layout).
QByteArray BuildBillTemplate(const TBillPrintLayout &layout, TMemDataSet &lines);

// The same over a new scratch line set of type LineSet.
template <class LineSet>
QByteArray BuildBillTemplate(const TBillPrintLayout &layout)
{
    LineSet scratch;
    return BuildBillTemplate(layout, *scratch.DataSet());
}

// Fills a print job: Values as the "u" variables, Lines as data set "d0".
void FillPrintJob(TRep &rep, const QList<QPair<QString, QString>> &values, TMemDataSet *lines);

// "打印" of an editor: makes the default template of Kind's group when it
// has none, then opens the template chooser over a job filled with Values
// and Lines.
void PrintBillDocument(QWidget *owner, TBillKind kind, const QList<QPair<QString, QString>> &values,
                       TMemDataSet *lines, const std::function<QByteArray()> &defaultTemplate);

// The supplier's details in a document's printed header: the supplier
// under Caption, its contact, telephone, fax, bank and account on rows of
// three, the account name and the address each on a row of its own.
QList<TPrintValue> SupplierPrintFields(const QString &caption);
