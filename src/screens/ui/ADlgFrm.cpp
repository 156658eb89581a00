/*
 * Builds the standard dialog frame: the Body layout takes the stretch above the button row, Cancel
 * rejects and Help calls ShowHelp. OK asks the virtual Accepting at click time, so a subclass
 * override decides whether the dialog is accepted.
 */
#include "screens/ui/ADlgFrm.h"

#include <QPushButton>
#include <QVBoxLayout>

TADlgFrm::TADlgFrm(QWidget *parent)
    : TaFrm(parent), body_(new QVBoxLayout), ok_(new QPushButton(QStringLiteral("确定(&O)"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this)), help_(new QPushButton(QStringLiteral("帮助"), this))
{
    PlaceNearCursorOnShow = false; // centred on the owner
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body_, 1);
    layout->addLayout(ButtonRow({ok_, cancel_, help_}));
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (Accepting())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ShowHelp(); });
}
