#pragma once

#include "data/ZqClientDataSet.h"

#include <QDate>
#include <QList>
#include <QString>

// One executed price of a goods: an inquiry line.
struct RPricePoint {
    QDate Date;
    int Day = 0;        // whole days from 1 January of that year (0 on 1 January)
    double Price = 0.0; // the executed price; 0 when the line has none
    bool HasPrice = false;
    int SupplierId = 0;
    QString SupplierName;
    QString Code; // the inquiry's number
};

// The points of one year, in date order.
struct RPriceSeries {
    int Year = 0;
    QString Title; // "%d年"
    QList<RPricePoint> Points;
};

// The price history of one goods: the executed prices of its inquiry lines
// by date and supplier, read in one statement. The visible fields are what
// the history report prints.
class TInquiryPriceCurve : public TZqClientDataSet {
    Q_OBJECT
public:
    explicit TInquiryPriceCurve(QObject *owner = nullptr);

    TField *BizDateFld;      // "日期"
    TField *CodeFld;         // "编号"
    TField *SupplierIdFld;   // hidden
    TField *SupplierNameFld; // "供应商"
    TField *ExecutePriceFld; // "执行价"
    TField *YearFld;         // hidden
    TField *DayFld;          // hidden: days from 1 January

    // Loads the lines of goods WareId dated in LastYear or the Years - 1
    // years before it, by date (then line); returns the number of rows.
    int Open(int wareId, int lastYear, int years = 5);
    // Loads every line of goods WareId, by date; returns the number of rows.
    int OpenAll(int wareId);
    // Loads the lines of goods WareId dated From to To (both days included;
    // an invalid date is no bound), by date; returns the number of rows.
    int OpenRange(int wareId, const QDate &from, const QDate &to);
    int WareId() const { return wareId_; }

    // The curve of the rows loaded by Open: one series per year, the last
    // year first, each with its points in date order (empty for a year
    // without inquiries).
    QList<RPriceSeries> Series() const;

    // Loads the five years ending with LastYear and returns their series.
    static QList<RPriceSeries> Curve(int wareId, int lastYear);
    // Whole days from 1 January of Date's year to Date.
    static int DayOfYear(const QDate &date);

private:
    int load(int wareId, const QDate &from, const QDate &to);

    int wareId_ = 0;
    int lastYear_ = 0;
    int years_ = 0;
};
