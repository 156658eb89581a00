#pragma once

#include "screens/ui/aFrm.h"

#include <functional>

class QAction;
class QListWidget;
class QPushButton;
class TRep;

// The chooser "打印": the print styles of one template group (the group's
// default first and preselected); previews the chosen one with the job, and
// for an operator with the design right adds, deletes, renames, designs,
// imports (a .fr3 file becomes a new template) and exports them and chooses
// the group's default.
class TReporterFrm : public TaFrm {
    Q_OBJECT
    Q_PROPERTY(int GroupId READ GroupId WRITE SetGroupId)
public:
    explicit TReporterFrm(QWidget *parent = nullptr);

    int GroupId() const { return groupId_; }
    // Refills the list with the group's templates, the first one selected.
    void SetGroupId(int groupId);
    TRep *Reper() const { return reper_; }
    void SetReper(TRep *rep) { reper_ = rep; } // not owned
    void SetCanDesign(bool canDesign);

    // The selected template's Id, 0 when none.
    int SelectedId() const;
    void Refill();

    // The toolbar and button commands.
    void PreviewSelected();
    void NewTemplate();
    void DeleteSelected();
    void RenameSelected();
    void DesignSelected();
    void SetDefaultSelected();
    // A new template of the group from a .fr3 file, titled Title; its Id,
    // 0 (with a message) when the file is not a template.
    int ImportFile(const QString &fileName, const QString &title);
    // Writes the selected template to a .fr3 file; false (with a message)
    // when it is empty or cannot be written.
    bool ExportSelected(const QString &fileName);

    QListWidget *List() const { return list_; }
    QAction *NewAction() const { return newAct_; }
    QAction *DeleteAction() const { return deleteAct_; }
    QAction *RenameAction() const { return renameAct_; }
    QAction *DesignAction() const { return designAct_; }
    QAction *ImportAction() const { return importAct_; }
    QAction *ExportAction() const { return exportAct_; }
    QAction *DefaultAction() const { return defaultAct_; }
    QPushButton *PreviewButton() const { return previewBtn_; }

    // Where the dialog of Size goes for a pointer at Cursor on Screen:
    // centred across the pointer with its top a quarter of its height above
    // it; centred on the screen when it would not fit below or right of the
    // pointer; a negative top or left becomes 10 and it is kept inside the
    // bottom and right edges.
    static QPoint Placement(const QPoint &cursor, const QSize &size, const QRect &screen);

    // The input box (caption, prompt, text in and out); true on OK. Tests
    // replace it.
    static std::function<bool(QWidget *parent, const QString &caption, const QString &prompt, QString &text)> InputBox;
    // Shows the prepared job after "预览"; tests replace it.
    static std::function<void(TRep &rep, QWidget *parent)> PreviewShower;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool needSelection();
    void importClicked();
    void exportClicked();
    void selectId(int id);
    QString selectedTitle() const;

    int groupId_ = 0;
    TRep *reper_ = nullptr;
    QListWidget *list_;
    QAction *newAct_;
    QAction *deleteAct_;
    QAction *renameAct_;
    QAction *designAct_;
    QAction *importAct_;
    QAction *exportAct_;
    QAction *defaultAct_;
    class QLabel *defaultLabel_;
    QPushButton *previewBtn_;
};
