#pragma once

#include <QStringList>

// User captions of configurable fields, held as name=caption lines and
// stored in keyvalue key 37.
class TLabels {
public:
    TLabels(); // loads the lines from the database

    // The caption of Name; Name itself when there is none.
    QString GetLabel(const QString &name) const;
    void SetLabel(const QString &name, const QString &caption);
    bool Save() const;
    QString Text() const { return lines_.join(QStringLiteral("\r\n")); }

    // The label names edited in the options dialog.
    static QStringList WareLabelNames();
    static QStringList InquiryLabelNames();
    static QStringList ClientLabelNames();

private:
    int indexOf(const QString &name) const;
    QStringList lines_;
};
