#pragma once

#include <QString>

// The company record: the first row of the table Company. It heads every
// printout and is edited in the company information dialog.
class TCompany {
public:
    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    bool Updated = false; // not used here: read with the row and written back unchanged

    void Clear();
    // Fills the object from the first row; an empty table leaves Id 0 and
    // empty texts.
    void LoadCompany();
    // Updates the row of Id, or inserts it with that Id when there is none.
    // Database errors are thrown (EDatabaseError) for the dialog to show.
    void SaveCompany();
    // True when the company name is longer than 7 bytes, counted the way
    // the Chinese double-byte code pages count: 1 per ASCII character, 2 per
    // other character of the basic plane, 4 per character beyond it. The
    // same count on every platform, without a code page converter; it
    // equals the GB18030 length for every character of GB2312 and GBK.
    bool NameFilled() const;
};

// The company record of the program, loaded at start-up.
extern TCompany Company;

// The byte count NameFilled uses.
int DoubleByteLength(const QString &text);
