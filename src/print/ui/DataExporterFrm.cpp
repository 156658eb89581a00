/*
 * Builds a two-page export wizard over a data set. The first page moves field entries between an
 * available list and an ordered selected list, and the second picks an output format from a radio
 * group and names a target file. Each list item carries its field index in Qt::UserRole, so moving
 * or reordering entries never loses which field it stands for. Next advances the pages; on the
 * last page it runs finish, which validates the input, asks before overwriting, passes the
 * indexes, format id and file name to TDataExporter::Export, and then offers to open the result.
 */
#include "print/ui/DataExporterFrm.h"

#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "print/DataExporter.h"
#include "screens/GridExport.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QListWidget *newList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    // Single selection matters because moveEntry, MoveUp and MoveDown act on currentRow alone.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

QPushButton *newButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // With autoDefault off, focusing one of these buttons does not make it the button that Enter
    // presses in the dialog.
    b->setAutoDefault(false);
    return b;
}

// Moves the current entry of From to the end of To; From keeps its selection
// at the same position (or at its last entry).
void moveEntry(QListWidget *from, QListWidget *to)
{
    // A row of -1 means there is no current entry, so nothing moves.
    const int row = from->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item out of From and addItem gives that same item to To, so its UserRole
    // field index travels with it.
    QListWidgetItem *item = from->takeItem(row);
    to->addItem(item);
    // Example: taking row 3 of 4 entries leaves a count of 3, and min(3, 2) selects the new last
    // entry; an emptied list gets setCurrentRow(-1).
    from->setCurrentRow(std::min(row, from->count() - 1));
}

} // namespace

// Builds both pages, fills the available list with every field in data-set order, wires the
// signals, and starts on page 1 with Add, Remove, Up, Down and Prior disabled.
TDataExporterFrm::TDataExporterFrm(QWidget *owner, TMemDataSet *dataSet)
    : TaFrm(owner), dataSet_(dataSet), pages_(new QStackedWidget(this)), available_(newList(this)),
      selected_(newList(this)), add_(newButton(QStringLiteral(" >"), this)),
      remove_(newButton(QStringLiteral("< "), this)), up_(newButton(QStringLiteral("上移"), this)),
      down_(newButton(QStringLiteral("下移"), this)), formats_(new QButtonGroup(this)), file_(new QLineEdit(this)),
      prior_(newButton(QStringLiteral("上一步(&P)"), this)), next_(newButton(QStringLiteral("下一步(&N)"), this)),
      cancel_(newButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("DataExporterFrm"));
    setWindowTitle(QStringLiteral("导出..."));

    // Page 1: the fields.
    auto *page1 = new QWidget;
    auto *g1 = new QGridLayout(page1);
    g1->addWidget(new QLabel(QStringLiteral("选择数据列")), 0, 0, 1, 3);
    g1->addWidget(new QLabel(QStringLiteral("可选项")), 1, 0);
    g1->addWidget(new QLabel(QStringLiteral("已选项")), 1, 2);
    g1->addWidget(available_, 2, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(add_);
    middle->addWidget(remove_);
    middle->addStretch(1);
    g1->addLayout(middle, 2, 1);
    g1->addWidget(selected_, 2, 2);
    auto *order = new QVBoxLayout;
    order->addStretch(1);
    order->addWidget(up_);
    order->addWidget(down_);
    order->addStretch(1);
    g1->addLayout(order, 2, 3);
    auto *hint = new QLabel(QStringLiteral("双击左边列表中的项目或按\" >\"按钮选择要导出的列,用\"上移\"和\"下移\"按钮调整它们的顺序."));
    hint->setWordWrap(true);
    g1->addWidget(hint, 3, 0, 1, 4);

    // Page 2: format and file.
    auto *page2 = new QWidget;
    auto *l2 = new QVBoxLayout(page2);
    l2->addWidget(new QLabel(QStringLiteral("输出")));
    auto *formatBox = new QGroupBox(QStringLiteral("输出格式"));
    auto *fl = new QVBoxLayout(formatBox);
    formats_->setExclusive(true);
    // Button ids equal format indexes, so checkedId and idClicked yield the index TDataExporter
    // expects; no button is checked until the user or SetFormatIndex picks one.
    for (int i = 0; i < TDataExporter::FormatCount(); ++i) {
        auto *radio = new QRadioButton(TDataExporter::FormatCaption(i));
        formats_->addButton(radio, i);
        fl->addWidget(radio);
    }
    l2->addWidget(formatBox);
    auto *placeBox = new QGroupBox(QStringLiteral("输出位置"));
    auto *pl = new QHBoxLayout(placeBox);
    pl->addWidget(new QLabel(QStringLiteral("文件")));
    pl->addWidget(file_, 1);
    auto *browse = newButton(QStringLiteral("浏览..."), this);
    pl->addWidget(browse);
    l2->addWidget(placeBox);
    l2->addStretch(1);

    pages_->addWidget(page1);
    pages_->addWidget(page2);

    auto *help = newButton(QStringLiteral("帮助"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(ButtonRow({prior_, next_, cancel_, help}));

    // Every field, shown or not, under its display label.
    for (int i = 0; i < dataSet_->FieldCount(); ++i) {
        auto *item = new QListWidgetItem(dataSet_->Fields(i)->Caption(), available_);
        // Export uses this stored index rather than the caption text.
        item->setData(Qt::UserRole, i);
    }
    // With no current row, Add stays disabled until an entry is clicked.
    available_->setCurrentRow(-1);

    connect(available_, &QListWidget::itemClicked, this, [this] { updateButtons(); });
    connect(selected_, &QListWidget::itemClicked, this, [this] { updateButtons(); });
    connect(available_, &QListWidget::itemDoubleClicked, this, [this] { MoveToSelected(true); });
    connect(selected_, &QListWidget::itemDoubleClicked, this, [this] { MoveToAvailable(true); });
    connect(add_, &QPushButton::clicked, this, [this] { MoveToSelected(true); });
    connect(remove_, &QPushButton::clicked, this, [this] { MoveToAvailable(true); });
    connect(up_, &QPushButton::clicked, this, &TDataExporterFrm::MoveUp);
    connect(down_, &QPushButton::clicked, this, &TDataExporterFrm::MoveDown);
    connect(next_, &QPushButton::clicked, this, &TDataExporterFrm::GoNext);
    connect(prior_, &QPushButton::clicked, this, &TDataExporterFrm::GoPrior);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(); });
    connect(browse, &QPushButton::clicked, this, &TDataExporterFrm::Browse);
    // idClicked fires only on user clicks, which is why SetFormatIndex calls formatChosen itself.
    connect(formats_, &QButtonGroup::idClicked, this, [this](int id) { formatChosen(id); });

    add_->setEnabled(false);
    remove_->setEnabled(false);
    up_->setEnabled(false);
    down_->setEnabled(false);
    prior_->setEnabled(false);
    pages_->setCurrentIndex(0);
    resize(520, 380);
}

QString TDataExporterFrm::SelectedFields() const
{
    QStringList captions;
    for (int i = 0; i < selected_->count(); ++i)
        captions << selected_->item(i)->text();
    // SetSelectedFields accepts the '\n' separator used here, so this output can be fed back to
    // it.
    return captions.join(QLatin1Char('\n'));
}

void TDataExporterFrm::SetSelectedFields(const QString &captions)
{
    // Example: "A\r\n\r\nB" yields A and B because empty lines are dropped. A caption missing from
    // the available list is skipped, and when several entries share a caption, the first match
    // moves.
    for (const QString &caption : captions.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) {
        const QList<QListWidgetItem *> found = available_->findItems(caption, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        selected_->addItem(available_->takeItem(available_->row(found.first())));
    }
    updateButtons();
}

QList<int> TDataExporterFrm::SelectedFieldIndexes() const
{
    QList<int> fields;
    for (int i = 0; i < selected_->count(); ++i)
        fields << selected_->item(i)->data(Qt::UserRole).toInt();
    return fields;
}

int TDataExporterFrm::Page() const { return pages_->currentIndex(); }

int TDataExporterFrm::FormatIndex() const { return formats_->checkedId(); }

void TDataExporterFrm::SetFormatIndex(int index)
{
    // An index with no button, such as -1, is ignored and leaves the current choice unchanged.
    if (QAbstractButton *b = formats_->button(index)) {
        b->setChecked(true);
        formatChosen(index);
    }
}

void TDataExporterFrm::updateButtons()
{
    // A current item alone is not enough; it must also be highlighted before Remove, Up and Down
    // are enabled.
    const bool inSelected = selected_->currentItem() && selected_->currentItem()->isSelected();
    add_->setEnabled(available_->currentItem() != nullptr && available_->count() > 0);
    remove_->setEnabled(inSelected);
    up_->setEnabled(inSelected);
    down_->setEnabled(inSelected);
}

void TDataExporterFrm::MoveToSelected(bool fromClick)
{
    moveEntry(available_, selected_);
    add_->setEnabled(available_->count() > 0);
    if (fromClick)
        available_->setFocus();
}

void TDataExporterFrm::MoveToAvailable(bool fromClick)
{
    moveEntry(selected_, available_);
    const bool any = selected_->count() > 0;
    remove_->setEnabled(any);
    up_->setEnabled(any);
    down_->setEnabled(any);
    if (fromClick)
        selected_->setFocus();
}

void TDataExporterFrm::MoveUp()
{
    // Row 0 is already at the top, and -1 means nothing is current.
    const int row = selected_->currentRow();
    if (row <= 0)
        return;
    // Example: moving row 2 of [A,B,C] takes C, inserts it at row 1 to give [A,C,B], and keeps it
    // current.
    selected_->insertItem(row - 1, selected_->takeItem(row));
    selected_->setCurrentRow(row - 1);
    updateButtons();
}

void TDataExporterFrm::MoveDown()
{
    const int row = selected_->currentRow();
    // The last row cannot move down; with 3 entries, only rows 0 and 1 can.
    if (row < 0 || row >= selected_->count() - 1)
        return;
    selected_->insertItem(row + 1, selected_->takeItem(row));
    selected_->setCurrentRow(row + 1);
    updateButtons();
}

void TDataExporterFrm::GoNext()
{
    // With two pages, the first call shows page 2 and relabels Next; only a call made on the last
    // page runs finish.
    if (pages_->currentIndex() < pages_->count() - 1) {
        pages_->setCurrentIndex(pages_->currentIndex() + 1);
        prior_->setEnabled(true);
        if (pages_->currentIndex() == pages_->count() - 1)
            next_->setText(QStringLiteral("确定(&N)"));
        return;
    }
    // accept runs only when finish succeeds, so any failed check leaves the dialog open on page 2.
    if (finish())
        accept();
}

void TDataExporterFrm::GoPrior()
{
    if (pages_->currentIndex() == 0)
        return;
    pages_->setCurrentIndex(pages_->currentIndex() - 1);
    next_->setText(QStringLiteral("下一步(&N)"));
    // Prior disables itself once the first page is reached.
    prior_->setEnabled(pages_->currentIndex() > 0);
}

void TDataExporterFrm::formatChosen(int index)
{
    const QString text = file_->text();
    // An empty file field is left alone; otherwise the name is passed through ChangeExtension with
    // the chosen format's extension.
    if (!text.isEmpty())
        file_->setText(TDataExporter::ChangeExtension(text, TDataExporter::FormatExtension(index)));
}

void TDataExporterFrm::Browse()
{
    const int format = FormatIndex();
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Overwriting is confirmed later in finish, so the user is asked only once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Without a chosen format, the dialog has no name filter and no default suffix.
    if (format >= 0) {
        dialog.setNameFilter(TDataExporter::DialogFilter(format));
        dialog.setDefaultSuffix(TDataExporter::FormatExtension(format));
    }
    if (!file_->text().isEmpty())
        dialog.selectFile(file_->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        file_->setText(dialog.selectedFiles().constFirst());
}

bool TDataExporterFrm::finish()
{
    // The checks run in order (columns, format, file); the first one to fail shows its message and
    // keeps the dialog open.
    if (selected_->count() == 0) {
        ShowPlainMsg(QStringLiteral("没有选择任何要导出的列,请返回上一步并选择."));
        return false;
    }
    const int format = FormatIndex();
    if (format < 0) {
        ShowPlainMsg(QStringLiteral("必须指定要导出的格式."));
        return false;
    }
    // The trimmed name is used for the existence check and the export, while the field itself
    // keeps any spaces.
    const QString fileName = file_->text().trimmed();
    if (fileName.isEmpty()) {
        ShowPlainMsg(QStringLiteral("必须指定要导出的文件位置."));
        file_->setFocus();
        return false;
    }
    // Answering No stops before anything is written.
    if (QFileInfo::exists(fileName)
        && !MessageSink().Ask(QStringLiteral("\r\n该文件已经存在,是否继续执行并覆盖文件?"), TMessageSink::Icon::Warning,
                              TMessageSink::Buttons::YesNo))
        return false;
    // Failures thrown as std::exception are shown and keep the dialog open; other exception types
    // propagate.
    try {
        TDataExporter::Export(*dataSet_, SelectedFieldIndexes(), format, fileName);
    } catch (const std::exception &e) {
        MessageSink().Show(QString::fromUtf8(e.what()), TMessageSink::Icon::Error);
        return false;
    }
    // The count shown is the whole data set's RecordCount. finish returns true whether or not the
    // user chooses to open the file.
    if (MessageSink().Ask(QStringLiteral("\r\n数据导出成功,共 %1条记录,是否现在就打开?    ").arg(dataSet_->RecordCount()),
                          TMessageSink::Icon::Question, TMessageSink::Buttons::OkCancel))
        OpenWithDesktop(fileName);
    return true;
}
