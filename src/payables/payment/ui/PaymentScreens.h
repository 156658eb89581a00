#pragma once

class QWidget;

// Payment (FK) in a new editor beside Near's window (Id <= 0: the latest).
void OpenPayment(int id, QWidget *near);
// A new, unsaved payment to Supplier (preselected) in a new editor beside
// Near's window; needs right 1024 like "新建".
void OpenNewPayment(int supplierId, QWidget *near);
