/*
 * Lays out a two-column goods dialog whose edits and captions are registered by field name, so
 * Edit and Caption find them. The constructor fills every edit and the catalogue picker from the
 * caller's record. Record builds a copy of that record from the edits and the picked catalogue.
 * Accepting first requires a code and a name, then writes Record into the caller's reference and
 * hands it to the save callback; the dialog is accepted only if the callback returns true or there
 * is no callback.
 */
#include "master/ui/buWareEditorFrm.h"

#include "data/MessageSink.h"
#include "master/WareCaptions.h"
#include "master/WareCataSet.h"
#include "master/ui/WarecataPickerFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A ClassId that VariantToInt reads as 0 or below gives Id -1 (no catalogue). An empty CataPath
// falls back to the bare name: ClassId 7, CataName "Tools" and no path give Id 7 and Path "Tools".
RWareCata cataOf(const RWare &ware)
{
    RWareCata cata;
    cata.Id = VariantToInt(ware.ClassId) > 0 ? VariantToInt(ware.ClassId) : -1;
    cata.Code = ware.CataCode;
    cata.Name = ware.CataName;
    cata.Path = ware.CataPath.isEmpty() ? ware.CataName : ware.CataPath;
    return cata;
}

// Looks up a column key such as "WareS03" through WareCaption, so the captions the user set are
// shown.
QString label(const char *name) { return WareCaption(QString::fromLatin1(name)); }

} // namespace

TbuWareEditorFrm::TbuWareEditorFrm(RWare &ware, TSave onSave, QWidget *parent)
    : TADlgFrm(parent), ware_(ware), onSave_(std::move(onSave)), cata_(new TPickEdit(this)), grid_(new QGridLayout)
{
    setObjectName(QStringLiteral("buWareEditorFrm"));
    setWindowTitle(ware.Id == 0 ? QStringLiteral("添加") : QStringLiteral("修改"));

    // Two columns of fields: the goods texts on the left, the user's slots
    // on the right.
    Body()->addLayout(grid_);
    addEdit(QStringLiteral("LookId"), label("WareS03"), 30);
    addEdit(QStringLiteral("Code"), label("WareS01"), 30);
    addEdit(QStringLiteral("Name"), label("WareS02"), 30);
    addEdit(QStringLiteral("PartNo"), label("WareS04"), 200);
    addEdit(QStringLiteral("Brand"), label("WareS05"), 30);
    addEdit(QStringLiteral("Package"), label("WareS06"), 30);
    addEdit(QStringLiteral("Barcode"), label("WareS07"), 30);
    addEdit(QStringLiteral("Unit"), label("WareS12"), 30);
    auto *cataCaption = new QLabel(QStringLiteral("分类"), this);
    grid_->addWidget(cataCaption, nextRow_, 0);
    grid_->addWidget(cata_, nextRow_++, 1);
    captions_.insert(QStringLiteral("Cata"), cataCaption);
    // Remembers how tall the left column is, then restarts at row 0 so the slots fill columns 2
    // and 3 beside the goods texts.
    const int leftRows = nextRow_;
    nextRow_ = 0;
    for (const char *slot : {"S08", "S09", "S10", "S11"})
        addEdit(QString::fromLatin1(slot), label(QByteArray("Ware").append(slot).constData()), 50);
    for (const char *slot : {"F01", "F02", "F03", "F04", "F05"})
        addEdit(QString::fromLatin1(slot), label(QByteArray("Ware").append(slot).constData()), 20, true);
    // The remark goes below the longer column. The left column has 9 rows (8 edits plus the
    // catalogue), and so does the right (4 text and 5 number slots), so the remark lands on row 9.
    nextRow_ = std::max(nextRow_, leftRows);
    auto *noteCaption = new QLabel(QStringLiteral("备注"), this);
    auto *note = new TzqEdit(this);
    note->setMaxLength(50);
    grid_->addWidget(noteCaption, nextRow_, 0);
    // The remark spans columns 1 to 3, under both edit columns.
    grid_->addWidget(note, nextRow_++, 1, 1, 3);
    edits_.insert(QStringLiteral("Note"), note);
    captions_.insert(QStringLiteral("Note"), noteCaption);
    auto *hint = new QLabel(QStringLiteral("标签可以在文件菜单下选项中设置!"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    grid_->addWidget(hint, nextRow_++, 0, 1, 4);

    // The catalogue is chosen with "..." (emptying the text chooses none).
    cata_->SetKind(CataPickKind());
    // Typed text never becomes a catalogue: the path of the held one comes
    // back (none once the text was emptied).
    connect(cata_, &QLineEdit::textEdited, this, [this] { cata_->setText(cata_->GetPicked<RWareCata>().Path); });
    // The picker holds the record and its text is set separately, so the shown path and the held
    // catalogue start out the same.
    cata_->SetPicked(cataOf(ware));
    cata_->setText(cataOf(ware).Path);

    // Each name must be a key addEdit or the remark registered, because Edit returns null for a
    // name it does not know.
    const std::pair<const char *, const QString *> texts[] = {
        {"LookId", &ware.LookId}, {"Code", &ware.Code},       {"Name", &ware.Name}, {"PartNo", &ware.PartNo},
        {"Brand", &ware.Brand},   {"Package", &ware.Package}, {"Barcode", &ware.Barcode}, {"Unit", &ware.Unit},
        {"S08", &ware.S08},       {"S09", &ware.S09},         {"S10", &ware.S10},   {"S11", &ware.S11},
        {"Note", &ware.Note}};
    for (const auto &[field, value] : texts)
        Edit(QString::fromLatin1(field))->setText(*value);
    const std::pair<const char *, const QVariant *> numbers[] = {
        {"F01", &ware.F01}, {"F02", &ware.F02}, {"F03", &ware.F03}, {"F04", &ware.F04}, {"F05", &ware.F05}};
    for (const auto &[field, value] : numbers)
        Edit(QString::fromLatin1(field))->SetAsVariant(*value);
    Edit(QStringLiteral("Code"))->setFocus();
}

// Places a caption and its edit in the next row of the current column and registers both under
// Field. Number edits and three-character names starting with "S" go to columns 2 and 3; all
// others go to columns 0 and 1.
TzqEdit *TbuWareEditorFrm::addEdit(const QString &field, const QString &caption, int maxLength, bool number)
{
    auto *edit = new TzqEdit(this);
    edit->setMaxLength(maxLength);
    if (number) {
        edit->EditType = TEditType::etNumber;
        edit->setAlignment(Qt::AlignRight);
    }
    auto *captionLabel = new QLabel(caption, this);
    const bool slot = number || (field.startsWith(QLatin1Char('S')) && field.size() == 3);
    const int column = slot ? 2 : 0;
    grid_->addWidget(captionLabel, nextRow_, column);
    grid_->addWidget(edit, nextRow_++, column + 1);
    edits_.insert(field, edit);
    captions_.insert(field, captionLabel);
    return edit;
}

bool TbuWareEditorFrm::Execute(RWare &ware, const TSave &onSave, QWidget *owner)
{
    // The dialog lives on the stack for the modal run. Ware is the reference it writes into on
    // acceptance.
    TbuWareEditorFrm editor(ware, onSave, owner);
    return editor.exec() == QDialog::Accepted;
}

RWare TbuWareEditorFrm::Record() const
{
    // Starting from a copy keeps the values of columns that have no edit.
    RWare ware = ware_;
    const RWareCata cata = cata_->GetPicked<RWareCata>();
    // Only an Id above 0 counts as classed. Otherwise all four catalogue columns are cleared, and
    // ClassId becomes a null variant.
    const bool classed = cata.Id > 0;
    ware.ClassId = classed ? QVariant(cata.Id) : QVariant();
    ware.CataCode = classed ? cata.Code : QString();
    ware.CataName = classed ? cata.Name : QString();
    ware.CataPath = classed ? cata.Path : QString();
    const std::pair<const char *, QString *> texts[] = {
        {"LookId", &ware.LookId}, {"Code", &ware.Code},       {"Name", &ware.Name}, {"PartNo", &ware.PartNo},
        {"Brand", &ware.Brand},   {"Package", &ware.Package}, {"Barcode", &ware.Barcode}, {"Unit", &ware.Unit},
        {"S08", &ware.S08},       {"S09", &ware.S09},         {"S10", &ware.S10},   {"S11", &ware.S11},
        {"Note", &ware.Note}};
    for (const auto &[field, value] : texts)
        *value = Edit(QString::fromLatin1(field))->text();
    const std::pair<const char *, QVariant *> numbers[] = {
        {"F01", &ware.F01}, {"F02", &ware.F02}, {"F03", &ware.F03}, {"F04", &ware.F04}, {"F05", &ware.F05}};
    for (const auto &[field, value] : numbers)
        *value = Edit(QString::fromLatin1(field))->AsVariant();
    return ware;
}

bool TbuWareEditorFrm::filled(const QString &field)
{
    TzqEdit *edit = Edit(field);
    // Text that is only whitespace counts as empty. The message uses the caption label's current
    // text.
    if (!edit->text().trimmed().isEmpty())
        return true;
    // ShowMsg frames the text with "\r\n" before and a tab after.
    ShowMsg(QStringLiteral("请填写%1.\t").arg(Caption(field)->text()));
    edit->setFocus();
    return false;
}

bool TbuWareEditorFrm::Accepting()
{
    // Code is checked before Name, so the first empty one of the two gets the focus.
    if (!filled(QStringLiteral("Code")) || !filled(QStringLiteral("Name")))
        return false;
    // The reference is updated before the callback, so the callback works on the caller's record
    // itself and can set values such as a new Id there.
    ware_ = Record();
    return !onSave_ || onSave_(ware_);
}
