/*
 * Builds the goods dataset shared by the grid tests. MakeGoods defines the five fields, each with
 * a caption and display width, and creates an empty set. AddRow appends one record, FillGoods adds
 * four rows and leaves the cursor on the first.
 */
#pragma once

#include "data/MemDataSet.h"

#include <QVariantList>

// A small goods list for the grid tests: Id (hidden), Code, Name, Qty, Price.
inline void MakeGoods(TMemDataSet &ds)
{
    ds.ClearFields();
    ds.AddField(QStringLiteral("Id"), TFieldType::Integer, 0, false, QStringLiteral("序号"));
    TField *code = ds.AddField(QStringLiteral("Code"), TFieldType::String, 20, true, QStringLiteral("编码"));
    code->DisplayWidth = 75;
    TField *name = ds.AddField(QStringLiteral("Name"), TFieldType::String, 40, true, QStringLiteral("名称"));
    name->DisplayWidth = 120;
    TField *qty = ds.AddField(QStringLiteral("Qty"), TFieldType::Float, 0, true, QStringLiteral("数量"));
    qty->DisplayWidth = 50;
    TField *price = ds.AddField(QStringLiteral("Price"), TFieldType::Currency, 0, true, QStringLiteral("单价"));
    price->DisplayWidth = 60;
    ds.CreateDataSet();
}

inline void AddRow(TMemDataSet &ds, const QVariantList &values)
{
    // Values go to fields by position, so a shorter list leaves the trailing fields unset.
    ds.Append();
    for (int i = 0; i < values.size(); ++i)
        ds.Fields(i)->SetValue(values[i]);
    ds.Post();
}

inline void FillGoods(TMemDataSet &ds)
{
    MakeGoods(ds);
    AddRow(ds, {1, QStringLiteral("B02"), QStringLiteral("螺栓"), 5.0, 1.5});
    AddRow(ds, {2, QStringLiteral("A01"), QStringLiteral("垫圈"), 7.0, 0.25});
    AddRow(ds, {3, QStringLiteral("C03"), QStringLiteral("螺母"), 2.0, 0.75});
    // This row repeats code A01, so sorts and exports meet a duplicate key.
    AddRow(ds, {4, QStringLiteral("A01"), QStringLiteral("弹簧垫圈"), 1.0, 3.0});
    ds.First();
}
