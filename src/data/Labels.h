#pragma once

#include <QStringList>

// User captions of configurable fields, held as name=caption lines and
// stored in keyvalue key 37.
class TLabels {
public:
    TLabels(); // loads the lines from the database

    // The caption of Name; its initial caption when none is stored (Name
    // itself for a name that has none).
    QString GetLabel(const QString &name) const;
    void SetLabel(const QString &name, const QString &caption);
    bool Save() const;
    QString Text() const { return lines_.join(QStringLiteral("\r\n")); }

    // The label names edited in the options dialog.
    static QStringList WareLabelNames();
    static QStringList InquiryLabelNames();
    static QStringList ClientLabelNames();

    // The caption a label has until the user changes it ("品名" for
    // WareS02, "属性1" for the first spare text field ...); Name itself for
    // a name that is not a label.
    static QString InitialCaption(const QString &name);
    // Every label name with its initial caption, as stored in key 37.
    static QString InitialText();
    // Stored lines with every label that has no caption of its own given its
    // initial one: a missing line, an empty caption or the bare label name.
    // Captions the user chose are kept, and so are lines of other names.
    static QString WithInitialCaptions(const QString &stored);

private:
    explicit TLabels(QStringList lines) : lines_(std::move(lines)) {}
    int indexOf(const QString &name) const;
    QStringList lines_;
};
