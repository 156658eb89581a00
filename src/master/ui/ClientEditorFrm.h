#pragma once

#include "master/ClientSet.h"
#include "master/ui/OrgEditorFrm.h"

#include <functional>

class TPickEdit;
class TzqMemo;

// "客户": the client's name (required), contacts, bank, remark and its
// district (picked in the district picker). Tax number and legal
// representative have no field here and keep their stored values.
class TClientEditorFrm : public TOrgRecordEditorFrm<RClient, TClientEditorFrm> {
    Q_OBJECT
public:
    TClientEditorFrm(const RClient &client, TSave onSave, QWidget *parent = nullptr);
    RClient Record() const override;

    TzqEdit *NameEdit() const { return name_; }
    TzqEdit *LookIdEdit() const { return lookId_; }
    TzqEdit *LinkmanEdit() const { return linkman_; }
    TzqEdit *TelEdit() const { return tel_; }
    TzqEdit *FaxEdit() const { return fax_; }
    TzqEdit *AddrEdit() const { return addr_; }
    TzqEdit *ZipEdit() const { return zip_; }
    TzqEdit *BankEdit() const { return bank_; }
    TzqEdit *BankIdEdit() const { return bankId_; }
    TzqEdit *UrlEdit() const { return url_; }
    TzqEdit *EmailEdit() const { return email_; }
    TzqMemo *NoteEdit() const { return note_; }
    TPickEdit *DistrictEdit() const { return district_; }

protected:
    bool FieldsValid() override;

private:
    TzqEdit *name_;
    TzqEdit *lookId_;
    TzqEdit *linkman_;
    TzqEdit *tel_;
    TzqEdit *fax_;
    TzqEdit *addr_;
    TzqEdit *zip_;
    TzqEdit *bank_;
    TzqEdit *bankId_;
    TzqEdit *url_;
    TzqEdit *email_;
    TzqMemo *note_;
    TPickEdit *district_;
};
