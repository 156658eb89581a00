#pragma once

#include "data/RecordSet.h"

#include <QVariant>

// One keyvalue row without its key.
struct KeyData {
    QString Vstr;
    int Vint = 0;
    double Vfloat = 0.0;
    bool Vbool = false;
};

// Numbers of the keyvalue settings.
namespace SettingKey {
constexpr int FeedbackPrompt = 0;
constexpr int DailyTipPrompt = 1;
constexpr int GetStartPrompt = 2;
constexpr int SaleWareShowCatalogue = 3;
constexpr int SaleWareShowReference = 4;
constexpr int SaleWareSearchItem = 5;
constexpr int QtyDecimals = 6;
constexpr int PriceDecimals = 7;
constexpr int PickerAutoHide = 9;
constexpr int LastDistrict = 24;
constexpr int LastCatalogue = 36;
constexpr int Labels = 37;
} // namespace SettingKey

// Class-level access to a keyvalue row through KeyData.
class TKeyValueSet {
public:
    // True when exactly one row was found.
    static bool GetData(int keyId, KeyData &data);
    // Updates the row, inserting it when none was changed.
    static bool SetData(int keyId, const KeyData &data);
    static QString GetStr(int keyId);
    // Writes Text into Vstr and 0, 0.0 and false into the other columns.
    static bool SetStr(int keyId, const QString &text);
};

// Class-level access to the untyped keyvalue.[Value].
class TKeyValue {
public:
    static QVariant GetValue(int keyId); // empty when no row
    // The value as an integer; Default when null or not a number.
    static int GetValueDef(int keyId, int defaultValue);
    static void SetValue(int keyId, const QVariant &value);
};

// The whole keyvalue table in memory (the global Options). A key read for
// the first time is created with all values empty.
class TKeyValue2 : public TRecordSet {
    Q_OBJECT
public:
    explicit TKeyValue2(QObject *owner = nullptr);

    TField *KeyIdFld;
    TField *VintFld;
    TField *VstrFld;
    TField *VfloatFld;
    TField *VboolFld;

    // Makes KeyId the current row, inserting the key when it is missing.
    void EnsureKey(int keyId);
    // Writes all four columns of KeyId and keeps the in-memory row equal.
    bool WriteValues(int keyId, const QString &vstr, int vint, double vfloat, bool vbool);

    int GetInt(int keyId);
    bool GetBool(int keyId);
    QString GetStr(int keyId);
    bool SetInt(int keyId, int value);
    void SetBool(int keyId, bool value);
    bool SetStr(int keyId, const QString &value);

    bool FeedbackPrompt() { return GetBool(SettingKey::FeedbackPrompt); }
    void SetFeedbackPrompt(bool on) { SetBool(SettingKey::FeedbackPrompt, on); }
    bool DailyTipPrompt() { return GetBool(SettingKey::DailyTipPrompt); }
    void SetDailyTipPrompt(bool on) { SetBool(SettingKey::DailyTipPrompt, on); }
    bool GetStartPrompt() { return GetBool(SettingKey::GetStartPrompt); }
    void SetGetStartPrompt(bool on) { SetBool(SettingKey::GetStartPrompt, on); }

private:
    void open();
};
