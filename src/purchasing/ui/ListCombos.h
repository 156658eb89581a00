#pragma once

#include <QString>
#include <QVariant>

class TzqComboBox;

// The lists the document screens choose from: every item carries its Id;
// no selection means no choice.
void LoadDeptItems(TzqComboBox *box);
void LoadPlanTypeItems(TzqComboBox *box);
// "已审" (true) and "未审" (false).
void LoadAuditItems(TzqComboBox *box);

// The chosen Id; 0 for no choice.
int ComboId(const TzqComboBox *box);
// The chosen item's value; null for no choice.
QVariant ComboValue(const TzqComboBox *box);
// Selects the item of Id (none below 1); an Id missing from the list is
// added with Name, so a stored document always shows its choice.
void SelectComboId(TzqComboBox *box, int id, const QString &name);
