/*
 * Builds the "关于..." dialog as a column of labels over a row of two buttons, then sizes it. The
 * column holds the product title in a larger bold font, one label for each project string, a link
 * to the program folder and the database's data source. The folder is read once in the
 * constructor. The link's slot opens that same captured path, whatever the label shows later.
 * "用户信息" opens the company editor, read-only unless the operator holds right 10000. "关闭" accepts
 * the dialog.
 */
#include "app/ui/aboutFrm.h"

#include "app/ui/ShellScreens.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "session/DataFolder.h"
#include "session/Operator.h"
#include "session/Project.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TaboutFrm::TaboutFrm(QWidget *parent)
    : TaFrm(parent), folder_(new QLabel(this)), database_(new QLabel(this)),
      userInfo_(new QPushButton(QStringLiteral("用户信息"), this)),
      close_(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("关于..."));

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(Project::AppTitle, this);
    QFont big = title->font();
    big.setBold(true);
    // The title grows to 1.6 times the inherited size, for example 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    title->setFont(big);
    layout->addWidget(title);
    for (const QString &line : {Project::Edition, Project::ProductCode, Project::BuildName})
        layout->addWidget(new QLabel(line, this));

    const QString folder = ProgramFolder();
    // The path stays out of the link's HTML; the slot opens the folder shown.
    folder_->setText(QStringLiteral("<a href=\"folder\">%1</a>").arg(QDir::toNativeSeparators(folder).toHtmlEscaped()));
    folder_->setTextFormat(Qt::RichText);
    folder_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QUrl::fromLocalFile turns the captured path into a file URL, so spaces or non-ASCII
    // characters in it need no escaping.
    connect(folder_, &QLabel::linkActivated, this,
            [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    layout->addWidget(folder_);

    // With no Database object the label stays empty rather than being read through a null pointer.
    database_->setText(Database ? Database->DataSource() : QString());
    database_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(database_);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(userInfo_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    // Neither button becomes the default when focused, so pressing Enter does not close the dialog
    // or open the editor.
    userInfo_->setAutoDefault(false);
    close_->setAutoDefault(false);
    // Only an operator who may edit the company information gets it editable.
    connect(userInfo_, &QPushButton::clicked, this, [this] { EditCompany(!CurOperator.HasRight(10000), this); });
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // Sized to what it shows, and wide enough that the title bar shows the
    // whole title (the platform adds the program's name to it).
    QString shownTitle = windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty())
        shownTitle += QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    QFont titleBarFont = font();
    titleBarFont.setBold(true);
    // The estimated title-bar text plus 160 pixels of room for the frame buttons, for example 200
    // + 160 = 360 px. adjustSize then never shrinks the dialog below that.
    setMinimumWidth(QFontMetrics(titleBarFont).horizontalAdvance(shownTitle) + 160);
    adjustSize();
}

// The same folder DataFolder() answers, which is also where the main window looks for replacement
// navigation pictures.
QString TaboutFrm::ProgramFolder()
{
    return DataFolder();
}
