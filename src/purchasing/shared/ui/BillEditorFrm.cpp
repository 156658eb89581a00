/*
 * Base window for editing one purchasing document. It has a header laid out by the subclass, a
 * grid of lines, side buttons, a note and a status bar, all built by BuildEditor through virtual
 * hooks such as BuildHeader, LineDataSet and EditableLineFields. The window's state (new,
 * modified, browse, closed or audited) drives everything: SetState enables actions and header
 * controls and makes the lines read-only, and each command returns early unless the state allows
 * it. Documents are shown through LoadCurrent and ShowCurrent, and header and line edits move
 * browse to modified through MarkModified. Writes raise ownWrite_ so that this window's own change
 * notices are ignored, while changes made elsewhere show a bar that offers a reload.
 */
#include "purchasing/shared/ui/BillEditorFrm.h"

#include "data/ChangeMarker.h"
#include "data/ChangeNotices.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/FormatFloat.h"
#include "data/Labels.h"
#include "data/MemDataSet.h"
#include "data/MessageSink.h"
#include "master/ui/UisComboBox.h"
#include "purchasing/shared/BillRecord.h"
#include "purchasing/shared/BillStore.h"
#include "purchasing/shared/ui/BillEditorParts.h"
#include "purchasing/shared/ui/BillFinderFrm.h"
#include "screens/GridLayout.h"
#include "screens/ui/ChangeBar.h"
#include "screens/ui/RecordChangedBar.h"
#include "screens/ui/zqBillGrid.h"
#include "screens/ui/zqDateTimePicker.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqPopupMenu.h"
#include "session/Globals.h"
#include "session/Operator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the background of header controls while the document is not open, and the focus colour
// of read-only TzqEdit fields.
const QColor ReadOnlyColor(255, 251, 240);

// A null value gives an empty text. A string value is parsed with ParseDateTimeText, and any other
// value is converted directly. A value that still yields no valid time is shown as its raw text.
QString timeText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QDateTime dt = value.typeId() == QMetaType::QString ? ParseDateTimeText(value.toString()) : value.toDateTime();
    return dt.isValid() ? dt.toString(DateTimeFormat) : value.toString();
}

} // namespace

TBillEditorFrm::TBillEditorFrm(QWidget *owner)
    : TaFrm(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    // Closing deletes the window, so closeEvent is the last point at which an unsaved document can
    // be kept.
    setAttribute(Qt::WA_DeleteOnClose);
    PlaceNearCursorOnShow = false;
    // The header and the lines up to their amounts without scrolling on a
    // 1280x800 screen (ShowBeside keeps it on the screen).
    resize(1200, 660);
}

TBillEditorFrm::~TBillEditorFrm() = default;

// The returned word is shown after the bill name in the window title.
QString TBillEditorFrm::StateWord(TBillState state)
{
    switch (state) {
    case bsNew: return QStringLiteral("新建");
    case bsModified: return QStringLiteral("修改");
    case bsBrowse: return QStringLiteral("浏览");
    case bsClosed: return QStringLiteral("关闭");
    case bsAudited: return QStringLiteral("审核");
    }
    return QString();
}

// The order of steps matters. Every toolbar and line action must be registered before showEmpty
// ends in SetState, which looks them up by caption and uses the result directly. The menus must
// also exist before RefreshCommandMenus fills them.
void TBillEditorFrm::BuildEditor()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);

    // Toolbar, left to right.
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar action gets its caption as its object name, so Action(caption) can find it
    // later.
    auto add = [this, bar](const QString &caption, auto slot) {
        QAction *a = bar->addAction(caption);
        a->setObjectName(caption);
        connect(a, &QAction::triggered, this, slot);
        actions_.append(a);
        return a;
    };
    add(QStringLiteral("帮助"), [this] { ShowHelp(); });
    setup_ = new QToolButton(bar);
    setup_->setText(QStringLiteral("设置"));
    setup_->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(setup_);
    add(QStringLiteral("删除"), &TBillEditorFrm::DeleteBill);
    add(QStringLiteral("复制"), &TBillEditorFrm::CopyBill);
    add(QStringLiteral("新建"), &TBillEditorFrm::NewBill);
    add(QStringLiteral("取消"), &TBillEditorFrm::CancelEdit);
    add(QStringLiteral("保存"), [this] { SaveBill(); });
    // The audit action is kept directly because SetState switches its text between audit and
    // unaudit, while its object name stays the audit caption.
    auditAction_ = add(QStringLiteral("审核"), &TBillEditorFrm::AuditBill);
    add(QStringLiteral("打印"), &TBillEditorFrm::PrintBill);
    add(QStringLiteral("查找"), &TBillEditorFrm::FindBill);
    add(QStringLiteral("上一单"), &TBillEditorFrm::PriorBill);
    add(QStringLiteral("下一单"), &TBillEditorFrm::NextBill);
    add(QStringLiteral("退出"), [this] { close(); });
    layout->addWidget(bar);
    changed_ = new TRecordChangedBar(this);
    layout->addWidget(changed_);
    connect(changed_, &TRecordChangedBar::ReloadRequested, this, [this] { reloadCurrent(); });
    // Change notices arrive for every document; documentChanged filters out all that do not
    // concern the one shown.
    connect(&TChangeNotices::Instance(), &TChangeNotices::Changed, this, &TBillEditorFrm::documentChanged);

    // Header panel: the number on top, then the type's fields.
    auto *header = new QGridLayout;
    codeLabel_ = new QLabel(QStringLiteral("NO. "), this);
    QFont codeFont = codeLabel_->font();
    codeFont.setBold(true);
    codeLabel_->setFont(codeFont);
    codeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *title = new QLabel(BillName(), this);
    QFont titleFont = title->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(codeLabel_);
    layout->addLayout(top);
    BuildHeader(header);
    layout->addLayout(header);

    // Lines with the side panel.
    grid_ = new TzqBillGrid(this, GridLayoutId());
    TMemDataSet *lines = LineDataSet();
    const QStringList editable = EditableLineFields();
    for (int i = 0; i < lines->FieldCount(); ++i) {
        TField *f = lines->Fields(i);
        // Every line field starts read-only unless EditableLineFields lists it (compared
        // case-insensitively). applyLineReadOnly later toggles only the listed fields, so the
        // other fields stay read-only in every state.
        f->ReadOnly = !editable.contains(f->FieldName, Qt::CaseInsensitive);
    }
    grid_->SetDataSet(lines);
    // Quantities are always typed positive (a return is an arrival of a
    // return type, its sign applied by every sum), so a negative one is a
    // slip; a negative price may be a rebate, so it is asked about.
    grid_->SetFieldSignRule(QtyFieldName(), TSignRule::Refuse);
    grid_->SetFieldSignRule(QStringLiteral("Price"), TSignRule::Ask);
    hideUnnamedSpareColumns();
    for (const QString &name : SumLineFields())
        if (const TField *f = lines->FindField(name))
            grid_->SetColumnSum(f);
    // A new line typed into the grid goes through AddLines, so the line guards and the picker
    // apply to it as well.
    grid_->OnNewLine = [this] { AddLines(); };
    // The setup button and the grid's context menu share one menu, so the line actions inserted at
    // positions 0 and 1, with a separator at 2, head both of them.
    setup_->setMenu(grid_->PopupMenuZq());

    // The line actions head the grid's menu.
    auto *addAction = new QAction(QStringLiteral("添加"), this);
    addAction->setObjectName(QStringLiteral("添加"));
    connect(addAction, &QAction::triggered, this, &TBillEditorFrm::AddLines);
    auto *delAction = new QAction(QStringLiteral("删除"), this);
    // The object name differs from the caption because the toolbar's delete action already uses
    // that caption as its name.
    delAction->setObjectName(QStringLiteral("删除明细"));
    connect(delAction, &QAction::triggered, this, &TBillEditorFrm::DeleteLine);
    grid_->PopupMenuZq()->InsertAction(addAction, 0);
    grid_->PopupMenuZq()->InsertAction(delAction, 1);
    grid_->PopupMenuZq()->InsertSeparator(2);
    actions_ << addAction << delAction;

    auto *middle = new QHBoxLayout;
    middle->addWidget(grid_, 1);
    auto *side = new QVBoxLayout;
    addLine_ = new QPushButton(AddLinesCaption(), this);
    delLine_ = new QPushButton(QStringLiteral("删除该行"), this);
    generate_ = new QPushButton(QStringLiteral("生成▼"), this);
    related_ = new QPushButton(QStringLiteral("相关▼"), this);
    for (QPushButton *b : {addLine_, delLine_, generate_, related_}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    BuildLineSide(side);
    side->addStretch(1);
    middle->addLayout(side);
    // Without a line grid the middle row gets no stretch, and the grid and line buttons are
    // hidden. The stretch is added below instead, and the window shrinks to 760x300. The generate
    // and related buttons stay.
    layout->addLayout(middle, HasLineGrid() ? 1 : 0);
    if (!HasLineGrid()) {
        for (QWidget *w : std::initializer_list<QWidget *>{grid_, addLine_, delLine_})
            w->hide();
        layout->addStretch(1);
        resize(760, 300);
    }
    connect(addLine_, &QPushButton::clicked, this, &TBillEditorFrm::AddLines);
    connect(delLine_, &QPushButton::clicked, this, &TBillEditorFrm::DeleteLine);
    generateMenu_ = new QMenu(generate_);
    generate_->setMenu(generateMenu_);
    generate_->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { width: 0px; }")); // the caption has its arrow
    relatedMenu_ = new QMenu(related_);
    related_->setMenu(relatedMenu_);
    related_->setStyleSheet(generate_->styleSheet());
    // Each of these buttons shows only when the subclass puts entries into its menu.
    RefreshCommandMenus();

    // Remark and status bar.
    auto *remark = new QHBoxLayout;
    BuildFooter(remark);
    remark->addWidget(new QLabel(NoteCaption(), this));
    note_ = new TzqEdit(this);
    note_->setMaxLength(50);
    remark->addWidget(note_, 1);
    layout->addLayout(remark);
    // The note is registered as a header control, so it follows the state and marks the document
    // modified.
    AddHeaderControl(note_);
    auto *status = new QStatusBar(this);
    // Four status parts share the width equally; ShowHead fills them and StatusText reads them by
    // index 0 to 3.
    for (QLabel *&part : status_) {
        part = new QLabel(this);
        status->addWidget(part, 1);
    }
    layout->addWidget(status);

    // Edits of the lines turn a stored document into a modified one.
    connect(lines, &TMemDataSet::RowChanged, this, [this] { MarkModified(); });
    connect(lines, &TMemDataSet::RowInserted, this, [this] { MarkModified(); });
    connect(lines, &TMemDataSet::RowRemoved, this, [this] { MarkModified(); });

    // The window starts with no document, in the closed state.
    showEmpty();
}

void TBillEditorFrm::hideUnnamedSpareColumns()
{
    QString saved;
    // If the saved layout cannot be read, nothing is hidden.
    try {
        saved = TGridLayout::Read(GridLayoutId());
    } catch (const std::exception &) {
        return;
    }
    if (!saved.isEmpty())
        return; // the user's own columns
    // Spare goods fields still under their placeholder caption ("属性1" ...)
    // hold nothing yet; shown, they push the quantities off the screen.
    for (int i = 8; i <= 11; ++i) {
        const QString name = QStringLiteral("WareS%1").arg(i, 2, 10, QLatin1Char('0'));
        const int column = grid_->FindColumn(name);
        const TField *f = grid_->ColumnField(column);
        if (f && f->Caption() == TLabels::InitialCaption(name))
            grid_->SetColumnVisible(column, false);
    }
}

QAction *TBillEditorFrm::Action(const QString &caption) const
{
    // The first action whose object name matches is returned; null when none matches.
    for (QAction *a : actions_)
        if (a->objectName() == caption)
            return a;
    return nullptr;
}

void TBillEditorFrm::RefreshCommandMenus()
{
    // The menus are cleared before being refilled, so this can be called again whenever the
    // subclass's commands change without duplicating entries.
    generateMenu_->clear();
    FillGenerateMenu(generateMenu_);
    generate_->setVisible(!generateMenu_->isEmpty());
    relatedMenu_->clear();
    FillRelatedMenu(relatedMenu_);
    related_->setVisible(!relatedMenu_->isEmpty());
}

TBillFinderFrm *TBillEditorFrm::OwnedFinder() const { return finder_; }

// An index outside 0 to 3 gives an empty text; for example, part 4 returns "".
QString TBillEditorFrm::StatusText(int part) const { return part >= 0 && part < 4 ? status_[part]->text() : QString(); }

QHBoxLayout *TBillEditorFrm::WithPickButton(TComboBox *box)
{
    auto *row = new QHBoxLayout;
    row->addWidget(box, 1);
    // Clicks are ignored while the document is closed or audited, matching the disabled header
    // controls.
    row->addWidget(PickButton(this, [this, box] {
        if (State() != bsClosed && State() != bsAudited)
            box->PickRecord();
    }));
    return row;
}

QString TBillEditorFrm::FundTotalText() const
{
    const TMemDataSet *lines = LineDataSet();
    double sum = 0;
    if (lines && lines->Active()) {
        // The sum runs over every row of the Fund column. With no active line set the sum is zero.
        // For example, 12.5 and 3 give "合计: 15.50".
        const int fund = lines->FieldByName(QStringLiteral("Fund"))->Index();
        for (int r = 0; r < lines->RecordCount(); ++r)
            sum += VariantToDouble(lines->ValueAt(r, fund));
    }
    return QStringLiteral("合计: %1").arg(FormatFloat(QStringLiteral("0.00"), sum));
}

void TBillEditorFrm::AddHeaderControl(QWidget *control)
{
    headerControls_.append(control);
    // A read-only field keeps the read-only look when focused.
    if (auto *zq = qobject_cast<TzqEdit *>(control))
        zq->ColorOnReadOnly = ReadOnlyColor;
    auto changed = [this] { MarkModified(); };
    // The casts are tried in order, and the first match decides which signal marks the document
    // modified. A control matching none of them still follows the state but never marks it
    // modified.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, changed);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    else if (auto *picker = qobject_cast<TzqDateTimePicker *>(control)) {
        // A picker marks the document modified both when its date changes and when any of its tick
        // boxes is toggled, so unticking a date counts as an edit.
        connect(picker->Editor(), &QDateTimeEdit::dateTimeChanged, this, changed);
        for (QCheckBox *box : picker->findChildren<QCheckBox *>())
            connect(box, &QCheckBox::toggled, this, changed);
    } else if (auto *check = qobject_cast<QAbstractButton *>(control))
        connect(check, &QAbstractButton::toggled, this, changed);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
}

void TBillEditorFrm::MarkModified()
{
    // Only a stored document moves, from browse to modified. A new one stays new, closed and
    // audited ones are untouched, and nothing changes while Loading() is true.
    if (!Loading() && state_ == bsBrowse)
        SetState(bsModified);
}

TBillEditorFrm::TBillState TBillEditorFrm::StoredState() const
{
    // A document counts as audited exactly when it has a check time.
    return CurrentHead().CheckTime.isNull() ? bsBrowse : bsAudited;
}

void TBillEditorFrm::applyLineReadOnly(bool readOnly)
{
    TMemDataSet *lines = LineDataSet();
    const QStringList editable = EditableLineFields();
    for (const QString &name : editable)
        if (TField *f = lines->FindField(name))
            f->ReadOnly = readOnly;
    // The viewport is repainted so that the cells show the new read-only state at once.
    grid_->viewport()->update();
}

void TBillEditorFrm::SetState(TBillState state)
{
    state_ = state;
    // "editing" covers new and modified, "stored" covers browse and audited, and "open" is
    // everything except closed and audited.
    const bool editing = state == bsNew || state == bsModified;
    const bool stored = state == bsBrowse || state == bsAudited;
    const bool open = state != bsClosed && state != bsAudited;
    Action(QStringLiteral("保存"))->setEnabled(editing);
    Action(QStringLiteral("取消"))->setEnabled(editing);
    // Navigation and new are disabled while editing, so unsaved changes can only leave through
    // save, cancel or close.
    for (const char *caption : {"新建", "查找", "上一单", "下一单"})
        Action(QString::fromUtf8(caption))->setEnabled(!editing);
    // Delete is allowed only in browse, so an audited document must be unaudited before it can be
    // deleted.
    Action(QStringLiteral("删除"))->setEnabled(state == bsBrowse);
    auditAction_->setEnabled(stored);
    auditAction_->setText(state == bsAudited ? QStringLiteral("反审") : QStringLiteral("审核"));
    Action(QStringLiteral("复制"))->setEnabled(stored);
    Action(QStringLiteral("打印"))->setEnabled(stored);
    Action(QStringLiteral("添加"))->setEnabled(open);
    Action(QStringLiteral("删除明细"))->setEnabled(open);
    addLine_->setEnabled(open);
    delLine_->setEnabled(open);
    for (QWidget *control : headerControls_) {
        // Line edits are made read-only rather than disabled; every other header control is
        // disabled.
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setReadOnly(!open);
        else
            control->setEnabled(open);
        SetBaseColor(control, open ? palette().color(QPalette::Base) : ReadOnlyColor);
    }
    applyLineReadOnly(!open);
    // The generate commands work only from an audited document.
    generate_->setEnabled(state == bsAudited);
    setWindowTitle(QStringLiteral("%1 - %2").arg(BillName(), StateWord(state)));
}

void TBillEditorFrm::ShowHead(const RBillHead &bill)
{
    // This fills the number, the note and the four status parts, with both times formatted through
    // timeText.
    codeLabel_->setText(QStringLiteral("NO. %1").arg(bill.Code));
    note_->setText(bill.Note);
    status_[0]->setText(QStringLiteral("制单人: %1").arg(bill.Billman));
    status_[1]->setText(QStringLiteral("制单时间: %1").arg(timeText(bill.BillTime)));
    status_[2]->setText(QStringLiteral("审核人: %1").arg(bill.Checkman));
    status_[3]->setText(QStringLiteral("审核时间: %1").arg(timeText(bill.CheckTime)));
}

void TBillEditorFrm::ShowUnsaved(const std::function<void()> &fill)
{
    {
        // The fill runs inside the guard's scope, and the state becomes new only after the guard
        // has ended.
        TLoadGuard guard(this);
        fill();
    }
    SetState(bsNew);
}

void TBillEditorFrm::ShowCurrent()
{
    // The change bar is hidden and the file marker is taken before the load, so that only changes
    // made after this point are reported.
    changed_->setVisible(false);
    noteFileMarker();
    {
        TLoadGuard guard(this);
        ShowCurrentBill();
    }
    // An Id below 1 means the document has not been stored yet, so it is shown as new.
    SetState(CurrentHead().Id < 1 ? bsNew : StoredState());
}

void TBillEditorFrm::documentChanged(const RChangeNotice &notice)
{
    const int id = CurrentHead().Id;
    // The notice is ignored while this window is writing, when no stored document is shown, when
    // the window is closed, or when it concerns another id or table. The table is compared
    // case-insensitively.
    if (ownWrite_ > 0 || id < 1 || state_ == bsClosed || notice.Id != id
        || notice.Table.compare(BillType(Kind()).HeaderTable, Qt::CaseInsensitive) != 0)
        return;
    changed_->ShowChange(notice.What);
}

void TBillEditorFrm::noteFileMarker()
{
    fileMarker_.clear();
    // A marker is taken only on a connected SQLite database. An empty marker, including after a
    // database error, switches off the check in changeEvent.
    if (!Database || !Database->Connected() || Database->Dialect() != TSqlDialect::Sqlite)
        return;
    try {
        fileMarker_ = OtherConnectionsMarker(*Database);
    } catch (const EDatabaseError &) {
    }
}

void TBillEditorFrm::changeEvent(QEvent *event)
{
    TaFrm::changeEvent(event);
    // The check runs only when the window becomes active and has a marker and a stored document.
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || fileMarker_.isEmpty()
        || CurrentHead().Id < 1 || state_ == bsClosed)
        return;
    try {
        const QString now = OtherConnectionsMarker(*Database);
        if (now == fileMarker_)
            return;
        // The new marker is stored before asking, so one outside change is reported only once. The
        // kind of change defaults to Saved unless ChangedSince sets another.
        fileMarker_ = now;
        RChangeNotice::Kind what = RChangeNotice::Kind::Saved;
        if (BillStore::ChangedSince(TBillDescriptor::Of(Kind()), CurrentHead(), what))
            changed_->ShowChange(what);
    } catch (const EDatabaseError &) {
        // Looked at again at the next activation.
    }
}

void TBillEditorFrm::reloadCurrent()
{
    const int id = CurrentHead().Id;
    // If the document cannot be loaded any more, for example because it was deleted elsewhere, the
    // window falls back to the empty, closed state.
    if (id < 1 || !LoadCurrent(id))
        showEmpty();
    else
        ShowCurrent();
}

void TBillEditorFrm::showEmpty()
{
    ClearCurrent();
    changed_->setVisible(false);
    {
        TLoadGuard guard(this);
        ShowCurrentBill();
    }
    SetState(bsClosed);
}

bool TBillEditorFrm::loadById(int id)
{
    // An id of 0 or below returns false without a message, so PriorBill and NextBill stay silent
    // when there is no neighbour.
    if (id <= 0)
        return false;
    if (!LoadCurrent(id)) {
        ShowMsg(QStringLiteral("对不起,找不到单据(%1),请刷新检查.").arg(id));
        return false;
    }
    ShowCurrent();
    return true;
}

bool TBillEditorFrm::OpenBill(int id)
{
    // A positive id that fails to load returns false and leaves the window unchanged. Otherwise
    // the last document is opened, or the empty state when there is none, and the result is true.
    if (id > 0) {
        if (!LoadCurrent(id))
            return false;
        ShowCurrent();
        return true;
    }
    int last = 0;
    if (LastBillId(last) && LoadCurrent(last))
        ShowCurrent();
    else
        showEmpty();
    return true;
}

void TBillEditorFrm::ShowBeside(QWidget *owner, const QPoint &offset)
{
    const QWidget *main = owner ? owner->window() : nullptr;
    const QScreen *screen = main ? main->screen() : this->screen();
    // The window opens 20 pixels right and 50 down from the owner window's top-left corner, plus
    // offset. Without an owner it keeps its own position and screen.
    const QPoint wanted = main ? main->frameGeometry().topLeft() + QPoint(20, 50) + offset : frameGeometry().topLeft();
    const auto place = [this, main, screen, wanted] {
        const QRect room = screen->availableGeometry();
        // Not framed yet, the window's frame will be like its owner's.
        QMargins frame = FrameMargins(this);
        if (frame.isNull() && main)
            frame = FrameMargins(main);
        const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
        // Each document made from the last opens a step further right and
        // down; one that would leave the screen starts again at its top left.
        const QRect placed = CascadeOnScreen(QRect(wanted, size() + frameExtra), room);
        const QSize inside = placed.size() - frameExtra;
        // A small screen squeezes the layout (the lines scroll) rather than
        // cut off the buttons.
        setMinimumSize(minimumSize().boundedTo(inside));
        resize(inside);
        move(placed.topLeft());
    };
    if (screen)
        place();
    // The first placement uses a guessed frame. After show, the window is placed again if the real
    // frame does not fit the screen.
    show();
    // Framed now (where the window manager says so at once): placed again
    // when the frame it guessed was too small.
    if (screen && !screen->availableGeometry().contains(frameGeometry()))
        place();
    raise();
    activateWindow();
}

void TBillEditorFrm::NewBill()
{
    if (state_ == bsNew || state_ == bsModified)
        return;
    // The entry right is checked only when the subclass returns a positive right.
    if (EntryRight() > 0)
        CheckRight(EntryRight());
    ShowUnsaved([this] { ShowBlankBill(); });
}

void TBillEditorFrm::CopyBill()
{
    // Only a stored document can be copied, and the copy starts as new.
    if (state_ != bsBrowse && state_ != bsAudited)
        return;
    if (EntryRight() > 0)
        CheckRight(EntryRight());
    ShowUnsaved([this] { ShowCopiedBill(); });
}

bool TBillEditorFrm::SaveBill()
{
    if (state_ != bsNew && state_ != bsModified)
        return false;
    if (EntryRight() > 0)
        CheckRight(EntryRight());

    // Required header items: missing captions turn red.
    QStringList missing;
    QWidget *firstMissing = nullptr;
    for (const TRequiredItem &item : RequiredItems()) {
        const bool empty = item.IsEmpty();
        QPalette pal = item.Caption->palette();
        pal.setColor(QPalette::WindowText, empty ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        item.Caption->setPalette(pal);
        if (empty) {
            missing << item.Caption->text();
            if (!firstMissing)
                firstMissing = item.Control;
        }
    }
    TMemDataSet *lines = LineDataSet();
    // Pending cell edits are flushed and posted first, so that LineProblems and the quantity check
    // see the values just typed.
    lines->FlushPendingEdits();
    lines->CheckBrowseMode();
    const QString lineProblems = LineProblems();
    if (!missing.isEmpty() || !lineProblems.isEmpty()) {
        if (firstMissing)
            firstMissing->setFocus();
        // This message has no tab after it.
        ShowMsgText((missing.isEmpty() ? QString()
                                       : QStringLiteral("\r\n必须填写以下项目: %1").arg(missing.join(QStringLiteral(", "))))
                    + lineProblems);
        return false;
    }

    // Every line needs a quantity.
    if (RequiresLineQty()) {
        const int qty = lines->FieldByName(QtyFieldName())->Index();
        QStringList numbers;
        for (int r = 0; r < lines->RecordCount(); ++r)
            if (VariantToDouble(lines->ValueAt(r, qty)) == 0.0)
                numbers << QString::number(r + 1);
        if (!numbers.isEmpty()) {
            ShowMsg(QStringLiteral("明细表第 %1 数量不能为空").arg(numbers.join(QStringLiteral(", "))));
            return false;
        }
    }

    if (!ConfirmSave())
        return false;

    QString message;
    bool saved = false;
    {
        ++ownWrite_;
        // The guard lowers ownWrite_ again even if SaveShownBill throws, so notices about this
        // document are not ignored afterwards.
        const auto done = qScopeGuard([this] { --ownWrite_; });
        // True asks for an update of the stored document; false asks for an insert of a new one.
        saved = SaveShownBill(state_ == bsModified, message);
    }
    if (!saved) {
        MessageSink().Show(QStringLiteral("\r\n对不起,保存操作失败,返回的提示如下:\r\n\r\n%1").arg(message),
                           TMessageSink::Icon::Error);
        return false;
    }
    // The returned document, lines with their new ids, so that a later save
    // updates them instead of inserting them again.
    ShowCurrent();
    emit Saved();
    return true;
}

void TBillEditorFrm::CancelEdit()
{
    if (state_ != bsNew && state_ != bsModified)
        return;
    if (!MessageSink().Ask(QStringLiteral("\r\n确定要取消所做的修改吗?\t\t"), TMessageSink::Icon::Question,
                           TMessageSink::Buttons::OkCancel))
        return;
    // The document as stored now, not the copy kept in memory: a refused
    // save may just have shown that another workstation changed, audited or
    // deleted it.
    const int id = CurrentHead().Id;
    // If the reload fails, or the document was never stored, the window shows the empty state.
    if (id < 1 || !loadById(id))
        showEmpty();
}

void TBillEditorFrm::DeleteBill()
{
    if (state_ != bsBrowse)
        return;
    if (EntryRight() > 0)
        CheckRight(EntryRight());
    const RBillHead &bill = CurrentHead();
    // Only the operator whose login id matches the document's maker may delete it.
    if (CurOperator.LoginId != bill.Billman) {
        ShowMsg(QStringLiteral("对不起, 您不是该单据的编制人,不允许删除."));
        return;
    }
    QString message;
    if (!CanDeleteCurrent(message)) {
        ShowMsg(message);
        return;
    }
    if (!MessageSink().Ask(QStringLiteral("\r\n您确定要删除该单据%1吗?\t\t").arg(bill.Code),
                           TMessageSink::Icon::Warning, TMessageSink::Buttons::OkCancel))
        return;
    bool deleted = false;
    {
        ++ownWrite_;
        const auto done = qScopeGuard([this] { --ownWrite_; });
        deleted = DeleteCurrent(message);
    }
    if (deleted)
        showEmpty();
    else
        ShowMsg(message);
}

void TBillEditorFrm::AuditBill()
{
    if (state_ != bsBrowse && state_ != bsAudited)
        return;
    // The same command both audits and unaudits: browse audits, and audited unaudits. If
    // CheckCurrent fails, the state stays as it was.
    const bool audit = state_ == bsBrowse;
    bool checked = false;
    {
        ++ownWrite_;
        const auto done = qScopeGuard([this] { --ownWrite_; });
        checked = CheckCurrent();
    }
    if (!checked)
        return;
    // The header is redrawn so that the checker and the check time shown follow the change.
    ShowHead(CurrentHead());
    SetState(audit ? bsAudited : bsBrowse);
}

void TBillEditorFrm::PrintBill()
{
    if (state_ == bsBrowse || state_ == bsAudited)
        Print();
}

void TBillEditorFrm::FindBill()
{
    if (state_ == bsNew || state_ == bsModified)
        return;
    // A finder window from CreateFinder is created once and kept. It loads documents through
    // loadById and watches the header table. Without one, a modal RunFinder is used, and its first
    // found row is opened.
    if (!finder_) {
        finder_ = CreateFinder();
        if (finder_) {
            finder_->OnOpen = [this](int id) { return loadById(id); };
            finder_->Changes()->Watch({BillType(Kind()).HeaderTable});
            finder_->Reset();
        }
    }
    if (finder_) {
        finder_->ExecBeside(this); // "打开" has loaded the document
        return;
    }
    if (!RunFinder())
        return;
    const TMemDataSet *found = FoundSet();
    if (found && found->Active() && !found->IsEmpty())
        loadById(found->FieldByName(QStringLiteral("Id"))->AsInteger());
}

void TBillEditorFrm::PriorBill()
{
    if (state_ == bsNew || state_ == bsModified)
        return;
    int id = 0;
    // The finder's list is used first. Otherwise the found set moves back unless it is on its
    // first row, and as a last resort the subclass's PriorBillId is used.
    if (finder_ && finder_->PriorFound(id)) {
        loadById(id);
        return;
    }
    TMemDataSet *found = FoundSet();
    if (found && found->Active() && !found->IsEmpty() && found->RecNo() > 0) {
        found->Prior();
        id = found->FieldByName(QStringLiteral("Id"))->AsInteger();
    } else {
        id = PriorBillId();
    }
    loadById(id);
}

void TBillEditorFrm::NextBill()
{
    if (state_ == bsNew || state_ == bsModified)
        return;
    int id = 0;
    if (finder_ && finder_->NextFound(id)) {
        loadById(id);
        return;
    }
    TMemDataSet *found = FoundSet();
    // The found set moves forward only while a row follows the current one; otherwise the
    // subclass's NextBillId is used.
    if (found && found->Active() && !found->IsEmpty() && found->RecNo() < found->RecordCount() - 1) {
        found->Next();
        id = found->FieldByName(QStringLiteral("Id"))->AsInteger();
    } else {
        id = NextBillId();
    }
    loadById(id);
}

void TBillEditorFrm::AddLines()
{
    if (state_ == bsClosed || state_ == bsAudited)
        return;
    // Each guard names a control that must be filled before lines are added. The first empty one
    // shows its message, takes the focus and stops.
    for (const TLineGuard &guard : LineGuards())
        if (guard.IsEmpty()) {
            ShowMsg(guard.Message);
            guard.Control->setFocus();
            return;
        }
    ShowPicker();
}

void TBillEditorFrm::DeleteLine()
{
    if (state_ == bsClosed || state_ == bsAudited)
        return;
    TMemDataSet *lines = LineDataSet();
    if (!lines->Active() || lines->IsEmpty())
        return;
    // A pending edit is posted before CanDeleteLine judges the current line.
    lines->CheckBrowseMode();
    QString message;
    if (!CanDeleteLine(message)) {
        ShowMsg(message);
        return;
    }
    lines->Delete();
}

bool TBillEditorFrm::AppendLine(const std::function<void(TMemDataSet &)> &fill)
{
    // fill is taken by reference, which is sound because AddLine calls the closure before
    // AppendLine returns.
    return AddLine([this, &fill] {
        TMemDataSet *lines = LineDataSet();
        lines->Append();
        fill(*lines);
        lines->Post();
    });
}

bool TBillEditorFrm::AddLine(const std::function<void()> &append)
{
    if (state_ == bsClosed || state_ == bsAudited)
        return false;
    TMemDataSet *lines = LineDataSet();
    lines->CheckBrowseMode();
    append();
    // After appending, the cursor moves to the last line's quantity column, using RecNo as the
    // model row, so the user can type the amount at once.
    lines->Last();
    const int qty = grid_->FindColumn(QtyFieldName());
    if (qty >= 0 && grid_->model())
        grid_->setCurrentIndex(grid_->model()->index(lines->RecNo(), qty));
    MarkModified();
    return true;
}

// Reject goes through close, so closeEvent asks about unsaved changes here too.
void TBillEditorFrm::reject() { close(); }

void TBillEditorFrm::closeEvent(QCloseEvent *event)
{
    if (state_ != bsNew && state_ != bsModified) {
        event->accept();
        return;
    }
    // Stays open unless the answer lets it go; a failing save (or one that
    // throws) keeps the window.
    event->ignore();
    switch (AskYesNoCancel(QStringLiteral("单据已修改,是否保存?"))) {
    case TMessageSink::Answer::Yes:
        if (SaveBill())
            event->accept();
        break;
    case TMessageSink::Answer::No: event->accept(); break;
    case TMessageSink::Answer::Cancel: break;
    }
}
