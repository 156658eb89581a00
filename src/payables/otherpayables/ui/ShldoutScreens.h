#pragma once

#include <QDate>

class QWidget;

// The statement screen ("应付账") for Supplier over From..To, run at once
// (the fund summary's "查阅明细").
void OpenStatement(int supplierId, const QDate &from, const QDate &to, QWidget *near);
