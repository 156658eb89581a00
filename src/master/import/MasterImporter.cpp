/*
 * Loads a chosen sheet's rows into the derived class's in-memory set and then stores them as new
 * master rows. LoadRows maps source columns to fields and appends each non-blank sheet row to that
 * set. ImportSave walks the same rows and stores each through SaveCurrent inside one transaction.
 * Rows() is always Target()'s set, and ImportFields resolves FieldNames on it in order, so
 * AutoMapping, LoadRows and the wizard share one field order. A failed load cancels and reopens
 * the set, so no partial rows stay. ReadExisting caches the stored key values per key field, so
 * RowExists can answer without a query per row.
 */
#include "master/import/MasterImporter.h"

#include "data/DataAccess.h"
#include "data/Database.h"
#include "data/Exceptions.h"
#include "data/Field.h"
#include "data/MemDataSet.h"
#include "data/RecordSet.h"
#include "master/import/SourceSheet.h"

TMasterImporter::~TMasterImporter() = default;

TMemDataSet *TMasterImporter::Rows() const { return Target().DataSet(); }

// Each call looks every name up again on the current set, so the list follows FieldNames' order
// and stays valid after Reopen.
QList<TField *> TMasterImporter::ImportFields() const
{
    QList<TField *> fields;
    for (const QString &name : FieldNames)
        fields << Rows()->FieldByName(name);
    return fields;
}

void TMasterImporter::ImportValue(TField *target, const QVariant &value) { target->SetValue(value); }

// Cancel comes first so that a row still being appended is dropped before OpenEmpty replaces the
// set.
void TMasterImporter::Reopen()
{
    Rows()->Cancel();
    OpenEmpty(); // the open replaces every row
}

// indexOf compares the whole caption exactly, case and spaces included, and a repeated source
// caption maps to its first column. Example: captions {"Code","Name"} against fields Name, Code,
// Note give {1, 0, -1}.
QList<int> TMasterImporter::AutoMapping(const QStringList &sourceCaptions) const
{
    QList<int> mapping;
    for (TField *field : ImportFields())
        mapping << sourceCaptions.indexOf(field->Caption());
    return mapping;
}

int TMasterImporter::LoadRows(const TSourceSheet &source, const QList<int> &mapping, const TProgressFn &progress)
{
    const QList<TField *> fields = ImportFields();
    TMemDataSet *rows = Rows();
    // A master row is found by its code or name; one without them could
    // never be told apart from the next.
    QList<const TField *> required;
    for (const QString &name : KeyFieldNames)
        required << rows->FieldByName(name);
    // Stays -1 when the file states no row count; the progress calls pass it on unchanged.
    const int maximum = source.RowCountHint();
    int appended = 0;
    // Keeps a bound grid from redrawing on every Append and Post; every exit path below re-enables
    // it.
    rows->DisableControls();
    try {
        source.ReadData([&](int rowNo, const QVariantList &cells) {
            // Reports every 256 sheet rows, counted from the caption row. With captions on row 1,
            // sheet row 257 reports position 256.
            if (progress && (rowNo % 256 == 0))
                progress(rowNo - source.CaptionRow(), maximum);
            // A blank row appends nothing, so the returned count can be smaller than the number of
            // data rows.
            if (TSourceSheet::IsBlankRow(cells))
                return true;
            rows->Append();
            // The loop stops at the shorter of the two lists, so fields past the end of a short
            // mapping stay null.
            for (int i = 0; i < fields.size() && i < mapping.size(); ++i) {
                const int col = mapping[i];
                if (col < 0)
                    continue;
                // A mapped column past the row's last cell is set as null, because trailing empty
                // cells may be missing from a row.
                const QVariant value = col < cells.size() ? cells[col] : QVariant();
                try {
                    ImportValue(fields[i], value);
                } catch (const EAbort &) {
                    throw;
                } catch (const EDatabaseError &e) {
                    throw EImportError(QStringLiteral("工作表第%1行的\"%2\"不能导入:%3")
                                           .arg(rowNo)
                                           .arg(fields[i]->Caption(), e.Message()));
                }
                // A server column refuses a longer text at the save; said
                // here, with the row, on either engine.
                const TField *field = fields[i];
                // Size 0 means the field has no length limit. Example: with Size 20, a
                // 25-character text stops the load here instead of failing later at the save.
                if (field->DataType == TFieldType::String && field->Size > 0 && field->AsString().size() > field->Size)
                    throw EImportError(QStringLiteral("工作表第%1行的\"%2\"超过%3个字符,不能导入.")
                                           .arg(rowNo)
                                           .arg(field->Caption())
                                           .arg(field->Size));
            }
            // Runs after every mapped value is set, so a key field that is not mapped at all also
            // refuses the row.
            for (const TField *field : required) {
                if (field->AsString().trimmed().isEmpty())
                    throw EImportError(QStringLiteral("工作表第%1行的\"%2\"是空的,\"%2\"是必须的,不能导入.")
                                           .arg(rowNo)
                                           .arg(field->Caption()));
            }
            // The row is posted only after every check passes. A throw above leaves it pending,
            // and the catch below cancels it.
            rows->Post();
            ++appended;
            return true;
        });
    } catch (...) {
        rows->Cancel();
        rows->EnableControls();
        Reopen();
        throw;
    }
    rows->EnableControls();
    if (progress)
        progress(maximum < 0 ? appended : maximum, maximum);
    // Leaves the cursor on the first row, where the review starts.
    rows->First();
    return appended;
}

bool TMasterImporter::ImportSave(const TProgressFn &progress)
{
    // Cleared first, so that a message from an earlier attempt does not outlive a successful save.
    errorText_.clear();
    TMemDataSet *rows = Rows();
    // Puts the set into browse mode before First and Next move the cursor through it.
    rows->CheckBrowseMode();
    const int count = rows->RecordCount();
    rows->DisableControls();
    const auto restore = [rows] { rows->EnableControls(); };
    // Lives for the whole walk. Leaving without Commit, by the return or a throw, leaves the
    // transaction uncommitted.
    TTransaction tx(*Database);
    int index = 0;
    try {
        // index counts rows of the set from 0. Messages show index + 1, which is the position in
        // the set, not the sheet row number.
        for (rows->First(); !rows->Eof(); rows->Next(), ++index) {
            if (progress && index % 256 == 0)
                progress(index, count);
            // One failed row stops the walk, so no later row is tried.
            if (!SaveCurrent()) {
                errorText_ = QStringLiteral("第%1行没有保存成功,本次导入已取消,没有导入任何数据.").arg(index + 1);
                restore();
                return false; // the transaction rolls back
            }
        }
        // Reached only after every row has been saved.
        tx.Commit();
    } catch (const EAbort &) {
        restore();
        throw;
    } catch (const EImportError &) {
        restore();
        throw;
    } catch (const EDatabaseError &e) {
        restore();
        errorText_ = QStringLiteral("保存第%1行时出错,本次导入已取消,没有导入任何数据.\r\n%2").arg(index + 1).arg(e.Message());
        throw EImportError(errorText_);
    } catch (const std::exception &e) {
        restore();
        errorText_ = QStringLiteral("保存第%1行时出错,本次导入已取消,没有导入任何数据.\r\n%2")
                         .arg(index + 1)
                         .arg(QString::fromUtf8(e.what()));
        throw EImportError(errorText_);
    }
    restore();
    if (progress)
        progress(count, count);
    return true;
}

void TMasterImporter::ReadExisting()
{
    // One set per key field, emptied on each call. With no key fields the vector stays empty,
    // which RowExists reads as "nothing stored".
    existing_.assign(size_t(KeyFieldNames.size()), {});
    if (KeyFieldNames.isEmpty())
        return;
    // Table and column names are the importer's own constants.
    TRecordSet stored;
    // The selected columns follow KeyFieldNames, so result column k belongs to key field k in
    // ValueAt(r, k) below.
    stored.OpenSql(QStringLiteral("select %1 from %2").arg(KeyFieldNames.join(QLatin1Char(',')), KeyTable));
    TMemDataSet *ds = stored.DataSet();
    for (int r = 0; r < ds->RecordCount(); ++r)
        for (int k = 0; k < KeyFieldNames.size(); ++k) {
            // Values are trimmed, and blank ones are not kept, so blank keys never match.
            const QString text = ds->ValueAt(r, k).toString().trimmed();
            if (!text.isEmpty())
                existing_[size_t(k)].insert(text);
        }
}

bool TMasterImporter::RowExists(int index) const
{
    // Before ReadExisting, or with no key fields, no row counts as existing.
    if (existing_.empty())
        return false;
    TMemDataSet *rows = Rows();
    if (index < 0 || index >= rows->RecordCount())
        return false;
    for (int k = 0; k < KeyFieldNames.size(); ++k) {
        const TField *field = rows->FindField(KeyFieldNames[k]);
        if (!field)
            continue;
        const QString text = rows->ValueAt(index, field->Index()).toString().trimmed();
        // A match on any one key field is enough. Example: a new Code with an already stored Name
        // still counts as existing.
        if (!text.isEmpty() && existing_[size_t(k)].contains(text))
            return true;
    }
    return false;
}
