#pragma once

#include "print/engine/RenderedPage.h"
#include "print/engine/ReportData.h"
#include "print/engine/ReportTemplate.h"

#include <QList>
#include <memory>

class TMemDataSet;

// A print job: one template of the report table, the print variables (the
// data set "u") and the data sets the template reads. The calling screen
// fills it and hands it to the chooser; the data sets stay the screen's.
// Preview and Design are extended by the screens layer, which shows the
// prepared pages or the designer.
class TRep {
public:
    TRep();
    virtual ~TRep();
    TRep(const TRep &) = delete;
    TRep &operator=(const TRep &) = delete;

    // Loads template Id and lays it out (Prepared()); the screens layer then
    // shows the preview.
    virtual void Preview(int id);
    // Loads template Id for the designer of the screens layer.
    virtual void Design(int id);

    // An empty Value is stored as one space; an empty Name is ignored.
    void AddVar(const QString &name, const QString &value);
    void AddDataSet(const QString &name, TMemDataSet *dataSet);
    // Registers the data sets as "d0", "d1", ... in order.
    void AddDataSets(const QList<TMemDataSet *> &dataSets);

    // Clears the report, reads "select * from report where Id=:Id" and loads
    // Fr3File when it is not empty; remembers Id. A stored file that is not a
    // template throws EReportError (the report stays empty, Id remembered).
    void LoadTemplate(int id);
    // Stores the report under the remembered Id (update, or insert when the
    // row is gone).
    void SaveTemplate();
    // A new template row of the group, numbered after the largest Id; returns it.
    static int AddTemplate(const QString &title, int groupId);
    static void RenameTemplate(int id, const QString &title);
    static void DeleteTemplate(int id);

    // Lays the current template out over the job's data.
    TRenderedPages Render();
    const TRenderedPages &Prepared() const { return prepared_; }
    QStringList RenderErrors() const { return renderErrors_; }

    TReportTemplate &Report() { return *report_; }
    const TReportData &Data() const { return data_; }
    int TemplateId() const { return report_->Tag; }

protected:
    std::unique_ptr<TReportTemplate> report_;
    TReportData data_;
    TRenderedPages prepared_;
    QStringList renderErrors_;
};

// A print job with the company and operator variables: u_Company, u_Tel,
// u_Fax, u_Address, u_Zip and u_Operator, in that order.
class TProjRep : public TRep {
public:
    TProjRep();
};
