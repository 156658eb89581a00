#pragma once

#include <QString>
#include <functional>

class QMenu;
class QObject;
class QToolButton;
class QWidget;
class TComboBox;

// Pieces the document editors build alike.

// Selects the item of Id (none below 1); a stored document whose choice has
// left the list still shows it.
void SelectBoxId(TComboBox *box, int id, const QString &name);

// A "..." button beside a choice that runs Pick.
QToolButton *PickButton(QWidget *owner, std::function<void()> pick);

// 生成询价单, 生成采购订单 and 生成采购收货单 of a document (Title "申请单",
// "计划单"): each refuses with "<Title>必须审核后才能生成..." until Audited
// says yes; then 生成询价单 runs MakeInquiry, 生成采购订单 MakeOrder and
// 生成采购收货单 MakeArrival.
void AddGenerateCommands(QMenu *menu, QObject *context, const QString &title, std::function<bool()> audited,
                         std::function<void()> makeInquiry, std::function<void()> makeOrder,
                         std::function<void()> makeArrival);
