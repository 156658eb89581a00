#pragma once

// A small purchase list for the print tests: Chinese names, a hidden field,
// quantities and currency amounts with known sums.

#include "data/MemDataSet.h"

#include <memory>

// Rows: Code "P001".., Name "螺丝钉P001".., Qty = row, Amount = row * 10.25,
// Note (hidden) "内部".
inline std::unique_ptr<TMemDataSet> MakePurchaseList(int rows)
{
    auto ds = std::make_unique<TMemDataSet>();
    ds->AddField(QStringLiteral("Code"), TFieldType::String, 10, true, QStringLiteral("编号"));
    ds->AddField(QStringLiteral("Name"), TFieldType::String, 20, true, QStringLiteral("商品名称"));
    ds->AddField(QStringLiteral("Qty"), TFieldType::Integer, 0, true, QStringLiteral("数量"));
    ds->AddField(QStringLiteral("Amount"), TFieldType::Currency, 0, true, QStringLiteral("金额"))->DisplayFormat =
        QStringLiteral(",0.00");
    ds->AddField(QStringLiteral("Note"), TFieldType::String, 20, false, QStringLiteral("备注"));
    ds->CreateDataSet();
    for (int r = 1; r <= rows; ++r) {
        ds->Append();
        const QString code = QStringLiteral("P%1").arg(r, 3, 10, QLatin1Char('0'));
        ds->FieldByName(QStringLiteral("Code"))->SetValue(code);
        ds->FieldByName(QStringLiteral("Name"))->SetValue(QStringLiteral("螺丝钉") + code);
        ds->FieldByName(QStringLiteral("Qty"))->SetValue(r);
        ds->FieldByName(QStringLiteral("Amount"))->SetValue(r * 10.25);
        ds->FieldByName(QStringLiteral("Note"))->SetValue(QStringLiteral("内部"));
        ds->Post();
    }
    ds->First();
    return ds;
}
