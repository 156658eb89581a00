/*
 * Lists one template group's print styles, with the group's default in bold at the top, and acts
 * on the selected style. Previewing prepares the job through reper_, closes the chooser and hands
 * the job to PreviewShower. The editing commands change the stored templates through TRep and then
 * rebuild the list with Refill, which loses the selection; commands that know an Id restore it
 * with selectId. InputBox and PreviewShower are static function objects that can be swapped out.
 * showEvent caps the size to the screen and places the frame with Placement.
 */
#include "print/ui/ReporterFrm.h"

#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "print/Rep.h"
#include "print/ReportSet.h"
#include "print/TemplateDefaults.h"
#include "print/ui/DesignerFrm.h"
#include "print/ui/PreviewFrm.h"
#include "print/ui/ReportDesigner.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace ReporterPlace {
// A chooser opened from a stay-on-top window stays on top as well, so that
// the window never covers it.
bool OwnerStaysOnTop(const QWidget *owner)
{
    // Any window among the owner and its parents that stays on top makes the chooser stay on top
    // as well.
    for (const QWidget *w = owner; w; w = w->parentWidget())
        if (w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}
} // namespace ReporterPlace

// The text is an in-out value: it only changes when the dialog returns OK, and a cancel leaves it
// as given.
std::function<bool(QWidget *, const QString &, const QString &, QString &)> TReporterFrm::InputBox =
    [](QWidget *parent, const QString &caption, const QString &prompt, QString &text) {
        bool ok = false;
        const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
        if (ok)
            text = answer;
        return ok;
    };

std::function<void(TRep &, QWidget *)> TReporterFrm::PreviewShower = [](TRep &rep, QWidget *parent) {
    ShowPreview(rep, parent);
};

TReporterFrm::TReporterFrm(QWidget *parent)
    : TaFrm(parent, ReporterPlace::OwnerStaysOnTop(parent) ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())
{
    setObjectName(QStringLiteral("ReporterFrm"));
    setWindowTitle(QStringLiteral("打印"));
    PlaceNearCursorOnShow = false; // placed by its own rule in showEvent
    resize(420, 320);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    newAct_ = bar->addAction(QStringLiteral("新建"), this, &TReporterFrm::NewTemplate);
    deleteAct_ = bar->addAction(QStringLiteral("删除"), this, &TReporterFrm::DeleteSelected);
    renameAct_ = bar->addAction(QStringLiteral("重命名"), this, &TReporterFrm::RenameSelected);
    designAct_ = bar->addAction(QStringLiteral("设计"), this, &TReporterFrm::DesignSelected);
    bar->addSeparator();
    importAct_ = bar->addAction(QStringLiteral("导入"), this, &TReporterFrm::importClicked);
    exportAct_ = bar->addAction(QStringLiteral("导出"), this, &TReporterFrm::exportClicked);
    defaultAct_ = bar->addAction(QStringLiteral("设为默认"), this, &TReporterFrm::SetDefaultSelected);
    layout->addWidget(bar);

    auto *body = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("请选择一种打印样式"), this));
    list_ = new QListWidget(this);
    left->addWidget(list_);
    defaultLabel_ = new QLabel(this);
    defaultLabel_->setObjectName(QStringLiteral("DefaultLabel"));
    left->addWidget(defaultLabel_);
    body->addLayout(left, 1);
    auto *buttons = new QVBoxLayout;
    previewBtn_ = new QPushButton(QStringLiteral("预览"), this);
    previewBtn_->setDefault(true);
    auto *closeBtn = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(previewBtn_);
    buttons->addWidget(closeBtn);
    buttons->addStretch();
    body->addLayout(buttons);
    layout->addLayout(body);

    connect(previewBtn_, &QPushButton::clicked, this, &TReporterFrm::PreviewSelected);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &TReporterFrm::PreviewSelected);
    // All editing actions start disabled; the caller enables them with SetCanDesign(true). Preview
    // and Close are not affected.
    SetCanDesign(false);
}

void TReporterFrm::SetGroupId(int groupId)
{
    groupId_ = groupId;
    // Setting the group reloads the list immediately, so the group must be set after the rest of
    // the setup it depends on.
    Refill();
}

void TReporterFrm::SetCanDesign(bool canDesign)
{
    for (QAction *a : {newAct_, deleteAct_, renameAct_, designAct_, importAct_, exportAct_, defaultAct_})
        a->setEnabled(canDesign);
}

void TReporterFrm::Refill()
{
    // The list is rebuilt from the report table each time, so any earlier selection is gone.
    list_->clear();
    TReportSet reports;
    reports.OpenGroup(groupId_);
    TMemDataSet &ds = *reports.DataSet();
    const int chosen = TTemplateDefaults::Get(groupId_);
    QString chosenTitle;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const int id = reports.IdFld->AsInteger();
        auto *item = new QListWidgetItem(reports.TitleFld->AsString());
        item->setData(Qt::UserRole, id);
        // If the stored default Id is not in this group, no item is bolded and the default label
        // stays hidden.
        if (id == chosen) {
            // The default leads the list, in bold.
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setToolTip(QStringLiteral("默认打印样式"));
            chosenTitle = item->text();
            // The default is inserted at row 0, ahead of the items added before it, so it leads
            // the list.
            list_->insertItem(0, item);
        } else {
            list_->addItem(item);
        }
    }
    defaultLabel_->setText(chosenTitle.isEmpty() ? QString() : QStringLiteral("默认: %1").arg(chosenTitle));
    defaultLabel_->setVisible(!chosenTitle.isEmpty());
    // Row 0 is the default when one exists, otherwise the first template read.
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

void TReporterFrm::selectId(int id)
{
    // There is no break, so the last match wins. An Id that is not listed leaves the selection
    // from Refill (row 0).
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->data(Qt::UserRole).toInt() == id)
            list_->setCurrentRow(i);
}

int TReporterFrm::SelectedId() const
{
    const QListWidgetItem *item = list_->currentItem();
    // A current item that was deselected counts as no selection and gives 0.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

QString TReporterFrm::selectedTitle() const
{
    const QListWidgetItem *item = list_->currentItem();
    return item ? item->text() : QString();
}

bool TReporterFrm::needSelection()
{
    // An Id of 0 is taken as "nothing selected".
    if (SelectedId() != 0)
        return true;
    ShowMsg(QStringLiteral("请先从左框列表中选中您要操作的项目."));
    return false;
}

void TReporterFrm::PreviewSelected()
{
    if (!needSelection() || !reper_)
        return;
    // Preview prepares the job's pages from the chosen template. The chooser is accepted first,
    // and the preview is opened on the chooser's parent rather than on the closing chooser.
    reper_->Preview(SelectedId());
    accept();
    PreviewShower(*reper_, parentWidget());
}

void TReporterFrm::NewTemplate()
{
    QString title;
    // Cancel, or a title that is only spaces, adds nothing. The title is stored trimmed.
    if (!InputBox(this, QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), title)
        || title.trimmed().isEmpty())
        return;
    TRep::AddTemplate(title.trimmed(), groupId_);
    Refill();
}

void TReporterFrm::DeleteSelected()
{
    if (!needSelection())
        return;
    const QString text = QStringLiteral("\r\n确定要删除") + selectedTitle() + QStringLiteral("吗?\t");
    if (!MessageSink().Ask(text, TMessageSink::Icon::Warning, TMessageSink::Buttons::OkCancel))
        return;
    // The list is rebuilt after deletion, which selects row 0.
    TRep::DeleteTemplate(SelectedId());
    Refill();
}

void TReporterFrm::RenameSelected()
{
    if (!needSelection())
        return;
    QString title = selectedTitle();
    if (!InputBox(this, QStringLiteral("修改报表标题"), QStringLiteral("请输入新的报表名称:\t\t"), title)
        || title.trimmed().isEmpty())
        return;
    TRep::RenameTemplate(SelectedId(), title.trimmed());
    Refill();
}

void TReporterFrm::DesignSelected()
{
    if (!needSelection() || !reper_)
        return;
    const int id = SelectedId();
    // Design loads the template into the job, and ShowDesigner blocks until the designer closes.
    reper_->Design(id);
    ShowDesigner(*reper_, this);
    // Back above the window that opened it, with the list as saved.
    Refill();
    selectId(id);
    raise();
    activateWindow();
}

void TReporterFrm::SetDefaultSelected()
{
    if (!needSelection())
        return;
    const int id = SelectedId();
    // Refill moves the new default to row 0, so selectId follows it there.
    TTemplateDefaults::Set(groupId_, id);
    Refill();
    selectId(id);
}

int TReporterFrm::ImportFile(const QString &fileName, const QString &title)
{
    TReportTemplate probe;
    try {
        // The file is first loaded into a throwaway template, so a file that is not a template
        // leaves no empty row behind.
        probe.LoadFromFile(fileName);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        return 0;
    }
    // The new row is created first, then loaded into a fresh job and its content replaced from the
    // file. Tag is set to the new Id so that SaveTemplate stores it under that row.
    const int id = TRep::AddTemplate(title, groupId_);
    TRep job;
    job.LoadTemplate(id);
    job.Report().LoadFromFile(fileName);
    job.Report().Tag = id;
    job.SaveTemplate();
    Refill();
    selectId(id);
    return id;
}

bool TReporterFrm::ExportSelected(const QString &fileName)
{
    if (!needSelection())
        return false;
    TRep job;
    job.LoadTemplate(SelectedId());
    // An undesigned template is refused before any file is created.
    if (job.Report().IsEmpty()) {
        ShowMsg(QStringLiteral("该打印样式还没有设计, 没有可导出的内容."));
        return false;
    }
    try {
        job.Report().SaveToFile(fileName);
    } catch (const EReportError &e) {
        ShowMsg(e.Message());
        return false;
    }
    return true;
}

void TReporterFrm::importClicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入"), QString(), TDesignerFrm::FileFilter);
    if (file.isEmpty())
        return;
    // completeBaseName drops only the last suffix: "a.b.fr3" suggests "a.b".
    QString title = QFileInfo(file).completeBaseName();
    if (!InputBox(this, QStringLiteral("添加报表"), QStringLiteral("请输入报表名称:\t\t"), title) || title.trimmed().isEmpty())
        return;
    ImportFile(file, title.trimmed());
}

void TReporterFrm::exportClicked()
{
    if (!needSelection())
        return;
    QFileDialog dlg(this, QStringLiteral("导出"), selectedTitle(), TDesignerFrm::FileFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // "fr3" is appended only when the typed name has no suffix.
    dlg.setDefaultSuffix(QStringLiteral("fr3"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
        ExportSelected(dlg.selectedFiles().constFirst());
}

// QRect's right() and bottom() are the last pixel inside, hence the +1 in each edge test. Example
// on a 1920x1080 screen with a 420x320 frame: a cursor at (500,400) gives (290,320). A cursor at
// (500,1000) would overflow the bottom, so the frame is centred at (750,380). A cursor at (100,50)
// gives (-110,-30), which becomes (10,10).
QPoint TReporterFrm::Placement(const QPoint &cursor, const QSize &size, const QRect &screen)
{
    int left = cursor.x() - size.width() / 2;
    int top = cursor.y() - size.height() / 4;
    if (top + size.height() > screen.bottom() + 1 || left + size.width() > screen.right() + 1) {
        left = screen.left() + (screen.width() - size.width()) / 2;
        top = screen.top() + (screen.height() - size.height()) / 2;
    }
    if (left < screen.left())
        left = screen.left() + 10;
    if (top < screen.top())
        top = screen.top() + 10;
    if (left + size.width() > screen.right() + 1)
        left = screen.right() + 1 - size.width();
    if (top + size.height() > screen.bottom() + 1)
        top = screen.bottom() + 1 - size.height();
    return {left, top};
}

void TReporterFrm::showEvent(QShowEvent *event)
{
    TaFrm::showEvent(event);
    if (const QScreen *screen = this->screen()) {
        // Never larger than the screen.
        const QRect avail = screen->availableGeometry();
        // The frame size, not the client size, is passed to Placement, so the title bar and
        // borders are kept on screen too.
        const QSize frameExtra = frameGeometry().size() - geometry().size();
        const QSize size = this->size().boundedTo(avail.size() - frameExtra);
        if (size != this->size())
            resize(size);
        move(Placement(QCursor::pos(), size + frameExtra, avail));
    }
}
