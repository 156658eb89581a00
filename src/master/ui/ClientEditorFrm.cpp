/*
 * Lays out the client dialog's fields, fills them from the given record, and rebuilds a record
 * from them in Record. Record starts from the received record, so values without a field here keep
 * what was stored. The district is held in a read-only pick edit that only the district picker
 * fills, and FieldsValid checks the name alone.
 */
#include "master/ui/ClientEditorFrm.h"

#include "master/DistrictSet.h"
#include "master/ui/DistPickerFrm.h"
#include "screens/ui/PickEdit.h"
#include "screens/ui/zqEdit.h"
#include "screens/ui/zqMemo.h"

#include <QToolButton>

TClientEditorFrm::TClientEditorFrm(const RClient &client, TSave onSave, QWidget *parent)
    : TOrgRecordEditorFrm(client, std::move(onSave), parent)
{
    setObjectName(QStringLiteral("ClientEditorFrm"));
    setWindowTitle(QStringLiteral("客户"));
    name_ = AddEdit(QStringLiteral("单位名称"), 50, true);
    lookId_ = AddEdit(QStringLiteral("助查码"), 20);
    linkman_ = AddEdit(QStringLiteral("联系人"), 30);
    tel_ = AddEdit(QStringLiteral("联系电话"), 50);
    fax_ = AddEdit(QStringLiteral("传真号码"), 50);
    addr_ = AddEdit(QStringLiteral("联系地址"), 50);
    zip_ = AddEdit(QStringLiteral("邮编"), 6);
    bank_ = AddEdit(QStringLiteral("开户银行"), 50);
    bankId_ = AddEdit(QStringLiteral("银行帐号"), 30);
    url_ = AddEdit(QStringLiteral("网址"), 50);
    email_ = AddEdit(QStringLiteral("电子邮件"), 50);
    note_ = new TzqMemo(this);
    note_->setFixedHeight(80);
    AddField(QStringLiteral("备注"), note_);
    district_ = new TPickEdit(this);
    // Not typed into, only picked: the edit's own pick refuses read-only
    // edits, so its button runs the district picker here.
    district_->setReadOnly(true);
    district_->SetKind(DistrictPickKind());
    // The picker opens on the code of the district now held; a cancelled pick returns no value and
    // leaves the shown district as it was.
    connect(district_->PickButton(), &QToolButton::clicked, this, [this] {
        if (std::optional<RDistrict> chosen = ChooseDistrict(district_->GetPicked<RDistrict>().Code, this))
            district_->ShowPicked(*chosen);
    });
    AddField(QStringLiteral("区域"), district_);

    name_->setText(client.Name);
    lookId_->setText(client.LookId);
    linkman_->setText(client.Linkman);
    tel_->setText(client.Tel);
    fax_->setText(client.Fax);
    addr_->setText(client.Addr);
    zip_->setText(client.Zip);
    bank_->setText(client.Bank);
    bankId_->setText(client.BankId);
    url_->setText(client.Url);
    email_->setText(client.Email);
    note_->setPlainText(client.Note);
    // A district is shown only for a non-null DistrictId above zero. Path is given the name
    // because Path is what the district kind of the pick edit displays.
    if (!client.DistrictId.isNull() && client.DistrictId.toInt() > 0) {
        RDistrict district;
        district.Id = client.DistrictId.toInt();
        district.Code = client.DistCode;
        district.Name = client.DistName;
        district.Path = client.DistName;
        district_->ShowPicked(district);
    }
    name_->setFocus();
}

RClient TClientEditorFrm::Record() const
{
    // Starting from the received record keeps its Id and the fields this dialog has no edit for.
    RClient c = Received();
    c.Name = name_->text();
    c.LookId = lookId_->text();
    c.Linkman = linkman_->text();
    c.Tel = tel_->text();
    c.Fax = fax_->text();
    c.Addr = addr_->text();
    c.Zip = zip_->text();
    c.Bank = bank_->text();
    c.BankId = bankId_->text();
    c.Url = url_->text();
    c.Email = email_->text();
    c.Note = note_->toPlainText();
    // An Id not above zero, such as an empty pick, stores no district: a null DistrictId and empty
    // code and name, matching the constructor's test.
    const RDistrict district = district_->GetPicked<RDistrict>();
    if (district.Id > 0) {
        c.DistrictId = district.Id;
        c.DistCode = district.Code;
        c.DistName = district.Name;
    } else {
        c.DistrictId = QVariant();
        c.DistCode.clear();
        c.DistName.clear();
    }
    return c;
}

// Only the name is required; every other field may stay empty.
bool TClientEditorFrm::FieldsValid() { return NameGiven(name_); }
