/*
 * Builds the operator editor dialog. The constructor fills the login, employee, contact, note and
 * password fields and a check list of rights from the received record, and lays the form out
 * beside the rights. Operator() reads the fields back over a copy of that record. okClicked checks
 * the login name and that both passwords match, then hands that record to the save callback, and
 * only a true result accepts the dialog. Execute wraps the whole round trip and copies the built
 * record back to the caller.
 */
#include "app/ui/OperatorEditorFrm.h"

#include "data/MessageSink.h"
#include "master/EmployeeSet.h"
#include "master/ui/UisComboBox.h"
#include "screens/ui/zqEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A check list whose items also toggle on a double-click. A double-click on
// the check box itself is left to the box, which toggles on its own.
class TCheckList : public QListWidget
{
  public:
    using QListWidget::QListWidget;

  protected:
    // The item is toggled first and the event is then passed on, so the list's own double-click
    // handling still runs.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint pos = event->position().toPoint();
        QListWidgetItem *item = itemAt(pos);
        if (item && event->button() == Qt::LeftButton && !onCheckBox(item, pos))
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        QListWidget::mouseDoubleClickEvent(event);
    }

  private:
    // Rebuilds the style option the view would paint this item with, then asks the style where it
    // puts the check indicator inside the item's rect; the point counts as on the box only if that
    // rect contains it.
    bool onCheckBox(QListWidgetItem *item, const QPoint &pos) const
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualItemRect(item);
        // Without these features the style would not reserve an indicator the way it does when
        // painting, and the computed rect would not match the box on screen.
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        option.checkState = item->checkState();
        return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(pos);
    }
};

} // namespace

TOperatorEditorFrm::TOperatorEditorFrm(const ROperator &op, bool isNew, const TRightItems &items, TSaveOperator onSave,
                                       QWidget *parent)
    : TaFrm(parent), op_(op), isNew_(isNew), items_(items), onSave_(std::move(onSave)), login_(new QLineEdit(this)),
      name_(new TComboBox(this)), pickName_(new QToolButton(this)), contact_(new QLineEdit(this)),
      note_(new QLineEdit(this)), password_(NewPasswordEdit(this)), confirm_(NewPasswordEdit(this)),
      rights_(new TCheckList(this)), ok_(new QPushButton(QStringLiteral("确定"), this)),
      cancel_(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));

    login_->setText(op_.LoginId);
    if (!isNew_) {
        // The login name is the key of the row being edited.
        login_->setEnabled(false);
        // The disabled edit gets the window colour as its background, so it reads as fixed text
        // rather than as an empty field.
        QPalette pal = login_->palette();
        pal.setColor(QPalette::Base, palette().color(QPalette::Window));
        login_->setPalette(pal);
    }
    LoadEmployees(*name_);
    if (!op_.EmployeeId.isNull())
        name_->SelectId(op_.EmployeeId.toInt());
    pickName_->setText(QStringLiteral("..."));
    contact_->setText(op_.Contact);
    note_->setText(op_.Note);

    rights_->setMinimumSize(200, 320);
    // Each entry of items_ gets one check item, in the same order, so row i of the list always
    // stands for items_[i]; Operator() relies on this.
    const QList<int> granted = GrantedRights(items_, op_.Rights);
    for (const TRightItem &right : items_) {
        auto *item = new QListWidgetItem(right.Caption, rights_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(granted.contains(right.Number) ? Qt::Checked : Qt::Unchecked);
    }

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("登陆名"), login_);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(name_, 1);
    nameRow->addWidget(pickName_);
    form->addRow(QStringLiteral("姓名"), nameRow);
    form->addRow(QStringLiteral("联系方式"), contact_);
    form->addRow(QStringLiteral("备注"), note_);
    form->addRow(QStringLiteral("密码"), password_);
    form->addRow(QStringLiteral("验证密码"), confirm_);
    left->addLayout(form);
    left->addStretch(1);
    left->addLayout(ButtonRow({ok_, cancel_}));
    layout->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("权限"), this));
    right->addWidget(rights_, 1);
    layout->addLayout(right, 1);

    // These are connected only after the fields are filled, so selecting the stored employee above
    // neither marks employeeChosen_ nor overwrites the stored contact.
    connect(pickName_, &QToolButton::clicked, name_, &TComboBox::PickRecord);
    // Choosing an employee fills the contact with the employee's telephone.
    connect(name_, &QComboBox::currentIndexChanged, this, [this] {
        // Any index change, even one that clears the selection, counts as a choice. Operator()
        // then writes the box's selection, or a null id, instead of the received EmployeeId. The
        // contact is overwritten only when a record is selected.
        employeeChosen_ = true;
        if (name_->HasSelection())
            contact_->setText(name_->SelectedRecord<REmployee>().Tel);
    });
    connect(ok_, &QPushButton::clicked, this, &TOperatorEditorFrm::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TOperatorEditorFrm::Execute(ROperator &op, bool isNew, const TRightItems &items, const TSaveOperator &onSave,
                                 QWidget *parent)
{
    // onSave is copied into the dialog; op is changed only after an accepted close, that is, after
    // the callback returned true.
    TOperatorEditorFrm editor(op, isNew, items, onSave, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    op = editor.Operator();
    return true;
}

ROperator TOperatorEditorFrm::Operator() const
{
    // Starts from the record received, so what the dialog does not show stays.
    ROperator op = op_;
    // Only a new operator takes its login from the field; for an existing one the edit is disabled
    // and the received LoginId stays.
    if (isNew_)
        op.LoginId = login_->text();
    // The name is the box's text whether or not a record is selected.
    op.Name = name_->currentText();
    if (employeeChosen_)
        op.EmployeeId = name_->HasSelection() ? QVariant(name_->SelectedId()) : QVariant();
    op.Contact = contact_->text();
    op.Note = note_->text();
    QList<int> granted;
    // With three rights and rows 0 and 2 checked, granted holds items_[0].Number and
    // items_[2].Number before MakeRightsString encodes them.
    for (int i = 0; i < items_.size(); ++i)
        if (rights_->item(i)->checkState() == Qt::Checked)
            granted << items_[i].Number;
    op.Rights = MakeRightsString(items_, granted);
    // Untouched password fields keep the stored password of an existing operator.
    op.PasswordChanged = isNew_ || password_->isModified() || confirm_->isModified();
    // A new operator always sends its typed password, even an empty one. Otherwise Password stays
    // empty unless a field was edited.
    op.Password = op.PasswordChanged ? password_->text() : QString();
    return op;
}

void TOperatorEditorFrm::okClicked()
{
    // A name of spaces only counts as empty, but a name that passes is used untrimmed.
    if (login_->text().trimmed().isEmpty()) {
        ShowMsg(QStringLiteral("必须填写登陆名."));
        login_->setFocus();
        return;
    }
    if (password_->text() != confirm_->text()) {
        ShowMsg(QStringLiteral("两次输入的密码不一样,请重新输入."));
        // setText, unlike clear(), also drops the edited mark: left empty now,
        // an existing operator keeps the stored password.
        password_->setText(QString());
        confirm_->setText(QString());
        password_->setFocus();
        return;
    }
    // Without a callback, OK always accepts. A false result keeps the dialog open with everything
    // as typed.
    if (onSave_ && !onSave_(Operator()))
        return;
    accept();
}
