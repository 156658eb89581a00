/*
 * Edits one supplier document's descriptive fields in a modal dialog. The constructor lays out a
 * two-column grid, fills it from the received record and allows choosing a file only when the
 * record's dlId is not positive. Ok copies the editable fields onto a copy of the record and hands
 * that copy to the save callback. Only on success does the dialog keep the copy and close, and
 * Execute then passes it back to the caller.
 */
#include "master/ui/SupDocsEditorFrm.h"

#include "session/Globals.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqMemo.h"

#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TSupDocsEditorFrm::TSupDocsEditorFrm(const RSupplierDoc &doc, TSaveFn onSave, QWidget *owner)
    : TaFrm(owner), doc_(doc), onSave_(std::move(onSave)), from_(new TzqEdit(this)),
      choose_(new QPushButton(QStringLiteral("选择..."), this)), name_(new TzqEdit(this)),
      bizDate_(new TzqDateTimePicker(this)), handman_(new TzqEdit(this)), notes_(new TzqMemo(this)),
      billman_(new TzqEdit(this)), billTime_(new TzqEdit(this)), ok_(new QPushButton(QStringLiteral("确定"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("SupDocsEditorFrm"));
    setWindowTitle(QStringLiteral("供应商文档"));
    resize(460, 360);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("请选择一个文件"), this), 0, 0);
    auto *fromRow = new QHBoxLayout;
    from_->setReadOnly(true);
    // Auto-default is turned off so that pressing Enter does not open the file chooser.
    choose_->setAutoDefault(false);
    fromRow->addWidget(from_, 1);
    fromRow->addWidget(choose_);
    grid->addLayout(fromRow, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("文档名称"), this), 1, 0);
    grid->addWidget(name_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("获取日期"), this), 2, 0);
    bizDate_->SetShowCheckbox(false);
    bizDate_->Editor()->setDisplayFormat(DateFormat);
    grid->addWidget(bizDate_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("经手人"), this), 3, 0);
    grid->addWidget(handman_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注"), this), 4, 0, Qt::AlignTop);
    grid->addWidget(notes_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("编制人"), this), 5, 0);
    grid->addWidget(billman_, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("编制时间"), this), 6, 0);
    grid->addWidget(billTime_, 6, 1);
    layout->addLayout(grid, 1);
    layout->addLayout(ButtonRow({ok_, cancel_}));

    name_->setMaxLength(50);
    handman_->setMaxLength(50);
    // Billman and BillTime are only shown here; Ok never copies them back into the record.
    billman_->setReadOnly(true);
    billTime_->setReadOnly(true);

    // Stored content is never replaced: a file is chosen for new documents only.
    const bool isNew = doc_.dlId <= 0;
    from_->setEnabled(isNew);
    choose_->setEnabled(isNew);

    from_->setText(doc_.DocFrom);
    name_->setText(doc_.DocName);
    // A record without a date shows today at midnight.
    if (doc_.BizDate.isNull())
        bizDate_->SetAsDate(QDate::currentDate().startOfDay());
    else
        bizDate_->SetAsDate(doc_.BizDate);
    handman_->setText(doc_.Handman);
    notes_->setPlainText(doc_.dlNotes);
    billman_->setText(doc_.Billman);
    billTime_->setText(doc_.BillTime.isValid() ? doc_.BillTime.toString(DateTimeFormat) : QString());

    connect(choose_, &QPushButton::clicked, this, &TSupDocsEditorFrm::ChooseFile);
    connect(ok_, &QPushButton::clicked, this, &TSupDocsEditorFrm::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TSupDocsEditorFrm::Execute(RSupplierDoc &doc, TSaveFn onSave, QWidget *owner)
{
    // The dialog lives on the stack and is gone when Execute returns, so Doc() is copied out
    // before that.
    TSupDocsEditorFrm frm(doc, std::move(onSave), owner);
    if (frm.exec() != QDialog::Accepted)
        return false;
    // doc changes only on OK; on cancel the caller's record stays as it was.
    doc = frm.Doc();
    return true;
}

QLineEdit *TSupDocsEditorFrm::FromEdit() const { return from_; }

void TSupDocsEditorFrm::SetDocFrom(const QString &path)
{
    // Enforces the same rule as the disabled controls when SetDocFrom is called directly.
    if (doc_.dlId > 0)
        return;
    from_->setText(path);
    // For example, a path ending in reports/offer.pdf names the document offer.pdf, replacing any
    // name already typed.
    name_->setText(QFileInfo(path).fileName());
}

void TSupDocsEditorFrm::ChooseFile()
{
    // The chooser starts from the path already chosen. An empty result means the chooser was
    // cancelled, and nothing changes.
    const QString path = QFileDialog::getOpenFileName(this, QString(), from_->text());
    if (!path.isEmpty())
        SetDocFrom(path);
}

void TSupDocsEditorFrm::Ok()
{
    RSupplierDoc d = doc_;
    // A stored document keeps its DocFrom, whatever the field shows.
    if (d.dlId <= 0)
        d.DocFrom = from_->text();
    d.DocName = name_->text();
    d.BizDate = bizDate_->AsDate();
    d.Handman = handman_->text();
    d.dlNotes = notes_->toPlainText();
    // With no callback, or a false result, the dialog stays open with the edits intact and doc_
    // unchanged.
    if (onSave_ && onSave_(d)) {
        doc_ = d;
        accept();
    }
}
