#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The values of a document's lines as the database holds them (by dlId, in
// the order of the type's line columns), taken when the document was loaded
// or last saved: a save then writes only the lines that differ and knows the
// removed ones without reading them back. Not known for a document built by
// hand; its save reads the stored lines.
struct RStoredLines {
    bool Known = false;
    QHash<int, QVariantList> Values;
};

// The parts every purchasing document shares in memory. A document record
// (RPlan, RApp, ...) derives from RBillHead and holds its lines, records
// derived from RBillLine, in Lines. An Id or dlId below 1 marks a document or
// line not saved yet.
struct RBillHead {
    int Id = 0;
    QString Code;
    QVariant BizDate;   // date
    QVariant BillTime;  // set on the first save, never changed afterwards
    QVariant CheckTime; // NULL: not audited
    QString Billman;    // login id of the maker
    QString Checkman;   // login id of the auditor; empty after an un-audit
    QString Note;
    int Version = 0;    // the stored version when loaded or saved; each save adds 1
    RStoredLines StoredLines;
};

struct RBillLine {
    int dlId = 0;
    int MastId = 0;
    int WareId = 0;
    QString WareS[12]; // goods texts WareS01 ... WareS12, display only
    QString WareColor;
    QString WareSize;
    QString WareProp;
    QVariant Qty;   // number
    QVariant Price; // number or NULL
    QVariant Fund;  // Qty x Price in two decimals; NULL when that is 0
    QString dlNote;
};

// The goods columns behind WareS01 ... WareS12 (Code, Name, LookId, ...).
extern const char *const kWareTextColumns[12];
// "WareS01" ... "WareS12".
QString WareTextName(int index);
// "w.Code as WareS01, w.Name as WareS02, ..., w.Unit as WareS12": the goods
// texts of a line query joined to ware as w.
QString WareTextSelect();

// The normalisation of a line before it is posted or stored: a quantity
// other than 0 rounded to the quantity format, a price other than 0 to the
// price format, and Fund := Qty x Price in "0.00", NULL when that is 0.
void NormaliseBillLine(QVariant &qty, QVariant &price, QVariant &fund);

// A key for a column with a foreign key: NULL for "none" (0 or -1).
QVariant KeyOrNull(int id);

// The date-and-time text of a stored value; empty for NULL.
QString StoredDateText(const QVariant &value);
