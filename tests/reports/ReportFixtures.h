/*
 * Builds test fixtures: AddMemo places a text object on a band, and MakeGoods fills an in-memory
 * data set with predictable goods rows. The tests compute their expected output from the same
 * formulas, so a change to a value here must be matched in those expectations.
 */
#pragma once

// Small builders for templates and data sets used by the report tests.

#include "data/MemDataSet.h"
#include "print/engine/BarcodeView.h"
#include "print/engine/LineView.h"
#include "print/engine/MemoView.h"
#include "print/engine/ReportTemplate.h"

#include <memory>

inline TMemoView *AddMemo(TReportBand *band, const QString &name, double left, double top, double width, double height,
                          const QString &text, int frame = 0)
{
    // The band takes ownership through Add, and the base pointer it returns is cast back to the
    // memo built here.
    auto memo = std::make_unique<TMemoView>();
    memo->Name = name;
    memo->Left = left;
    memo->Top = top;
    memo->Width = width;
    memo->Height = height;
    memo->Text = text;
    memo->Frame.Typ = frame;
    return static_cast<TMemoView *>(band->Add(std::move(memo)));
}

// Goods lines: Code "R001".., Name "名称R001".., Category, Qty = row * 1.5,
// Price (currency) and BizDate.
inline std::unique_ptr<TMemDataSet> MakeGoods(int rows, const QStringList &categories = {})
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddField(QStringLiteral("Code"), TFieldType::String, 20);
    ds->AddField(QStringLiteral("Name"), TFieldType::String, 100);
    ds->AddField(QStringLiteral("Category"), TFieldType::String, 20);
    ds->AddField(QStringLiteral("Qty"), TFieldType::Float);
    ds->AddField(QStringLiteral("Price"), TFieldType::Currency)->DisplayFormat = QStringLiteral(",0.00");
    ds->AddField(QStringLiteral("BizDate"), TFieldType::DateTime);
    ds->CreateDataSet();
    for (int r = 1; r <= rows; ++r) {
        ds->Append();
        // Zero-padded to three digits, so row 7 gives R007; the Name column repeats this code
        // after a fixed prefix.
        const QString code = QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0'));
        ds->FieldByName(QStringLiteral("Code"))->SetValue(code);
        ds->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("名称") + code);
        // Integer division splits the rows into equal consecutive runs: with 120 rows and three
        // categories, rows 1-40 get index 0, row 41 gets 40*3/120 = 1 and row 81 gets 2; without
        // categories the field stays unset.
        if (!categories.isEmpty())
            ds->FieldByName(QStringLiteral("Category"))
                ->SetValue(categories[(r - 1) * categories.size() / rows]);
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(r * 1.5);
        ds->FieldByName(QStringLiteral("Price"))->SetValue(1000 + r + 0.5);
        ds->FieldByName(QStringLiteral("BizDate"))->SetValue(QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        ds->Post();
    }
    // Leaves the cursor on the first row, which is the row printed when a template reads the set
    // outside a bound band.
    ds->First();
    return ds;
}
