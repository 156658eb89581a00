/*
 * Stores settings as rows of table keyvalue keyed by KeyId. TKeyValueSet reads and writes the four
 * typed columns of one row directly, and TKeyValue does the same for the text column Value through
 * SharedRecordSet. TKeyValue2 is a record set caching the whole table: EnsureKey refreshes the
 * cached row of a key from the server and leaves it as the current record, so each getter reads
 * its field right after that call. Writes go to the server as one insert-or-update and are then
 * copied into the cache.
 */
#include "data/KeyValue.h"

#include "data/DataAccess.h"
#include "data/Database.h"

namespace {

// The key parameter is named by the caller, so the same statement serves the :Id and :KeyId
// spellings.
TDBParameters keyParams(int keyId, const QString &vstr, int vint, double vfloat, bool vbool, const QString &keyName)
{
    return {DBParam(QStringLiteral("Vstr"), vstr), DBParam(QStringLiteral("Vint"), vint),
            DBParam(QStringLiteral("Vfloat"), vfloat), DBParam(QStringLiteral("Vbool"), vbool), DBParam(keyName, keyId)};
}

// One statement that inserts the row or overwrites the one there: another
// workstation may create the same key between a look and a write.
bool writeRow(int keyId, const QString &vstr, int vint, double vfloat, bool vbool, const QString &keyName)
{
    // Succeeds when the statement reports exactly one row written, whether it inserted or updated.
    return Database->ExecSql(QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)values(:Vstr, :Vint, :Vfloat, :Vbool, :%1) "
                                            "on conflict (KeyId) do update set Vstr=excluded.Vstr, Vint=excluded.Vint, "
                                            "Vfloat=excluded.Vfloat, Vbool=excluded.Vbool")
                                 .arg(keyName),
                             keyParams(keyId, vstr, vint, vfloat, vbool, keyName))
        == 1;
}

} // namespace

bool TKeyValueSet::GetData(int keyId, KeyData &data)
{
    TRecordSet rs;
    // Returns false unless exactly one row comes back, leaving data as passed.
    if (rs.OpenSql(QStringLiteral("select Vstr, Vint, Vfloat, Vbool from keyvalue where KeyId=:Id"),
                   {DBParam(QStringLiteral("Id"), keyId)})
        != 1)
        return false;
    const TMemDataSet *ds = rs.DataSet();
    data.Vstr = ds->FieldByName(QStringLiteral("Vstr"))->AsString();
    data.Vint = ds->FieldByName(QStringLiteral("Vint"))->AsInteger();
    data.Vfloat = ds->FieldByName(QStringLiteral("Vfloat"))->AsFloat();
    data.Vbool = ds->FieldByName(QStringLiteral("Vbool"))->AsBoolean();
    return true;
}

bool TKeyValueSet::SetData(int keyId, const KeyData &data)
{
    return writeRow(keyId, data.Vstr, data.Vint, data.Vfloat, data.Vbool, QStringLiteral("Id"));
}

QString TKeyValueSet::GetStr(int keyId)
{
    KeyData data;
    // A missing key reads as an empty string.
    return GetData(keyId, data) ? data.Vstr : QString();
}

bool TKeyValueSet::SetStr(int keyId, const QString &text)
{
    // The other three columns take what a default KeyData holds, so they are overwritten too.
    KeyData data;
    data.Vstr = text;
    return SetData(keyId, data);
}

QVariant TKeyValue::GetValue(int keyId)
{
    SharedRecordSet->OpenSql(QStringLiteral("select [Value] from [keyvalue] where [KeyId]=:KeyId1"),
                             {DBParam(QStringLiteral("KeyId1"), keyId)});
    return SharedRecordSet->FirstValue();
}

int TKeyValue::GetValueDef(int keyId, int defaultValue)
{
    const QVariant v = GetValue(keyId);
    if (v.isNull())
        return defaultValue;
    bool ok = false;
    // The text is trimmed before converting: " 42 " gives 42, while "4.5" or "abc" give the
    // default.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : defaultValue;
}

void TKeyValue::SetValue(int keyId, const QVariant &value)
{
    // The column holds text on both engines; numbers are written as text.
    const QVariant stored = value.isNull() ? QVariant() : QVariant(value.toString());
    Database->ExecSql(QStringLiteral("insert into keyvalue(KeyId, [Value]) values (:KeyId, :Value) "
                                     "on conflict (KeyId) do update set [Value]=excluded.[Value]"),
                      {DBParam(QStringLiteral("KeyId"), keyId), DBParam(QStringLiteral("Value"), stored)});
}

TKeyValue2::TKeyValue2(QObject *owner) : TRecordSet(owner)
{
    KeyIdFld = AddField(TFieldType::Integer, QStringLiteral("KeyId"), -1, true, QString());
    VintFld = AddField(TFieldType::Integer, QStringLiteral("Vint"), -1, true, QString());
    VstrFld = AddField(TFieldType::Memo, QStringLiteral("Vstr"), -1, true, QString());
    VfloatFld = AddField(TFieldType::Float, QStringLiteral("Vfloat"), -1, true, QString());
    VboolFld = AddField(TFieldType::Boolean, QStringLiteral("Vbool"), -1, true, QString());
}

// Reads every key into the cache; EnsureKey calls it when the cache is not yet open.
void TKeyValue2::open() { OpenSql(QStringLiteral("select * from keyvalue")); }

void TKeyValue2::EnsureKey(int keyId)
{
    if (!dataSet_->Active())
        open();
    // The stored row, not the copy read earlier: another workstation may have
    // created or changed the key since.
    const TDBParameters key{DBParam(QStringLiteral("KeyId"), keyId)};
    const QString select = QStringLiteral("select KeyId, Vint, Vstr, Vfloat, Vbool from keyvalue where KeyId=:KeyId");
    TRecordSet stored;
    // No server row: a read-only database gets an empty cached row holding only the key, and any
    // other database gets the row inserted (unless another workstation just did) and read again.
    if (stored.OpenSql(select, key) == 0) {
        // A read-only database cannot take the key: it reads as a new key
        // would, empty.
        if (Database->ReadOnly()) {
            if (!dataSet_->Locate(QStringLiteral("KeyId"), keyId)) {
                dataSet_->Append();
                KeyIdFld->SetValue(keyId);
                dataSet_->Post();
            }
            return;
        }
        Database->ExecSql(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId) on conflict (KeyId) do nothing"), key);
        stored.OpenSql(select, key);
    }
    if (stored.IsEmpty())
        return;
    const TMemDataSet *row = stored.DataSet();
    // The cached row is found or appended and left as the current record, which is what the
    // getters read after this call.
    if (dataSet_->Locate(QStringLiteral("KeyId"), keyId)) {
        dataSet_->Edit();
    } else {
        dataSet_->Append();
        KeyIdFld->SetValue(keyId);
    }
    for (TField *field : {VintFld, VstrFld, VfloatFld, VboolFld})
        field->SetValue(row->FieldByName(field->FieldName)->Value());
    dataSet_->Post();
}

bool TKeyValue2::WriteValues(int keyId, const QString &vstr, int vint, double vfloat, bool vbool)
{
    if (!writeRow(keyId, vstr, vint, vfloat, vbool, QStringLiteral("KeyId")))
        return false;
    // The cache is updated only when it is open and already holds the key; otherwise only the
    // server row changes.
    if (dataSet_->Active() && dataSet_->Locate(QStringLiteral("KeyId"), keyId)) {
        dataSet_->Edit();
        VstrFld->SetValue(vstr);
        VintFld->SetValue(vint);
        VfloatFld->SetValue(vfloat);
        VboolFld->SetValue(vbool);
        dataSet_->Post();
    }
    return true;
}

int TKeyValue2::GetInt(int keyId)
{
    EnsureKey(keyId);
    return VintFld->AsInteger();
}

bool TKeyValue2::GetBool(int keyId)
{
    EnsureKey(keyId);
    return VboolFld->AsBoolean();
}

QString TKeyValue2::GetStr(int keyId)
{
    EnsureKey(keyId);
    return VstrFld->AsString();
}

bool TKeyValue2::SetInt(int keyId, int value)
{
    // Every setter runs EnsureKey first so the key's row is cached and WriteValues finds it to
    // update.
    EnsureKey(keyId);
    // Each setter overwrites all four columns: besides the value given, SetInt stores Vbool true,
    // SetBool stores Vint 0, SetStr stores Vbool false, and all clear the other columns.
    return WriteValues(keyId, QString(), value, 0.0, true);
}

void TKeyValue2::SetBool(int keyId, bool value)
{
    EnsureKey(keyId);
    WriteValues(keyId, QString(), 0, 0.0, value);
}

bool TKeyValue2::SetStr(int keyId, const QString &value)
{
    EnsureKey(keyId);
    return WriteValues(keyId, value, 0, 0.0, false);
}
