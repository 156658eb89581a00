#pragma once

#include "maintenance/LinkStore.h"
#include "screens/ui/ADlgFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "工具属性": one tools-menu link, a web page or a document or program.
// OK stores it (a new one inserted, an existing one updated) when every
// field is filled in; otherwise it lists the problems and stays open.
class TLinkEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TLinkEditorFrm(const TLink &link, QWidget *parent = nullptr);

    const TLink &Link() const { return link_; }

    QRadioButton *WebButton() const { return web_; }
    QRadioButton *DocumentButton() const { return document_; }
    QLineEdit *TitleEdit() const { return title_; }
    QLineEdit *AddressEdit() const { return address_; }
    QLineEdit *FileEdit() const { return file_; }
    QLineEdit *NoteEdit() const { return note_; }
    QPushButton *BrowseButton() const { return browse_; }
    // What the link will do when chosen (open a page, open a document with
    // the desktop's program, run a program), kept up to date while typing.
    QLabel *WhatLabel() const { return what_; }

protected:
    bool Accepting() override;

private:
    void applyKind();
    void showWhat();

    TLink link_;
    QRadioButton *web_;
    QRadioButton *document_;
    QLineEdit *title_;
    QLineEdit *address_;
    QLineEdit *file_;
    QLineEdit *note_;
    QPushButton *browse_;
    QLabel *what_;
};
