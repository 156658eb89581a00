#pragma once

#include <QStringList>

class QWidget;
class TMemDataSet;

// The operations through which list screens and pickers drive a master
// list. Each list class derives from its table's set class and implements
// these; the rights checks, editors and messages are the list's own.
class IViewList {
public:
    virtual ~IViewList() = default;

    virtual void AddItem() = 0;
    virtual void EditItem() = 0;    // nothing when the list is empty
    virtual void DeleteItem() = 0;  // nothing when the list is empty
    virtual void RefreshList() = 0; // reopens with the list's own statement
    virtual void PrintList() = 0;   // the list's print template group
    virtual QStringList SearchFields() const = 0;
    // Hands the current row to the pick event; its answer decides whether a
    // picker closes.
    virtual bool PickCurrent() = 0;
    // Runs the list's importer; true when rows were imported (the screen
    // then refreshes).
    virtual bool ImportItems() = 0;

    // The rows a grid shows.
    virtual TMemDataSet *ListDataSet() = 0;
    // The window the list's dialogs and messages belong to.
    virtual void SetOwnerWidget(QWidget *owner) = 0;
};
