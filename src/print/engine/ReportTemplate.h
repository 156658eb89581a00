#pragma once

#include "print/engine/ReportFont.h"
#include "print/engine/ReportPage.h"

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

// A template file that cannot be read.
class EReportError : public std::runtime_error {
public:
    explicit EReportError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &Message() const { return message_; }

private:
    QString message_;
};

// A print template: one XML document in the .fr3 layout (root TfrxReport,
// pages TfrxReportPage holding bands holding objects). Elements and
// attributes the engine does not know are kept and written back, so
// save -> load -> save gives the same bytes.
class TReportTemplate {
public:
    static constexpr QLatin1String Class{"TfrxReport"};

    std::vector<std::unique_ptr<TReportPage>> Pages;
    TXmlAttrs Extra;
    QList<TXmlElement> Unknown;
    int Tag = 0; // the template number it was loaded from; not saved
    // What the last load kept without drawing it (objects and bands of
    // kinds the engine does not know), one line each.
    QStringList Warnings;

    void Clear();
    bool IsEmpty() const { return Pages.empty() && Extra.isEmpty() && Unknown.isEmpty(); }
    TReportPage *AddPage(const QString &name = QStringLiteral("Page1"));
    // The font a new object takes: the face and size most of the template's
    // texts use (a generic face counts as the face that shows Chinese); a
    // template without texts: that face in 10 pt.
    TReportFont DefaultFont() const;

    // Throws EReportError when Data is not such a document.
    void LoadFromXml(const QByteArray &data);
    QByteArray SaveToXml() const;
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
};
