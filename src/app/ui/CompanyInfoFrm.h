#pragma once

#include "screens/ui/ADlgFrm.h"

class QLineEdit;
class QPlainTextEdit;

// "公司信息": the company record of the program (Company). OK stores it; a
// store that fails shows the database's message, reloads Company from the
// table and leaves the dialog open with what was typed.
class TCompanyInfoFrm : public TADlgFrm
{
    Q_OBJECT
  public:
    explicit TCompanyInfoFrm(bool readOnly, QWidget *parent = nullptr);

    QLineEdit *CompanyNameEdit() const { return companyName_; }
    QLineEdit *ManagerEdit() const { return manager_; }
    QLineEdit *TelEdit() const { return tel_; }
    QLineEdit *FaxEdit() const { return fax_; }
    QLineEdit *AddressEdit() const { return address_; }
    QLineEdit *ZipEdit() const { return zip_; }
    QPlainTextEdit *ProfileEdit() const { return profile_; }

  protected:
    bool Accepting() override;

  private:
    QLineEdit *companyName_;
    QLineEdit *manager_;
    QLineEdit *tel_;
    QLineEdit *fax_;
    QLineEdit *address_;
    QLineEdit *zip_;
    QPlainTextEdit *profile_;
};
