#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One operator as the operators screen lists, edits and saves it.
// Password is write-only: LoadAll never hands out the stored hash, it leaves
// Password empty and PasswordChanged false, and saving such a record keeps
// the stored hash. An editor that takes a new password sets Password to the
// typed text and PasswordChanged to true; a new operator always stores its
// Password (hashed), flag or not. Name and Contact are read for showing;
// saving leaves those columns as they are.
struct ROperator {
    QString LoginId;
    QString Password;
    QString Name;
    QString Contact;
    QString Rights;
    QString Note;
    QVariant EmployeeId; // null when no employee is linked
    bool PasswordChanged = false;
};

// An operator of the table operator: the logged-in one (CurOperator) or a
// scratch one for checking a login. Password holds the stored text of the
// row, never a typed password: after a successful Login always a hash.
class TOperator {
public:
    static constexpr QLatin1String SuperUser{"sa"}; // holds every right

    QString LoginId;
    QString Password;
    QString Name;
    QString Contact;
    QString Note;
    QString Rights;

    bool IsEmpty() const { return LoginId.isEmpty(); }
    void Clear();

    // Fills the object from the row of LoginId; empties it unless exactly one
    // row is found.
    void LoadOperator(const QString &loginId);
    // True when the object holds an operator and Password matches its stored
    // password (a hash, or the clear text of an old row, compared exactly).
    // Changes nothing.
    bool CheckPassword(const QString &password) const;
    // True when the operator's password is empty: it must set one before
    // it works with the program.
    bool HasEmptyPassword() const { return CheckPassword(QString()); }
    // The login step: LoadOperator and CheckPassword. A row that still holds
    // a clear-text password is rewritten as a hash here, on its first
    // successful login. On failure the object is empty.
    bool Login(const QString &loginId, const QString &password);
    // The store step of changing one's password: writes the hash of
    // NewPassword to this operator's row and keeps that hash. True when the
    // row was written; an empty NewPassword is refused (false).
    bool SavePassword(const QString &newPassword);

    // True for "sa" and when the rights string contains ",Number,".
    bool HasRight(int number) const;
    // When the right is missing: the rights message with the number, then,
    // if DoAbort, the silent abort. Returns HasRight.
    bool CheckRight(int number, bool doAbort) const;

    // Every operator except "sa", by login name; Password is left empty.
    static QList<ROperator> LoadAll();
    // Writes Op: inserts when IsNew (refused with a message when the login
    // name exists), else updates the existing row. "sa" is never written.
    // True when one row was written.
    static bool SaveOperator(const ROperator &op, bool isNew);
    // Deletes the operator; "sa" is refused. True when one row went.
    static bool DeleteOperator(const QString &loginId);
};

// The logged-in operator: empty from start-up until the first login.
extern TOperator CurOperator;

// CurOperator's rights check with the silent abort.
void CheckRight(int number);

// The personal desktop text of an operator (empty when none) and its store.
QString GetMenus(const QString &loginId);
void SetMenus(const QString &loginId, const QString &menus);
