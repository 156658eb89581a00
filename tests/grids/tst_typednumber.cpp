/*
 * Checks ReadTypedNumber, which reads the text a clerk typed into a number field for a given
 * locale and kind, and the messages shown when that text is refused. A result carries Ok and, on
 * success, an optional Value that is empty when only blanks were typed. The rows cover decimal and
 * whole-number kinds under zh_CN and de_DE.
 */
#include "screens/TypedNumber.h"
#include "support/TestMain.h"

#include <QtTest>

Q_DECLARE_METATYPE(TNumberKind)

// Typed texts as a clerk enters them, per field kind and locale: what reads
// and what is refused. Nothing may read as another figure than the one typed.
class TestTypedNumber : public QObject {
    Q_OBJECT

private slots:
    void readsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<TNumberKind>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("value"); // null: empty (no value)
        const auto D = TNumberKind::Decimal, I = TNumberKind::Integer;
        const QString zh = QStringLiteral("zh_CN"), de = QStringLiteral("de_DE");
        QTest::newRow("decimal") << zh << D << QStringLiteral("13.5") << true << QVariant(13.5);
        QTest::newRow("blanks around") << zh << D << QStringLiteral(" 7 ") << true << QVariant(7.0);
        QTest::newRow("empty is no value") << zh << D << QStringLiteral("  ") << true << QVariant();
        QTest::newRow("point first") << zh << D << QStringLiteral(".5") << true << QVariant(0.5);
        // In zh_CN the comma groups thousands.
        QTest::newRow("grouped thousands") << zh << D << QStringLiteral("1,234.5") << true << QVariant(1234.5);
        QTest::newRow("negative") << zh << D << QStringLiteral("-2.5") << true << QVariant(-2.5);
        // Full-width digits and the full-width stop read as their ASCII forms, and so does the
        // ideographic stop on the next row; both give 13.5.
        QTest::newRow("full-width digits") << zh << D << QStringLiteral("１３．５") << true << QVariant(13.5);
        QTest::newRow("ideographic stop") << zh << D << QStringLiteral("13。5") << true << QVariant(13.5);
        QTest::newRow("letters before") << zh << D << QStringLiteral("ab13.5") << false << QVariant();
        QTest::newRow("letters after") << zh << D << QStringLiteral("13.5kg") << false << QVariant();
        QTest::newRow("two points") << zh << D << QStringLiteral("1.2.3") << false << QVariant();
        // Refused: the comma is followed by two digits, not a group of three.
        QTest::newRow("misplaced group") << zh << D << QStringLiteral("12,34") << false << QVariant();
        QTest::newRow("sign alone") << zh << D << QStringLiteral("-") << false << QVariant();
        QTest::newRow("point alone") << zh << D << QStringLiteral(".") << false << QVariant();
        QTest::newRow("exponent") << zh << D << QStringLiteral("1e5") << false << QVariant();
        // Integer results are compared as doubles, hence 13.0.
        QTest::newRow("integer: whole") << zh << I << QStringLiteral("13") << true << QVariant(13.0);
        // Dropping the point would give 135; the text is refused instead.
        QTest::newRow("integer: 13.5 is not 135") << zh << I << QStringLiteral("13.5") << false << QVariant();
        // A fraction made only of zeros still reads as a whole number.
        QTest::newRow("integer: 13.0 is whole") << zh << I << QStringLiteral("13.0") << true << QVariant(13.0);
        QTest::newRow("integer: letters") << zh << I << QStringLiteral("1x") << false << QVariant();
        // Eleven digits is more than a 32-bit int can hold.
        QTest::newRow("integer: too large") << zh << I << QStringLiteral("99999999999") << false << QVariant();
        QTest::newRow("comma locale: decimal comma") << de << D << QStringLiteral("13,5") << true << QVariant(13.5);
        QTest::newRow("comma locale: grouped") << de << D << QStringLiteral("1.234,5") << true << QVariant(1234.5);
        // In de_DE the point groups thousands, yet "13.5", with one digit after the point, reads
        // as 13.5 and not as 135.
        QTest::newRow("comma locale: 13.5 stays 13.5") << de << D << QStringLiteral("13.5") << true << QVariant(13.5);
        // In de_DE, 13,5 is a decimal and so is not a whole number.
        QTest::newRow("comma locale: integer 13,5") << de << I << QStringLiteral("13,5") << false << QVariant();
    }
    void readsWhatWasTyped()
    {
        QFETCH(QString, locale);
        QFETCH(TNumberKind, kind);
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QVariant, value);
        const TTypedNumber n = ReadTypedNumber(typed, kind, QLocale(locale));
        QCOMPARE(n.Ok, ok);
        // The value of a refused text is not checked.
        if (!ok)
            return;
        // A null expected value means Ok with no value, which is the case for blank input.
        QCOMPARE(n.Value.has_value(), !value.isNull());
        if (n.Value)
            QCOMPARE(*n.Value, value.toDouble());
    }

    void messagesNameTheField()
    {
        QCOMPARE(NotANumberMessage(QStringLiteral("数量"), QStringLiteral("ab"), TNumberKind::Decimal),
                 QStringLiteral("数量: \"ab\" 不是有效的数字."));
        QCOMPARE(NotANumberMessage(QStringLiteral("含税(%)"), QStringLiteral("13."), TNumberKind::Integer),
                 QStringLiteral("含税(%): \"13.\" 不是有效的整数."));
        // With no caption, the message starts with the quoted text and has no caption prefix.
        QCOMPARE(NotANumberMessage(QString(), QStringLiteral("x"), TNumberKind::Decimal),
                 QStringLiteral("\"x\" 不是有效的数字."));
        // Only the start of the negative-number messages is checked: for both TSignRule::Ask and
        // TSignRule::Refuse they must lead with the caption.
        QVERIFY(NegativeNumberMessage(QStringLiteral("单价"), TSignRule::Ask).startsWith(QStringLiteral("单价")));
        QVERIFY(NegativeNumberMessage(QStringLiteral("数量"), TSignRule::Refuse).startsWith(QStringLiteral("数量")));
    }
};

XIANGBO_TEST(TestTypedNumber);
#include "tst_typednumber.moc"
