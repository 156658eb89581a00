/*
 * Supplier editor window with a general page of text fields, a documents page, a supply-lines page
 * and any pages registered through AddPageMaker. ShowRecord is the one place that loads a supplier
 * into the fields, reloads the documents, supply lines and extra pages, and sets the state; Ok,
 * CancelEdit and NewRecord all end in it. The state decides which buttons are enabled: a stored
 * record allows new and delete, while a new or edited one allows OK and cancel. Saving and
 * deleting the supplier go through the callbacks, and documents and lines are stored by their own
 * sets.
 */
#include "master/ui/SupplierEditorFrm.h"

#include "session/Operator.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/MessageSink.h"
#include "data/PickList.h"
#include "master/DocTempFile.h"
#include "master/WareSet.h"
#include "master/ui/SupDocsEditorFrm.h"
#include "master/ui/SuppwareEditFrm.h"
#include "master/ui/SuppwarePickFrm.h"
#include "screens/ui/zqComboBox.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqMemo.h"
#include "screens/ui/zqPopupMenu.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// These are the grid layout ids of the documents grid and the supply-lines grid.
constexpr int kDocsLayout = 1277;
constexpr int kWaresLayout = 1288;

// The fields of the "常规" page in tab order: column and caption.
const QList<QPair<QString, QString>> &generalFields()
{
    // This order is both the tab order and the order of the two-column layout. Each column name is
    // also the key into edits_.
    static const QList<QPair<QString, QString>> fields{
        {QStringLiteral("Name"), QStringLiteral("供应商名称")}, {QStringLiteral("LookId"), QStringLiteral("助查码")},
        {QStringLiteral("Linkman"), QStringLiteral("联系人")},  {QStringLiteral("Mobile"), QStringLiteral("手机")},
        {QStringLiteral("Tel"), QStringLiteral("联系电话")},    {QStringLiteral("Fax"), QStringLiteral("传真号码")},
        {QStringLiteral("Addr"), QStringLiteral("联系地址")},   {QStringLiteral("Zip"), QStringLiteral("邮编")},
        {QStringLiteral("Url"), QStringLiteral("网址")},        {QStringLiteral("Email"), QStringLiteral("电子信箱")},
        {QStringLiteral("Lawman"), QStringLiteral("法人代表")}, {QStringLiteral("TaxId"), QStringLiteral("税号")},
        {QStringLiteral("Bank"), QStringLiteral("开户银行")},   {QStringLiteral("AccName"), QStringLiteral("开户名称")},
        {QStringLiteral("BankId"), QStringLiteral("银行帐号")}, {QStringLiteral("Supplies"), QStringLiteral("供应内容")}};
    return fields;
}

// The sizes of the supplier columns, so a field never takes more than its column holds.
int columnSize(const QString &field)
{
    static const QHash<QString, int> sizes{{QStringLiteral("Name"), 50},   {QStringLiteral("LookId"), 20},
                                           {QStringLiteral("Linkman"), 30}, {QStringLiteral("Zip"), 6},
                                           {QStringLiteral("Lawman"), 20},  {QStringLiteral("TaxId"), 30},
                                           {QStringLiteral("AccName"), 30}, {QStringLiteral("BankId"), 30}};
    // Columns not listed here take 50 characters.
    return sizes.value(field, 50);
}

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // Turning auto-default off keeps a focused button from becoming the one that Enter presses.
    b->setAutoDefault(false);
    return b;
}

QStringList pickListLines(int key)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]+"));
    // Splits on any run of line breaks and then trims each line. Lines that held only spaces
    // become empty and are removed, so "A\r\n \r\nB" gives A and B.
    QStringList lines = TPickList::GetList(key).split(lineBreak, Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

} // namespace

namespace SupplierEditorParts {

QList<std::pair<QString, TSupplierEditorFrm::TPageMaker>> &pageMakers()
{
    // Being a function-local static, the list exists from first use, whichever code registers a
    // page first. It holds caption and maker pairs in registration order.
    static QList<std::pair<QString, TSupplierEditorFrm::TPageMaker>> makers;
    return makers;
}

} // namespace SupplierEditorParts

TSupplierEditorFrm::TSupplierEditorFrm(const RSupplier &data, TSaveFn onSave, TDeleteFn onDelete, QWidget *owner)
    : TWinFrm(owner), onSave_(std::move(onSave)), onDelete_(std::move(onDelete)), docs_(new TSupplierDocsSet(this)),
      wares_(new TSuppwareSet(this))
{
    setObjectName(QStringLiteral("SupplierEditorFrm"));
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    new_ = button(QStringLiteral("新建"), this);
    delete_ = button(QStringLiteral("删除"), this);
    ok_ = button(QStringLiteral("确定"), this);
    cancel_ = button(QStringLiteral("取消"), this);
    close_ = button(QStringLiteral("关闭"), this);
    // The close button sits apart at the right end, after the stretch.
    for (QPushButton *b : {new_, delete_, ok_, cancel_})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(close_);
    layout->addLayout(bar);

    tabs_ = new QTabWidget(this);
    tabs_->addTab(buildGeneralPage(), QStringLiteral("常规"));
    tabs_->addTab(buildDocsPage(), QStringLiteral("文件"));
    tabs_->addTab(buildWaresPage(), QStringLiteral("供货"));
    // A maker may return null to add no page. Pages it does return are kept so that ShowRecord can
    // pass them the supplier id.
    for (const auto &[caption, make] : SupplierEditorParts::pageMakers())
        if (TSupplierEditorPage *page = make(this)) {
            tabs_->addTab(page, caption);
            addedPages_ << page;
        }
    layout->addWidget(tabs_, 1);

    connect(new_, &QPushButton::clicked, this, &TSupplierEditorFrm::NewRecord);
    connect(delete_, &QPushButton::clicked, this, &TSupplierEditorFrm::DeleteRecord);
    connect(ok_, &QPushButton::clicked, this, &TSupplierEditorFrm::Ok);
    connect(cancel_, &QPushButton::clicked, this, &TSupplierEditorFrm::CancelEdit);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    // This comes last because ShowRecord fills every field and page and sets the buttons, so all
    // of them must exist first.
    ShowRecord(data);
}

TSupplierEditorFrm::~TSupplierEditorFrm() = default;

void TSupplierEditorFrm::AddPageMaker(const QString &caption, TPageMaker make)
{
    auto &makers = SupplierEditorParts::pageMakers();
    // Registering a caption again replaces its maker in place and keeps its tab position; a new
    // caption goes to the end. Only editors built afterwards see the change.
    for (auto &entry : makers)
        if (entry.first == caption) {
            entry.second = std::move(make);
            return;
        }
    makers.append({caption, std::move(make)});
}

TSuppwarePickFrm *TSupplierEditorFrm::WarePicker() const { return picker_; }

void TSupplierEditorFrm::Execute(const RSupplier &data, TSaveFn onSave, TDeleteFn onDelete, QWidget *owner)
{
    CheckRight(1010);
    auto *frm = new TSupplierEditorFrm(data, std::move(onSave), std::move(onDelete), owner);
    frm->setWindowModality(Qt::ApplicationModal);
    frm->exec(); // deletes the window when it closes
}

QWidget *TSupplierEditorFrm::buildGeneralPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    const auto &fields = generalFields();
    // Two columns of label and field; Name first in tab order.
    const int half = int(fields.size() + 1) / 2;
    for (int i = 0; i < fields.size(); ++i) {
        auto *edit = new TzqEdit(page);
        edit->setMaxLength(columnSize(fields[i].first));
        edits_.insert(fields[i].first, edit);
        const int row = i % half;
        const int col = (i / half) * 2;
        grid->addWidget(new QLabel(fields[i].second, page), row, col);
        grid->addWidget(edit, row, col + 1);
        // textEdited fires only when the user types, not on setText in ShowRecord. The combo box
        // and the memo also signal on changes made in code, and loading_ guards against those.
        connect(edit, &QLineEdit::textEdited, this, &TSupplierEditorFrm::fieldChanged);
    }
    credits_ = new TzqComboBox(page);
    credits_->setEditable(true);
    credits_->addItems(pickListLines(PickListKey::CreditRatings));
    credits_->lineEdit()->setMaxLength(30);
    grid->addWidget(new QLabel(QStringLiteral("信誉评价"), page), half, 0);
    grid->addWidget(credits_, half, 1);
    connect(credits_, &QComboBox::currentTextChanged, this, &TSupplierEditorFrm::fieldChanged);
    note_ = new TzqMemo(page);
    grid->addWidget(new QLabel(QStringLiteral("备注"), page), half + 1, 0, Qt::AlignTop);
    // The note spans three grid columns, out to the second field column, and its row takes the
    // spare height.
    grid->addWidget(note_, half + 1, 1, 1, 3);
    connect(note_, &QPlainTextEdit::textChanged, this, &TSupplierEditorFrm::fieldChanged);
    grid->setRowStretch(half + 1, 1);

    QWidget *previous = edits_.value(fields.first().first);
    for (int i = 1; i < fields.size(); ++i) {
        QWidget *next = edits_.value(fields[i].first);
        setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, credits_);
    setTabOrder(credits_, note_);
    return page;
}

QWidget *TSupplierEditorFrm::buildDocsPage()
{
    auto *page = new QGroupBox(QStringLiteral("供应商相关文档"), this);
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    QPushButton *add = button(QStringLiteral("添加"), page);
    QPushButton *edit = button(QStringLiteral("修改"), page);
    QPushButton *del = button(QStringLiteral("删除"), page);
    QPushButton *open = button(QStringLiteral("打开"), page);
    QPushButton *more = button(QStringLiteral("高级▼"), page);
    for (QPushButton *b : {add, edit, del, open, more})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    docsGrid_ = new TzqDBGrid(page, kDocsLayout);
    docsGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    docsGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    docsGrid_->SetDataSet(docs_->DataSet());
    layout->addWidget(docsGrid_, 1);

    TzqPopupMenu *menu = docsGrid_->PopupMenuZq();
    menu->InsertSeparator(0);
    menu->AddItem(QStringLiteral("属性"), [this] { EditDoc(); }, true);
    menu->AddItem(QStringLiteral("删除"), [this] { DeleteDoc(); }, true);
    menu->AddItem(QStringLiteral("打开"), [this] { OpenDoc(); }, true);

    connect(add, &QPushButton::clicked, this, &TSupplierEditorFrm::AddDoc);
    connect(edit, &QPushButton::clicked, this, &TSupplierEditorFrm::EditDoc);
    connect(del, &QPushButton::clicked, this, &TSupplierEditorFrm::DeleteDoc);
    connect(open, &QPushButton::clicked, this, &TSupplierEditorFrm::OpenDoc);
    // The 高级▼ button pops up the grid's menu just below itself.
    connect(more, &QPushButton::clicked, this,
            [this, more] { docsGrid_->PopupMenuZq()->popup(more->mapToGlobal(more->rect().bottomLeft())); });
    // Double-clicking a document opens it rather than editing its properties.
    connect(docsGrid_, &QAbstractItemView::doubleClicked, this, &TSupplierEditorFrm::OpenDoc);
    return page;
}

QWidget *TSupplierEditorFrm::buildWaresPage()
{
    auto *page = new QGroupBox(QStringLiteral("供货明细"), this);
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    QPushButton *add = button(QStringLiteral("添加"), page);
    QPushButton *edit = button(QStringLiteral("修改"), page);
    QPushButton *del = button(QStringLiteral("删除"), page);
    QPushButton *more = button(QStringLiteral("高级"), page);
    for (QPushButton *b : {add, edit, del, more})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    waresGrid_ = new TzqDBGrid(page, kWaresLayout);
    waresGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    waresGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    waresGrid_->SetDataSet(wares_->DataSet());
    layout->addWidget(waresGrid_, 1);

    connect(add, &QPushButton::clicked, this, &TSupplierEditorFrm::AddWare);
    connect(edit, &QPushButton::clicked, this, &TSupplierEditorFrm::EditWare);
    connect(del, &QPushButton::clicked, this, &TSupplierEditorFrm::DeleteWare);
    connect(more, &QPushButton::clicked, this,
            [this, more] { waresGrid_->PopupMenuZq()->popup(more->mapToGlobal(more->rect().bottomLeft())); });
    connect(waresGrid_, &QAbstractItemView::doubleClicked, this, &TSupplierEditorFrm::EditWare);
    return page;
}

void TSupplierEditorFrm::ShowRecord(const RSupplier &data)
{
    data_ = data;
    // loading_ stays set while the fields are filled, so their change signals do not switch the
    // state to Changed.
    loading_ = true;
    edits_[QStringLiteral("Name")]->setText(data.Name);
    edits_[QStringLiteral("LookId")]->setText(data.LookId);
    edits_[QStringLiteral("Linkman")]->setText(data.Linkman);
    edits_[QStringLiteral("Mobile")]->setText(data.Mobile);
    edits_[QStringLiteral("Tel")]->setText(data.Tel);
    edits_[QStringLiteral("Fax")]->setText(data.Fax);
    edits_[QStringLiteral("Addr")]->setText(data.Addr);
    edits_[QStringLiteral("Zip")]->setText(data.Zip);
    edits_[QStringLiteral("Url")]->setText(data.Url);
    edits_[QStringLiteral("Email")]->setText(data.Email);
    edits_[QStringLiteral("Lawman")]->setText(data.LawMan);
    edits_[QStringLiteral("TaxId")]->setText(data.TaxId);
    edits_[QStringLiteral("Bank")]->setText(data.Bank);
    edits_[QStringLiteral("AccName")]->setText(data.AccName);
    edits_[QStringLiteral("BankId")]->setText(data.BankId);
    edits_[QStringLiteral("Supplies")]->setText(data.Supplies);
    // findText gives -1 for a rating that is not in the pick list, which clears the selection.
    // setEditText then shows the stored text anyway, because the box is editable.
    credits_->setCurrentIndex(credits_->findText(data.Credits));
    credits_->setEditText(data.Credits);
    note_->setPlainText(data.Note);
    loading_ = false;

    // Unlike the supply lines below, the documents and extra pages get the id without any check
    // for a new supplier.
    docs_->LoadDocs(data.Id);
    for (TSupplierEditorPage *page : addedPages_)
        page->ShowSupplier(data.Id);
    wares_->Where()->SetValue(QStringLiteral("SupplierId"), data.Id);
    if (data.Id > 0) {
        wares_->OpenWhere();
    } else {
        // Without a supplier the condition would be empty and read every
        // supplier's lines.
        TMemDataSet *lines = wares_->DataSet();
        if (lines->Active())
            lines->EmptyDataSet();
        else
            lines->CreateDataSet();
    }
    // lastStoredId_ survives NewRecord, so cancelling a new record returns to the supplier shown
    // before it.
    if (data.Id > 0)
        lastStoredId_ = data.Id;
    // A reload always ends in Stored or New, which clears any Changed state.
    setState(data.Id > 0 ? State::Stored : State::New);
}

void TSupplierEditorFrm::setState(State state)
{
    state_ = state;
    const bool stored = state == State::Stored;
    // The Changed state keeps the title of the state before it.
    if (state == State::New)
        setWindowTitle(QStringLiteral("新建供应商"));
    else if (stored)
        setWindowTitle(data_.Name);
    // Tabs 1 and 2, 文件 and 供货, are shown only for a stored supplier. Changed leaves their
    // visibility alone, so editing a stored supplier keeps them on screen.
    if (state != State::Changed) {
        tabs_->setTabVisible(1, stored);
        tabs_->setTabVisible(2, stored);
        if (!stored)
            tabs_->setCurrentIndex(0);
    }
    // In Stored, 新建 and 删除 are enabled and 确定 and 取消 are disabled; New and Changed do the reverse.
    new_->setEnabled(stored);
    delete_->setEnabled(stored);
    ok_->setEnabled(!stored);
    cancel_->setEnabled(!stored);
}

void TSupplierEditorFrm::fieldChanged()
{
    // Only the first edit after a load changes the state; later edits return early.
    if (!loading_ && state_ != State::Changed)
        setState(State::Changed);
}

RSupplier TSupplierEditorFrm::FieldsRecord() const
{
    // Starting from data_ keeps the id and any other fields that no control edits.
    RSupplier r = data_;
    // ReadTexts asks for each text field by its column name. A name that has no edit here reads as
    // an empty QString.
    TSupplierSet::ReadTexts(r, [this](const char *field) {
        const QLineEdit *edit = edits_.value(QLatin1String(field));
        return edit ? edit->text() : QString();
    });
    r.Credits = credits_->currentText();
    r.Note = note_->toPlainText();
    return r;
}

void TSupplierEditorFrm::Ok()
{
    QLineEdit *name = edits_[QStringLiteral("Name")];
    // A name made only of spaces counts as empty.
    if (name->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("请输入单位名称.\t"));
        name->setFocus();
        return;
    }
    RSupplier r = FieldsRecord();
    // ShowRecord(r) shows what the callback left in r, and a positive Id makes the window Stored.
    // A failed save leaves the fields and the Changed state as they are.
    if (onSave_ && onSave_(r))
        ShowRecord(r);
}

void TSupplierEditorFrm::CancelEdit()
{
    RSupplier stored;
    // Cancel reloads the last stored supplier by its id, dropping the edits. When there is no such
    // supplier, or it cannot be loaded, the window closes.
    if (lastStoredId_ > 0 && TSupplierSet::LoadSupplier(lastStoredId_, stored)) {
        ShowRecord(stored);
        return;
    }
    close();
}

void TSupplierEditorFrm::NewRecord() { ShowRecord(RSupplier()); }

void TSupplierEditorFrm::DeleteRecord()
{
    // There is nothing to delete for a supplier that has never been stored.
    if (data_.Id <= 0)
        return;
    if (!MessageSink().Ask(QStringLiteral("\r\n确定要删除' %1 '吗?\t").arg(data_.Name), TMessageSink::Icon::Warning,
                           TMessageSink::Buttons::OkCancel))
        return;
    // The window closes only when the delete callback reports success.
    if (onDelete_ && onDelete_(data_.Id))
        close();
}

// The document is taken by value because Execute writes the stored document back into its
// argument.
void TSupplierEditorFrm::editDoc(RSupplierDoc doc)
{
    TSupDocsEditorFrm::Execute(doc, [this](RSupplierDoc &d) { return docs_->SaveRow(d); }, this);
}

void TSupplierEditorFrm::AddDoc()
{
    if (data_.Id <= 0)
        return;
    RSupplierDoc doc;
    doc.SupplierId = data_.Id;
    // The time comes from the database server's clock. The business date is that day at midnight,
    // and the bill time is the full moment.
    const QDateTime now = Database->ServerNow();
    doc.BizDate = QDateTime(now.date(), QTime(0, 0));
    doc.Handman = CurOperator.LoginId;
    doc.Billman = CurOperator.LoginId;
    doc.BillTime = now;
    editDoc(doc);
}

void TSupplierEditorFrm::EditDoc()
{
    if (docs_->DataSet()->IsEmpty())
        return;
    editDoc(docs_->CurrentDoc());
}

void TSupplierEditorFrm::DeleteDoc()
{
    if (docs_->DataSet()->IsEmpty())
        return;
    if (ConfirmDelete(docs_->DocNameFld->AsString()))
        docs_->DeleteCurrent();
}

void TSupplierEditorFrm::OpenDoc()
{
    if (docs_->DataSet()->IsEmpty())
        return;
    QByteArray content;
    // The content is fetched only when the document is opened, and a failed load ends quietly.
    if (!TSupplierDocsSet::LoadDocData(docs_->dlIdFld->AsInteger(), content))
        return;
    const QString docName = docs_->DocNameFld->AsString();
    // The content is written to a temporary copy under the document's name. An empty path means
    // the write failed, and an EDocFileError naming the folder is thrown.
    const QString path = TDocTempFile::Write(docName, content);
    if (path.isEmpty())
        throw EDocFileError(QStringLiteral("%1: cannot write the temporary copy in %2").arg(docName, TDocTempFile::Folder()));
    // The desktop's default application for that file type opens the copy.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TSupplierEditorFrm::AddWare()
{
    if (data_.Id <= 0)
        return;
    // There is one picker per window, created on first use and reused afterwards. Each ware picked
    // there goes to PickedWare.
    if (!picker_)
        picker_ = new TSuppwarePickFrm([this](const RWare &ware) { return PickedWare(ware); }, this);
    picker_->show();
    picker_->raise();
    picker_->activateWindow();
}

bool TSupplierEditorFrm::PickedWare(const RWare &ware)
{
    RSuppware line;
    line.SupplierId = data_.Id;
    // The supplier name and contact come from the fields as currently typed, not from data_.
    line.SuppName = edits_[QStringLiteral("Name")]->text();
    line.SuppLinkman = edits_[QStringLiteral("Linkman")]->text();
    line.WareId = ware.Id;
    // The six ware texts fill WareS in this fixed order.
    const QString texts[6] = {ware.Code, ware.Name, ware.LookId, ware.PartNo, ware.Brand, ware.Package};
    for (int i = 0; i < 6; ++i)
        line.WareS[i] = texts[i];
    editWare(line);
    // Returns true for every pick, whether or not the line editor saved the line.
    return true;
}

void TSupplierEditorFrm::editWare(RSuppware line)
{
    TSuppwareEditFrm::Execute(line, [this](RSuppware &r) { return wares_->SaveRow(r); }, this);
}

void TSupplierEditorFrm::EditWare()
{
    if (!wares_->DataSet()->Active() || wares_->DataSet()->IsEmpty())
        return;
    RSuppware line;
    // ReadRow fills the line from the current row of the lines grid.
    wares_->ReadRow(line);
    editWare(line);
}

void TSupplierEditorFrm::DeleteWare()
{
    if (!wares_->DataSet()->Active() || wares_->DataSet()->IsEmpty())
        return;
    // The current line is deleted only after OK in the warning prompt.
    if (MessageSink().Ask(QStringLiteral("\r\n确定要删除此供货信息吗?\t"), TMessageSink::Icon::Warning,
                          TMessageSink::Buttons::OkCancel))
        wares_->DeleteCurrent();
}
