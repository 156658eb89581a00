/*
 * Builds the information dialog: Body takes the stretch above a row with Close, which rejects, and
 * Help, which calls ShowHelp.
 */
#include "screens/ui/AInfoDlgFrm.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

TAInfoDlgFrm::TAInfoDlgFrm(QWidget *parent)
    : TaFrm(parent), body_(new QVBoxLayout), close_(new QPushButton(QStringLiteral("关闭"), this))
{
    PlaceNearCursorOnShow = false;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body_, 1);
    auto *help = new QPushButton(QStringLiteral("帮助"), this);
    layout->addLayout(ButtonRow({close_, help}));
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// After the base handling, the dialog moves so its centre meets the centre of the first visible
// main window among the top-level widgets; with none visible it stays where it was placed.
void TAInfoDlgFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            move(w->frameGeometry().center() - rect().center());
            break;
        }
    }
}
