#pragma once

#include "screens/ui/aFrm.h"

#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class TMasterImporter;
class TSourceSheet;
class TWorkbook;
class TzqDBGrid;

// The import wizard ("导入"): 1 the workbook file and the example workbook,
// 2 the worksheet and its rows, 3 which source column fills which target
// field, 4 the rows to import (editable, rows can be deleted; rows whose
// code or name is already stored are marked), stored in one transaction.
// The importer is not owned.
class TDataImportFrm : public TaFrm {
    Q_OBJECT
public:
    TDataImportFrm(TMasterImporter &importer, QWidget *owner = nullptr);
    ~TDataImportFrm() override;

    // Runs the wizard modally; true when rows were imported.
    static bool Execute(TMasterImporter &importer, QWidget *owner);

    enum Page { FilePage, SheetPage, MappingPage, ReviewPage };
    int CurrentPage() const;

    QLineEdit *FileEdit() const { return file_; }
    QLineEdit *ExampleEdit() const { return example_; }
    QComboBox *SheetBox() const { return sheets_; }
    QTableWidget *SourceTable() const { return source_; }
    QTableWidget *MappingTable() const { return mapping_; }
    TzqDBGrid *ReviewGrid() const { return review_; }
    QLabel *ExistingLabel() const { return existing_; }
    QProgressBar *Progress() const { return progress_; }
    QPushButton *PriorButton() const { return prior_; }
    QPushButton *NextButton() const { return next_; }
    QPushButton *OkButton() const { return ok_; }
    QPushButton *CancelButton() const { return cancel_; }
    QPushButton *OpenExampleButton() const { return openExample_; }

    // The source column chosen for each target field (-1: none).
    QList<int> Mapping() const;
    // Chooses the source column of a target field (-1: none).
    void SetMapping(int targetIndex, int sourceColumn);

    void GoNext();
    void GoPrior();
    void Browse();
    void OpenExample();
    // "删除" of the review grid: asks, then deletes the selected rows.
    void DeleteSelectedRows();
    // "确定": stores the rows; closes with OK on success.
    void Finish();

private:
    void showPage(int page);
    bool openFile();
    void openSheet(int index);
    void buildMapping();
    bool loadRows();
    void closeSource();
    void updateExisting();
    void showProgress(int position, int maximum);
    void warn(const QString &text);

    TMasterImporter &importer_;
    std::unique_ptr<TWorkbook> workbook_;
    std::unique_ptr<TSourceSheet> sheet_;
    QStackedWidget *pages_;
    QLineEdit *file_;
    QLineEdit *example_;
    QPushButton *openExample_;
    QComboBox *sheets_;
    QTableWidget *source_;
    QTableWidget *mapping_;
    TzqDBGrid *review_;
    QLabel *existing_;
    QProgressBar *progress_;
    QPushButton *prior_;
    QPushButton *next_;
    QPushButton *ok_;
    QPushButton *cancel_;
    bool busy_ = false;
};

// The importers of the four lists that take imports (goods, suppliers,
// employees, clients), installed in their list hooks.
void InstallMasterImporters();
