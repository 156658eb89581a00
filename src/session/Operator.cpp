/*
 * Loads, checks and stores rows of the operator table. CurOperator holds the logged-in operator,
 * and Login combines LoadOperator, CheckPassword and the upgrade of a clear-text password to a
 * hash. The static members serve the operators screen and refuse to write or delete "sa". GetMenus
 * and SetMenus read and write an operator's Menus column.
 */
#include "session/Operator.h"

#include "session/PasswordHash.h"
#include "session/RightItems.h"
#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/MessageSink.h"
#include "data/RecordSet.h"

TOperator CurOperator;

namespace {

// One parameter name shared by every statement that selects by login.
QString loginIdParam() { return QStringLiteral("LoginId"); }

// "sa" in any letter case: a look-alike of the super-user is not created or
// removed through the operators screen either.
bool isSuperUser(const QString &loginId) { return loginId.compare(TOperator::SuperUser, Qt::CaseInsensitive) == 0; }

bool loginExists(const QString &loginId)
{
    TRecordSet rs;
    // True when the query returns at least one row.
    return rs.OpenSql(QStringLiteral("select 1 from [operator] where LoginId=:LoginId"),
                      {DBParam(loginIdParam(), loginId)})
        > 0;
}

void showLoginExists() { ShowMsg(QStringLiteral("登陆名已经存在,请换一个.")); }

} // namespace

void TOperator::Clear()
{
    LoginId.clear();
    Password.clear();
    Name.clear();
    Contact.clear();
    Note.clear();
    Rights.clear();
}

void TOperator::LoadOperator(const QString &loginId)
{
    TRecordSet rs;
    const int rows = rs.OpenSql(QStringLiteral("select LoginId,Password,Name,Contact,[Note],Rights from operator where LoginId=:LoginId"),
                                {DBParam(loginIdParam(), loginId)});
    // Cleared after the query has run; none or several rows leave the object empty.
    Clear();
    if (rows != 1)
        return;
    const TMemDataSet &ds = *rs.DataSet();
    LoginId = ds.FieldByName(QStringLiteral("LoginId"))->AsString();
    Password = ds.FieldByName(QStringLiteral("Password"))->AsString();
    Name = ds.FieldByName(QStringLiteral("Name"))->AsString();
    Contact = ds.FieldByName(QStringLiteral("Contact"))->AsString();
    Note = ds.FieldByName(QStringLiteral("Note"))->AsString();
    Rights = ds.FieldByName(QStringLiteral("Rights"))->AsString();
}

bool TOperator::CheckPassword(const QString &password) const
{
    // An empty object never matches, not even an empty password.
    return !IsEmpty() && VerifyPassword(password, Password);
}

bool TOperator::Login(const QString &loginId, const QString &password)
{
    LoadOperator(loginId);
    if (!CheckPassword(password)) {
        // A failed login leaves nothing loaded, so the object never holds an operator whose
        // password was not verified.
        Clear();
        return false;
    }
    if (!IsPasswordHash(Password)) {
        // The typed password matched the stored clear text, so its hash is the new stored value.
        const QString hash = HashPassword(password);
        try {
            Database->ExecSql(QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
                              {DBParam(QStringLiteral("Password"), hash), DBParam(loginIdParam(), LoginId)});
        } catch (const EDatabaseError &) {
            // The password was right, so the login stands; the row keeps its
            // clear text and is upgraded at a later login.
        }
        // Either way the object drops the clear text.
        Password = hash;
    }
    return true;
}

bool TOperator::SavePassword(const QString &newPassword)
{
    if (IsEmpty() || newPassword.isEmpty())
        return false;
    const QString hash = HashPassword(newPassword);
    // Any count other than one written row returns false, and the object keeps its previous hash.
    if (Database->ExecSql(QStringLiteral("update operator set [Password]=:Password where LoginId=:LoginId"),
                          {DBParam(QStringLiteral("Password"), hash), DBParam(loginIdParam(), LoginId)})
        != 1)
        return false;
    Password = hash;
    return true;
}

bool TOperator::HasRight(int number) const
{
    // The login is compared with "sa" exactly here, while isSuperUser ignores case.
    return LoginId == SuperUser || RightsStringHas(Rights, number);
}

bool TOperator::CheckRight(int number, bool doAbort) const
{
    if (HasRight(number))
        return true;
    ShowMsg(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(%1).").arg(number));
    if (doAbort)
        Abort();
    // Reached only when the right is missing and DoAbort is false.
    return false;
}

QList<ROperator> TOperator::LoadAll()
{
    // The stored password stays in the table: editors get an empty one.
    TRecordSet rs;
    // "sa" is excluded by its exact spelling; Password is not selected at all.
    rs.OpenSql(QStringLiteral("select LoginId, Name, Contact, Rights, [Note], EmployeeId from [operator] "
                              "where LoginId<>'sa' order by LoginId"));
    QList<ROperator> result;
    TMemDataSet &ds = *rs.DataSet();
    // Looked up once before the loop; the other fields are looked up on each row.
    const TField *employee = ds.FieldByName(QStringLiteral("EmployeeId"));
    for (ds.First(); !ds.Eof(); ds.Next()) {
        ROperator op;
        op.LoginId = ds.FieldByName(QStringLiteral("LoginId"))->AsString();
        op.Name = ds.FieldByName(QStringLiteral("Name"))->AsString();
        op.Contact = ds.FieldByName(QStringLiteral("Contact"))->AsString();
        op.Rights = ds.FieldByName(QStringLiteral("Rights"))->AsString();
        op.Note = ds.FieldByName(QStringLiteral("Note"))->AsString();
        // A null column stays a null QVariant, so saving the record writes null back.
        op.EmployeeId = employee->IsNull() ? QVariant() : QVariant(employee->AsInteger());
        result << op;
    }
    return result;
}

bool TOperator::SaveOperator(const ROperator &op, bool isNew)
{
    if (op.LoginId.isEmpty()) {
        ShowMsg(QStringLiteral("必须填写登陆名."));
        return false;
    }
    // Ignores case, so "SA" or "Sa" is refused too.
    if (isSuperUser(op.LoginId)) {
        ShowMsg(QStringLiteral("系统管理员sa不能修改."));
        return false;
    }
    // The parameters shared by insert and update; Password is added only where it is written.
    TDBParameters params{DBParam(QStringLiteral("Rights"), op.Rights), DBParam(QStringLiteral("Note"), op.Note),
                         DBParam(QStringLiteral("EmployeeId"), op.EmployeeId), DBParam(loginIdParam(), op.LoginId)};
    if (isNew) {
        // A new operator never takes over an existing login.
        if (loginExists(op.LoginId)) {
            showLoginExists();
            return false;
        }
        // A new operator's password is always hashed and stored, even when empty and whatever
        // PasswordChanged says.
        params << DBParam(QStringLiteral("Password"), HashPassword(op.Password));
        try {
            return Database->ExecSql(QStringLiteral("insert into [operator](LoginId, [Password], Rights, [Note], EmployeeId)"
                                                    "values(:LoginId, :Password, :Rights, :Note, :EmployeeId)"),
                                     params)
                == 1;
        } catch (const EDatabaseError &e) {
            // Another workstation added the same login in the meantime.
            if (!e.IsUniqueViolation())
                throw;
            showLoginExists();
            return false;
        }
    }
    int written;
    // Without the flag the update leaves the stored hash untouched.
    if (op.PasswordChanged) {
        params << DBParam(QStringLiteral("Password"), HashPassword(op.Password));
        written = Database->ExecSql(QStringLiteral("update [operator] set [Password]=:Password, Rights=:Rights, [Note]=:Note, "
                                                   "EmployeeId=:EmployeeId where LoginId=:LoginId"),
                                    params);
    } else {
        written = Database->ExecSql(QStringLiteral("update [operator] set Rights=:Rights, [Note]=:Note, "
                                                   "EmployeeId=:EmployeeId where LoginId=:LoginId"),
                                    params);
    }
    // No row matched the login.
    if (written != 1) {
        // Not re-inserted: the row was deleted elsewhere and its password is unknown here.
        ShowMsg(QStringLiteral("操作员%1已不存在.").arg(op.LoginId));
        return false;
    }
    return true;
}

bool TOperator::DeleteOperator(const QString &loginId)
{
    if (isSuperUser(loginId)) {
        ShowMsg(QStringLiteral("系统管理员sa不能删除."));
        return false;
    }
    try {
        return Database->ExecSql(QStringLiteral("delete from [operator] where LoginId=:LoginId"),
                                 {DBParam(loginIdParam(), loginId)})
            == 1;
    } catch (const EDatabaseError &e) {
        // A row still referenced elsewhere gets the reference message; other database errors are
        // thrown on.
        if (!e.IsReferentialError())
            throw;
        ShowRefError(e.Message());
        return false;
    }
}

// The result is discarded: a missing right ends in the silent abort.
void CheckRight(int number) { CurOperator.CheckRight(number, true); }

QString GetMenus(const QString &loginId)
{
    TRecordSet rs;
    rs.OpenSql(QStringLiteral("select Menus from operator where LoginId=:LoginId"), {DBParam(loginIdParam(), loginId)});
    // The first column of the first row, as text.
    return rs.FirstValue().toString();
}

void SetMenus(const QString &loginId, const QString &menus)
{
    // The row count is not checked: an unknown login writes nothing and reports nothing.
    Database->ExecSql(QStringLiteral("update operator set Menus=:Menus where LoginId=:LoginId"),
                      {DBParam(QStringLiteral("Menus"), menus), DBParam(loginIdParam(), loginId)});
}
