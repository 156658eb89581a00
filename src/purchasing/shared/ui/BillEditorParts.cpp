/*
 * Builds the pieces the document editors share: a combo selection by Id, a "..." button that runs
 * a callback, and the three generate commands. Each generate command asks for the audit before it
 * runs its maker.
 */
#include "purchasing/shared/ui/BillEditorParts.h"

#include "data/MessageSink.h"
#include "master/ui/UisComboBox.h"

#include <QMenu>
#include <QToolButton>

void SelectBoxId(TComboBox *box, int id, const QString &name)
{
    if (id < 1)
        box->setCurrentIndex(-1);
    else
        box->SelectItem(TComboItem{name, id, {}});
}

QToolButton *PickButton(QWidget *owner, std::function<void()> pick)
{
    auto *b = new QToolButton(owner);
    b->setText(QStringLiteral("..."));
    // Owner is the connection's context, so the pick callback is dropped when Owner goes.
    QObject::connect(b, &QToolButton::clicked, owner, std::move(pick));
    return b;
}

void AddGenerateCommands(QMenu *menu, QObject *context, const QString &title, std::function<bool()> audited,
                         std::function<void()> makeInquiry, std::function<void()> makeOrder,
                         std::function<void()> makeArrival)
{
    for (const QString &target : {QStringLiteral("询价单"), QStringLiteral("采购订单"), QStringLiteral("采购收货单")}) {
        const QString refusal = title + QStringLiteral("必须审核后才能生成") + target;
        const std::function<void()> make = target == QStringLiteral("询价单")     ? makeInquiry
                                           : target == QStringLiteral("采购订单") ? makeOrder
                                                                                  : makeArrival;
        // The refusal is built once per target. For example, Title "申请单" with target "采购订单" gives
        // "申请单必须审核后才能生成采购订单". Audited is asked on each click, not when the menu is filled, so a
        // later audit takes effect at once.
        menu->addAction(QStringLiteral("生成") + target, context, [audited, refusal, make] {
            if (!audited()) {
                ShowMsg(refusal);
                return;
            }
            make();
        });
    }
}
