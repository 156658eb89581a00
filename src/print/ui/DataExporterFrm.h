#pragma once

#include "screens/ui/aFrm.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TMemDataSet;

// The two-step export dialog ("导出..."): page 1 chooses the fields and their
// order, page 2 the format and the file. Closing with "确定(&N)" writes the
// file and offers to open it. The data set is not owned.
class TDataExporterFrm : public TaFrm {
    Q_OBJECT
public:
    TDataExporterFrm(QWidget *owner, TMemDataSet *dataSet);

    // The selected list's captions, one a line; writing moves the entries of
    // those captions over from the available list, in the lines' order.
    QString SelectedFields() const;
    void SetSelectedFields(const QString &captions);

    QListWidget *AvailableList() const { return available_; }
    QListWidget *SelectedList() const { return selected_; }
    QPushButton *AddButton() const { return add_; }
    QPushButton *RemoveButton() const { return remove_; }
    QPushButton *UpButton() const { return up_; }
    QPushButton *DownButton() const { return down_; }
    QPushButton *PriorButton() const { return prior_; }
    QPushButton *NextButton() const { return next_; }
    QPushButton *CancelButton() const { return cancel_; }
    QLineEdit *FileEdit() const { return file_; }
    int Page() const;
    // -1 while no format is chosen.
    int FormatIndex() const;
    void SetFormatIndex(int index);

    // The field indexes of the selected list, in order.
    QList<int> SelectedFieldIndexes() const;

    void MoveToSelected(bool fromClick = false);
    void MoveToAvailable(bool fromClick = false);
    void MoveUp();
    void MoveDown();
    void GoNext();
    void GoPrior();
    void Browse();

private:
    void updateButtons();
    void formatChosen(int index);
    // The checks, the writing and the offer to open; true when the dialog may close.
    bool finish();

    TMemDataSet *dataSet_;
    QStackedWidget *pages_;
    QListWidget *available_;
    QListWidget *selected_;
    QPushButton *add_;
    QPushButton *remove_;
    QPushButton *up_;
    QPushButton *down_;
    QButtonGroup *formats_;
    QLineEdit *file_;
    QPushButton *prior_;
    QPushButton *next_;
    QPushButton *cancel_;
};
