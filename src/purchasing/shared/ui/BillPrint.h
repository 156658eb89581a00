#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TMemDataSet;

// One printed header value: "Caption: [u."Var"]". A wide one takes a whole
// row (a remark); the others fill rows of three.
struct TPrintValue {
    QString Caption;
    QString Var;
    bool Wide = false;
};

// Shows exactly the named line columns of a (scratch) line set, in its own
// field order, with the given print widths.
void SetPrintColumns(TMemDataSet &lines, const QList<QPair<QString, int>> &columns);

// The default print template of a document: the list of Lines' visible
// columns under Title, the Header values between the title and the lines,
// the totals (the columns in NoSum without one: a sum of unit prices means
// nothing) and the Footer values under the totals.
QByteArray BuildBillTemplate(const QString &title, const TMemDataSet &lines, const QList<TPrintValue> &header,
                             const QList<TPrintValue> &footer, const QStringList &noSum = {QStringLiteral("Price")});

// "打印" of an editor: makes the default template of Group when it has none,
// then opens the template chooser with Values as the "u" variables and
// Lines as data set "d0".
void PrintBillDocument(QWidget *owner, int group, const QList<QPair<QString, QString>> &values, TMemDataSet *lines,
                       const std::function<QByteArray()> &defaultTemplate);

// The supplier's details in a document's printed header: the supplier
// under Caption, its contact, telephone, fax, bank and account on rows of
// three, the account name and the address each on a row of its own.
QList<TPrintValue> SupplierPrintFields(const QString &caption);
