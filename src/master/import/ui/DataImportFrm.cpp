/*
 * A four-page wizard (file, sheet, mapping, review) that imports a spreadsheet through a
 * TMasterImporter. GoNext leaves a page only when its step succeeds. openFile opens the TWorkbook
 * and previews the first sheet. openSheet builds a TSourceSheet and fills the preview table.
 * buildMapping gives each target field a combo of source columns, preset by AutoMapping. loadRows
 * has the importer load and check all rows, and Finish saves them. workbook_ and sheet_ are kept
 * across pages and released by closeSource. busy_ blocks navigation while a load or save runs, and
 * showProgress processes events during it.
 */
#include "master/import/ui/DataImportFrm.h"

#include "data/Exceptions.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "master/MasterLists.h"
#include "master/import/ExampleWorkbook.h"
#include "master/import/MasterImporters.h"
#include "master/import/SourceSheet.h"
#include "master/import/Workbook.h"
#include "screens/GridExport.h"
#include "screens/ui/zqDBGrid.h"
#include "screens/ui/zqPopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

namespace {

// The sheet page shows this many rows; the load reads them all.
constexpr int kImportPreviewRows = 1000;

// The readers refuse what would not fit long before; this is what is left
// should the memory still run out.
const QString kOutOfMemory = QStringLiteral("\r\n内存不足,无法读取这个文件;本次导入已取消.\t");

// With autoDefault off, a button does not become the dialog default when it takes focus, so Enter
// does not press it.
QPushButton *importButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}

QLabel *importLabel(const QString &text, bool bold = false)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// Doubles keep 15 significant digits, so 0.1 shows as "0.1" rather than its full binary expansion.
// Null and invalid values show as empty.
QString importCellText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return v.toString();
    }
}

} // namespace

// The pages are added to the stack in the order of the FilePage, SheetPage, MappingPage and
// ReviewPage indices that showPage passes to setCurrentIndex, and the order must stay in step with
// them.
TDataImportFrm::TDataImportFrm(TMasterImporter &importer, QWidget *owner)
    : TaFrm(owner), importer_(importer), pages_(new QStackedWidget(this)), file_(new QLineEdit(this)),
      example_(new QLineEdit(this)), openExample_(importButton(QStringLiteral("打开"), this)),
      sheets_(new QComboBox(this)), source_(new QTableWidget(this)), mapping_(new QTableWidget(this)),
      review_(new TzqDBGrid(this)), existing_(new QLabel(this)), progress_(new QProgressBar(this)),
      prior_(importButton(QStringLiteral("上一步(&P)"), this)), next_(importButton(QStringLiteral("下一步"), this)),
      ok_(importButton(QStringLiteral("确定"), this)), cancel_(importButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("DataImportFrm"));
    setWindowTitle(QStringLiteral("导入"));

    // 1: the file.
    auto *filePage = new QWidget;
    auto *l1 = new QVBoxLayout(filePage);
    l1->addWidget(importLabel(QStringLiteral("欢迎使用数据导入向导。"), true));
    l1->addSpacing(12);
    l1->addWidget(importLabel(QStringLiteral("请选择将要导入的 Excel 文件")));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    auto *browse = importButton(QStringLiteral("..."), this);
    browse->setFixedWidth(32);
    fileRow->addWidget(browse);
    l1->addLayout(fileRow);
    l1->addSpacing(12);
    l1->addWidget(importLabel(QStringLiteral("您可以参照此 Excel 模版来制作源文件")));
    auto *exampleRow = new QHBoxLayout;
    example_->setReadOnly(true);
    example_->setText(QDir::toNativeSeparators(ExampleWorkbook::PathFor(importer_)));
    // The example the line names is there from the first use on.
    if (!QFileInfo::exists(ExampleWorkbook::PathFor(importer_))) {
        try {
            ExampleWorkbook::WriteFor(importer_);
        } catch (const std::runtime_error &) {
            // "打开" writes it again and says why it cannot
        }
    }
    exampleRow->addWidget(example_, 1);
    exampleRow->addWidget(openExample_);
    l1->addLayout(exampleRow);
    l1->addStretch(1);

    // 2: the sheet.
    auto *sheetPage = new QWidget;
    auto *l2 = new QVBoxLayout(sheetPage);
    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("请选择一个表名：")));
    sheets_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sheetRow->addWidget(sheets_);
    sheetRow->addStretch(1);
    l2->addLayout(sheetRow);
    source_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l2->addWidget(source_, 1);
    l2->addWidget(importLabel(QStringLiteral("提示：以上是将要导入的数据，请检查是否有误。")));

    // 3: the mapping.
    auto *mappingPage = new QWidget;
    auto *l3 = new QVBoxLayout(mappingPage);
    l3->addWidget(importLabel(QStringLiteral("指定对应关系"), true));
    auto *hints = new QGridLayout;
    hints->addWidget(importLabel(QStringLiteral("目标字段"), true), 0, 0);
    hints->addWidget(importLabel(QStringLiteral("是指本系统中该资料的项目名称(中文)")), 0, 1);
    hints->addWidget(importLabel(QStringLiteral("源字段"), true), 1, 0);
    hints->addWidget(importLabel(QStringLiteral("是指源文件中各列的标题名称")), 1, 1);
    hints->setColumnStretch(1, 1);
    l3->addLayout(hints);
    l3->addWidget(importLabel(QStringLiteral("请从源字段列表中选择相应的项目来匹配目标字段")));
    l3->addWidget(importLabel(QStringLiteral("若没有对应的源字段,则将该源字段设为空白即可")));
    l3->addWidget(importLabel(QStringLiteral("但是有些目标字段是必须的")));
    mapping_->setColumnCount(2);
    mapping_->setHorizontalHeaderLabels({QStringLiteral("目标字段"), QStringLiteral("源字段")});
    mapping_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mapping_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    mapping_->verticalHeader()->setVisible(false);
    mapping_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mapping_->setSelectionMode(QAbstractItemView::NoSelection);
    // One row per import field; each combo stays empty until buildMapping fills it with the
    // captions of the opened sheet.
    const QList<TField *> targets = importer_.ImportFields();
    mapping_->setRowCount(int(targets.size()));
    for (int i = 0; i < targets.size(); ++i) {
        mapping_->setItem(i, 0, new QTableWidgetItem(targets[i]->Caption()));
        mapping_->setCellWidget(i, 1, new QComboBox(mapping_));
    }
    l3->addWidget(mapping_, 1);

    // 4: the review.
    auto *reviewPage = new QWidget;
    auto *l4 = new QVBoxLayout(reviewPage);
    l4->addWidget(importLabel(QStringLiteral("确认导入以下数据:")));
    review_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    review_->PopupMenuZq()->InsertSeparator(0);
    review_->PopupMenuZq()->AddItem(QStringLiteral("删除"), [this] { DeleteSelectedRows(); }, true);
    // Rows the importer reports as already existing are painted yellow; the grid row number is
    // passed as the importer's row index, as updateExisting also counts them.
    review_->OnFieldDraw = [this](QPainter *, const QRect &, int, QStyleOptionViewItem &option, TField *) {
        if (importer_.RowExists(option.index.row()))
            option.backgroundBrush = QColor(255, 236, 160);
    };
    l4->addWidget(review_, 1);
    existing_->setWordWrap(true);
    l4->addWidget(existing_);

    pages_->addWidget(filePage);
    pages_->addWidget(sheetPage);
    pages_->addWidget(mappingPage);
    pages_->addWidget(reviewPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    layout->addLayout(ButtonRow({prior_, next_, ok_, cancel_}));

    connect(browse, &QPushButton::clicked, this, &TDataImportFrm::Browse);
    connect(openExample_, &QPushButton::clicked, this, &TDataImportFrm::OpenExample);
    // activated fires only on a user choice, so filling and presetting the combo in openFile does
    // not open the sheet a second time.
    connect(sheets_, &QComboBox::activated, this, [this](int index) { openSheet(index); });
    connect(next_, &QPushButton::clicked, this, &TDataImportFrm::GoNext);
    connect(prior_, &QPushButton::clicked, this, &TDataImportFrm::GoPrior);
    connect(ok_, &QPushButton::clicked, this, &TDataImportFrm::Finish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    showPage(FilePage);
    resize(640, 480);
}

TDataImportFrm::~TDataImportFrm()
{
    // The grid is detached from the importer's data set before the form's widgets are destroyed.
    review_->SetDataSet(nullptr);
}

bool TDataImportFrm::Execute(TMasterImporter &importer, QWidget *owner)
{
    // The dialog runs modally, and the importer must outlive it; the result is true only when
    // Finish accepted.
    TDataImportFrm frm(importer, owner);
    return frm.exec() == QDialog::Accepted;
}

int TDataImportFrm::CurrentPage() const { return pages_->currentIndex(); }

// Next is hidden on the review page, where OK replaces it; the bar shows only on the two pages
// whose steps report progress.
void TDataImportFrm::showPage(int page)
{
    pages_->setCurrentIndex(page);
    prior_->setVisible(page != FilePage);
    next_->setVisible(page != ReviewPage);
    ok_->setVisible(page == ReviewPage);
    next_->setText(page == SheetPage ? QStringLiteral("下一步(&N)") : QStringLiteral("下一步"));
    prior_->setText(page == SheetPage ? QStringLiteral("上一步(&P)") : QStringLiteral("上一步"));
    progress_->setVisible(page == MappingPage || page == ReviewPage);
}

void TDataImportFrm::warn(const QString &text) { MessageSink().Show(text, TMessageSink::Icon::Warning); }

void TDataImportFrm::showProgress(int position, int maximum)
{
    // A negative maximum gives a 0..0 range, which QProgressBar shows as a busy indicator rather
    // than a fill.
    progress_->setMaximum(maximum < 0 ? 0 : maximum);
    progress_->setValue(maximum < 0 ? 0 : qMin(position, maximum));
    // The bar and the wait cursor show while the rows stream in.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The sheet goes first because it was built on the workbook.
void TDataImportFrm::closeSource()
{
    sheet_.reset();
    workbook_.reset();
}

void TDataImportFrm::Browse()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), file_->text(),
                                                      QStringLiteral("Excel文件(*.xls *.xlsx);;CSV文件(*.csv);;所有文件(*)"));
    if (!name.isEmpty())
        file_->setText(QDir::toNativeSeparators(name));
}

void TDataImportFrm::OpenExample()
{
    // The source is let go first: the example may be the file chosen.
    source_->clear();
    closeSource();
    try {
        const QString path = ExampleWorkbook::WriteFor(importer_);
        example_->setText(QDir::toNativeSeparators(path));
        if (!OpenWithDesktop(path))
            warn(QStringLiteral("\r\n没有可以打开 %1 的程序.\r\n"
                                "打开 .xlsx 文件需要电子表格程序(例如 LibreOffice Calc 或 Gnumeric), "
                                "安装后再点\"打开\"; 也可以直接选中此文件作为源文件.\t")
                     .arg(QDir::toNativeSeparators(path)));
    } catch (const std::runtime_error &e) {
        warn(QStringLiteral("\r\n%1\t").arg(QString::fromUtf8(e.what())));
    }
}

bool TDataImportFrm::openFile()
{
    // Native separators are turned back and spaces trimmed before the existence check.
    const QString path = QDir::fromNativeSeparators(file_->text().trimmed());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        warn(QStringLiteral("\r\n源文件%1不存在,请检查.").arg(file_->text()));
        file_->setFocus();
        return false;
    }
    // The old source is closed before opening, so after a failure nothing stays open.
    closeSource();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every exit, including an exception not caught below.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        workbook_ = TWorkbook::Open(path);
    } catch (const EWorkbookError &e) {
        warn(QStringLiteral("\r\n%1\t").arg(e.Message()));
        file_->setFocus();
        return false;
    } catch (const std::bad_alloc &) {
        warn(kOutOfMemory);
        file_->setFocus();
        return false;
    }
    sheets_->clear();
    sheets_->addItems(workbook_->SheetNames());
    // Setting the index in code does not emit activated, so the sheet is opened explicitly.
    // openFile returns true even if that fails; sheet_ then stays null and the sheet page refuses
    // to go on.
    sheets_->setCurrentIndex(0);
    openSheet(0);
    return true;
}

// Everything is cleared first, so a failed open leaves an empty table and a null sheet_; an empty
// combo gives index -1.
void TDataImportFrm::openSheet(int index)
{
    sheet_.reset();
    source_->clear();
    source_->setRowCount(0);
    source_->setColumnCount(0);
    if (!workbook_ || index < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QList<QVariantList> rows;
    try {
        sheet_ = std::make_unique<TSourceSheet>(*workbook_, index);
        rows = sheet_->Preview(kImportPreviewRows);
    } catch (const EWorkbookError &e) {
        sheet_.reset();
        warn(QStringLiteral("\r\n%1\t").arg(e.Message()));
        return;
    } catch (const std::bad_alloc &) {
        sheet_.reset();
        warn(kOutOfMemory);
        return;
    }
    const QStringList captions = sheet_->Captions();
    source_->setColumnCount(int(captions.size()));
    source_->setHorizontalHeaderLabels(captions);
    source_->setRowCount(int(rows.size()));
    // Cells past the last caption are dropped; short rows leave their remaining cells empty.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < captions.size(); ++c)
            source_->setItem(r, c, new QTableWidgetItem(importCellText(rows[r][c])));
}

// Item 0 is blank with data -1, and every other item carries its column number as data, so Mapping
// returns columns rather than combo positions. The combos are rebuilt on each entry to the page,
// so AutoMapping's choices replace earlier manual ones.
void TDataImportFrm::buildMapping()
{
    const QStringList captions = sheet_ ? sheet_->Captions() : QStringList();
    const QList<int> automatic = importer_.AutoMapping(captions);
    for (int i = 0; i < mapping_->rowCount(); ++i) {
        auto *box = qobject_cast<QComboBox *>(mapping_->cellWidget(i, 1));
        box->clear();
        box->addItem(QString(), -1);
        for (int c = 0; c < captions.size(); ++c)
            box->addItem(captions[c], c);
        SetMapping(i, automatic.value(i, -1));
    }
}

QList<int> TDataImportFrm::Mapping() const
{
    QList<int> columns;
    for (int i = 0; i < mapping_->rowCount(); ++i) {
        const auto *box = qobject_cast<QComboBox *>(mapping_->cellWidget(i, 1));
        // A combo with no current item counts as unmapped (-1), the same as the blank item.
        columns << (box->currentIndex() < 0 ? -1 : box->currentData().toInt());
    }
    return columns;
}

void TDataImportFrm::SetMapping(int targetIndex, int sourceColumn)
{
    auto *box = qobject_cast<QComboBox *>(mapping_->cellWidget(targetIndex, 1));
    if (box)
        box->setCurrentIndex(qMax(0, box->findData(sourceColumn)));
}

// The grid stays detached during the load. The guard re-enables both buttons and clears busy_ on
// every exit. Only a full success reattaches the grid with the importer's layout and counts the
// existing rows; on failure the wizard stays on the mapping page.
bool TDataImportFrm::loadRows()
{
    if (!sheet_)
        return false;
    busy_ = true;
    prior_->setEnabled(false);
    next_->setEnabled(false);
    review_->SetDataSet(nullptr); // no repainting per appended row
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        prior_->setEnabled(true);
        next_->setEnabled(true);
        busy_ = false;
    });
    try {
        importer_.Reopen();
        importer_.LoadRows(*sheet_, Mapping(), [this](int position, int maximum) { showProgress(position, maximum); });
        importer_.ReadExisting();
    } catch (const EWorkbookError &e) {
        warn(QStringLiteral("\r\n%1\t").arg(e.Message()));
        return false;
    } catch (const EImportError &e) {
        warn(QStringLiteral("\r\n%1\t").arg(e.Message()));
        return false;
    } catch (const std::bad_alloc &) {
        importer_.Reopen();
        warn(kOutOfMemory);
        return false;
    }
    review_->SetLayoutId(importer_.LayoutId());
    review_->SetDataSet(importer_.Rows());
    updateExisting();
    return true;
}

// Counts the rows the importer marks as existing; the note is hidden when there are none.
void TDataImportFrm::updateExisting()
{
    TMemDataSet *rows = importer_.Rows();
    int existing = 0;
    for (int i = 0; i < rows->RecordCount(); ++i)
        if (importer_.RowExists(i))
            ++existing;
    existing_->setVisible(existing > 0);
    existing_->setText(QStringLiteral("其中 %1 行的%2在系统中已经存在(以黄色标出),导入后将重复;不需要的行可以右击选择\"删除\".")
                           .arg(existing)
                           .arg(importer_.ExistingWhat()));
}

void TDataImportFrm::GoNext()
{
    // busy_ guards any navigation that still reaches here during a load or save, on top of the
    // disabled buttons.
    if (busy_)
        return;
    switch (CurrentPage()) {
    case FilePage:
        if (openFile())
            showPage(SheetPage);
        break;
    case SheetPage:
        if (!sheet_) {
            warn(QStringLiteral("\r\n请选择一个表名.\t"));
            return;
        }
        buildMapping();
        showPage(MappingPage);
        break;
    case MappingPage:
        if (loadRows())
            showPage(ReviewPage);
        break;
    default:
        break;
    }
}

void TDataImportFrm::GoPrior()
{
    if (busy_)
        return;
    switch (CurrentPage()) {
    case SheetPage:
        showPage(FilePage);
        break;
    case MappingPage:
        showPage(SheetPage);
        break;
    case ReviewPage:
        // Leaving the review calls Reopen and resets the bar, so the next Next loads all rows
        // again with the mapping then chosen.
        importer_.Reopen();
        progress_->setValue(0);
        showPage(MappingPage);
        break;
    default:
        break;
    }
}

void TDataImportFrm::DeleteSelectedRows()
{
    TMemDataSet *rows = importer_.Rows();
    QList<int> selected = review_->SelectedRows();
    // With no selection, the current record is deleted.
    if (selected.isEmpty() && !rows->IsEmpty())
        selected << rows->RecNo();
    if (selected.isEmpty())
        return;
    if (!MessageSink().Ask(QStringLiteral("确定要删除所选中的行吗?"), TMessageSink::Icon::Warning,
                           TMessageSink::Buttons::OkCancel))
        return;
    rows->CheckBrowseMode();
    // Rows are deleted from the highest number down, so each deletion leaves the lower numbers
    // still to delete unchanged; rows 2 and 5 go as 5, then 2.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    for (const int row : std::as_const(selected)) {
        rows->SetRecNo(row);
        rows->Delete();
    }
    review_->clearSelection();
    // The count is redone because deleted rows may have been marked existing.
    updateExisting();
}

void TDataImportFrm::Finish()
{
    if (busy_)
        return;
    bool saved = false;
    QString failure;
    {
        busy_ = true;
        ok_->setEnabled(false);
        prior_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([this] {
            QApplication::restoreOverrideCursor();
            ok_->setEnabled(true);
            prior_->setEnabled(true);
            busy_ = false;
        });
        try {
            saved = importer_.ImportSave([this](int position, int maximum) { showProgress(position, maximum); });
            // A false return takes its text from the importer, and an EImportError gives its own
            // message; only a save that succeeded accepts the dialog.
            if (!saved)
                failure = importer_.ErrorText();
        } catch (const EImportError &e) {
            failure = e.Message();
        }
    }
    if (!saved) {
        warn(QStringLiteral("\r\n%1\t").arg(failure));
        return;
    }
    ShowMsgText(QStringLiteral("\r\n恭喜,数据导入成功.\t\t"));
    accept();
}

namespace {

// The importer lives on the stack for the length of the wizard; each importer type gives its own
// instantiation.
template <class Importer>
bool runImportWizard(QWidget *owner)
{
    Importer importer;
    return TDataImportFrm::Execute(importer, owner);
}

} // namespace

void InstallMasterImporters()
{
    // Each list's import hook is set to the wizard for its importer type.
    TWareListCore::KindImporter = runImportWizard<TWareImporter>;
    TSupplierListCore::Importer = runImportWizard<TSupplierImporter>;
    EmployeeImporter = runImportWizard<TEmployeeImporter>;
    TClientListCore::KindImporter = runImportWizard<TClientImporter>;
}
