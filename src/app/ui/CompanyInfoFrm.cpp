#include "app/ui/CompanyInfoFrm.h"

#include "session/Company.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCompanyInfoFrm::TCompanyInfoFrm(bool readOnly, QWidget *parent)
    : TADlgFrm(parent), companyName_(new QLineEdit(Company.CompanyName, this)),
      manager_(new QLineEdit(Company.Manager, this)), tel_(new QLineEdit(Company.Tel, this)),
      fax_(new QLineEdit(Company.Fax, this)), address_(new QLineEdit(Company.Address, this)),
      zip_(new QLineEdit(Company.Zip, this)), profile_(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("企业名称"), companyName_);
    form->addRow(QStringLiteral("负责人"), manager_);
    form->addRow(QStringLiteral("联系电话"), tel_);
    form->addRow(QStringLiteral("传真号码"), fax_);
    form->addRow(QStringLiteral("地址"), address_);
    form->addRow(QStringLiteral("邮编"), zip_);
    form->addRow(QStringLiteral("公司简介"), profile_);
    Body()->addLayout(form);
    // Stored with "\r\n" between lines; the edit works with "\n".
    QString profile = Company.Profile;
    profile.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    profile_->setPlainText(profile);
    OkButton()->setEnabled(!readOnly);
    resize(460, 380);
}

bool TCompanyInfoFrm::Accepting()
{
    const TCompany before = Company;
    Company.CompanyName = companyName_->text();
    Company.Manager = manager_->text();
    Company.Tel = tel_->text();
    Company.Fax = fax_->text();
    Company.Address = address_->text();
    Company.Zip = zip_->text();
    Company.Profile = profile_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    try {
        Company.SaveCompany();
        return true;
    } catch (const EDatabaseError &e) {
        ShowMsg(e.Message());
    } catch (const EAbort &) {
        // The table could not even be read (the reader has said so): a
        // reload would fail the same way, so Company gets back what it held.
        Company = before;
        return false;
    }
    // Company must not keep data the table refused: it heads every printout.
    try {
        Company.LoadCompany();
    } catch (const EDatabaseError &) {
        Company = before;
    } catch (const EAbort &) {
        Company = before;
    }
    return false;
}
