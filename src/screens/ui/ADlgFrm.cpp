#include "screens/ui/ADlgFrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TADlgFrm::TADlgFrm(QWidget *parent)
    : TaFrm(parent), body_(new QVBoxLayout), ok_(new QPushButton(QStringLiteral("确定(&O)"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this)), help_(new QPushButton(QStringLiteral("帮助"), this))
{
    PlaceNearCursorOnShow = false; // centred on the owner
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body_, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    layout->addLayout(buttons);
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    help_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (Accepting())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { ShowHelp(); });
}
