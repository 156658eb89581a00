#pragma once

#include "screens/ui/aFrm.h"

class QListWidget;
class QPushButton;

// "工具菜单设置": the tools-menu links by Id, created, edited and deleted.
class TLinksSetupFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TLinksSetupFrm(QWidget *parent = nullptr);

    QListWidget *List() const { return list_; }
    QPushButton *NewButton() const { return new_; }
    QPushButton *PropertiesButton() const { return properties_; }
    QPushButton *DeleteButton() const { return delete_; }

    void Refill();
    void NewLink();
    void EditLink();
    void DeleteLink();

private:
    // The Id of the selected entry; 0 (with the message) when none is.
    int selectedId();

    QListWidget *list_;
    QPushButton *new_;
    QPushButton *properties_;
    QPushButton *delete_;
};
