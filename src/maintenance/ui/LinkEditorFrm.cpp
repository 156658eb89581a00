/*
 * Edits one tools-menu link, either a web address or a document or program path. The kind buttons
 * switch which field can be edited through applyKind, and showWhat shows the command the link
 * would run, refreshed on every edit. Accepting validates with TLinkStore::Problems and stays open
 * if any problems are listed. Otherwise it copies the fields into link_ and inserts the link when
 * Id is -1, or updates it otherwise.
 */
#include "maintenance/ui/LinkEditorFrm.h"

#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "session/Project.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TLinkEditorFrm::TLinkEditorFrm(const TLink &link, QWidget *parent)
    : TADlgFrm(parent), link_(link), web_(new QRadioButton(QStringLiteral("网页链接"), this)),
      document_(new QRadioButton(QStringLiteral("文档或应用程序"), this)), title_(new QLineEdit(this)),
      address_(new QLineEdit(this)), file_(new QLineEdit(this)), note_(new QLineEdit(this)),
      browse_(new QPushButton(QStringLiteral("浏览(&D)..."), this)), what_(new QLabel(this))
{
    setObjectName(QStringLiteral("LinkEditorFrm"));
    setWindowTitle(QStringLiteral("工具属性"));
    auto *kind = new QButtonGroup(this);
    kind->addButton(web_);
    kind->addButton(document_);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(web_);
    kinds->addWidget(document_);
    kinds->addStretch(1);

    // Title is limited to 100 characters; address, file and note to 255 each.
    for (QLineEdit *edit : {title_, address_, file_, note_})
        edit->setMaxLength(edit == title_ ? 100 : 255);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse_);
    auto *form = new QFormLayout;
    form->addRow(QString(), kinds);
    form->addRow(QStringLiteral("标题"), title_);
    form->addRow(QStringLiteral("网址"), address_);
    form->addRow(QStringLiteral("文件"), fileRow);
    form->addRow(QStringLiteral("说明"), note_);
    form->addRow(QString(), what_);
    Body()->addLayout(form);

    title_->setText(link.Title);
    note_->setText(link.Note);
    if (link.Id == -1) {
        web_->setChecked(true);
        address_->setText(QStringLiteral("http://"));
    } else {
        (link.IsWebLink() ? web_ : document_)->setChecked(true);
        address_->setText(link.lpParameters);
        file_->setText(link.lpFile);
    }
    // Runs before the signals are connected, so the initial setup does not trigger the handlers;
    // showWhat is then called directly.
    applyKind();
    // Only web_ is watched: the two buttons are in one exclusive group, so choosing document_ also
    // unchecks web_ and fires this signal.
    connect(web_, &QRadioButton::toggled, this, [this] { applyKind(); });
    connect(file_, &QLineEdit::textChanged, this, [this] { showWhat(); });
    connect(address_, &QLineEdit::textChanged, this, [this] { showWhat(); });
    showWhat();
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("文件"), file_->text());
        if (!chosen.isEmpty())
            file_->setText(chosen);
    });
    resize(460, 220);
}

void TLinkEditorFrm::applyKind()
{
    const bool web = web_->isChecked();
    // The disabled field is greyed by the style.
    address_->setEnabled(web);
    file_->setEnabled(!web);
    browse_->setEnabled(!web);
    // A web link's file is always the web program. Switching to a document clears that value only
    // while it is still unchanged, so the operator starts with an empty path.
    if (web)
        file_->setText(TLink::WebProgram());
    else if (file_->text() == TLink::WebProgram())
        file_->clear();
    showWhat();
}

void TLinkEditorFrm::showWhat()
{
    // A temporary link built from the two fields only, so the label follows the text as typed,
    // before any trimming.
    RLink link;
    link.lpFile = file_->text();
    link.lpParameters = address_->text();
    what_->setText(LinkCommandText(LinkCommand(link)));
}

bool TLinkEditorFrm::Accepting()
{
    const bool web = web_->isChecked();
    const QStringList problems = TLinkStore::Problems(web, title_->text(), address_->text(), file_->text());
    if (!problems.isEmpty()) {
        ShowMsgText(TLinkStore::ProblemsText(problems));
        return false;
    }
    link_.Title = title_->text().trimmed();
    // For a web link the stored program is always TLink::WebProgram, whatever the disabled file
    // field shows.
    link_.lpFile = web ? TLink::WebProgram() : file_->text().trimmed();
    link_.lpParameters = address_->text().trimmed();
    link_.Note = note_->text();
    try {
        if (link_.Id == -1)
            TLinkStore::InsertLink(link_);
        else
            TLinkStore::UpdateLink(link_);
    } catch (const EDatabaseError &e) {
        ShowMsg(e.Message());
        return false;
    }
    return true;
}
