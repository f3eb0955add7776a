/*
 * Checks EncryptString and DecryptString against hand-worked ciphertexts, round trips over many
 * texts and keys, reports for malformed hex, and the fallback to the CipherKey setting when no key
 * is given. Each test gets a fresh TempProgram with empty data, so a key written to settings in
 * one test never reaches another. A RecordingPrompter captures message boxes, so tests can assert
 * that none or exactly one was raised.
 */
#include "core/settings/Cipher.h"
#include "core/settings/IniHelper.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QtTest>

// The text cipher: fixed ciphertexts pin the byte arithmetic, round trips
// cover every kind of text, and bad input is reported.
class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_program.reset(new TempProgram(TempProgram::EmptyData)); }
    void cleanup() { m_program.reset(); }

    void decryptsKnownCiphertexts_data();
    void decryptsKnownCiphertexts();
    void roundTrips_data();
    void roundTrips();
    void emptyTextGivesStartValueOnly();
    void badInputIsReported_data();
    void badInputIsReported();
    void emptyKeyUsesCipherKeySetting();

private:
    QScopedPointer<TempProgram> m_program;
};

void TestCipher::decryptsKnownCiphertexts_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("plain");

    // Worked by hand. Start 0x10, key "AB":
    //   'H' 72: (16 + 72) % 255 = 88,  88 ^ 'A' 65 = 25  -> 19
    //   'i' 105: (25 + 105) % 255 = 130, 130 ^ 'B' 66 = 192 -> C0
    //   '!' 33: (192 + 33) % 255 = 225, key wraps, 225 ^ 65 = 160 -> A0
    QTest::newRow("Hi!") << "1019C0A0"
                         << "AB"
                         << "Hi!";
    // Hex digits are read without regard to case, so the same bytes in lowercase give the same
    // text.
    QTest::newRow("lowercase digits") << "1019c0a0"
                                      << "AB"
                                      << "Hi!";
    // Start 250, '\n' 10: (250 + 10) % 255 = 5, 5 ^ 65 = 68 -> 44;
    // back: 68 ^ 65 = 5 <= 250, so 5 + 255 - 250 = 10.
    QTest::newRow("sum past 255") << "FA44"
                                  << "AB"
                                  << "\n";
    // "中" is E4 B8 AD in UTF-8; start 0, key "K" 75:
    //   228 ^ 75 = 175 -> AF; (175 + 184) % 255 = 104, 104 ^ 75 = 35 -> 23;
    //   (35 + 173) % 255 = 208, 208 ^ 75 = 155 -> 9B
    QTest::newRow("chinese as utf-8 bytes") << "00AF239B"
                                            << "K"
                                            << "中";
    // Seven digits leave a trailing "A" that is not a full pair; it is dropped, so only 19 and C0
    // decode, to "H" and "i".
    QTest::newRow("odd length, last digit ignored") << "1019C0A"
                                                    << "AB"
                                                    << "Hi";
    // A lone start pair gives empty text with no report, unlike an empty string, which is
    // reported.
    QTest::newRow("start value only") << "7F"
                                      << "AB"
                                      << "";
}

void TestCipher::decryptsKnownCiphertexts()
{
    QFETCH(QString, cipher);
    QFETCH(QString, key);
    QFETCH(QString, plain);

    RecordingPrompter prompter;
    QCOMPARE(DecryptString(cipher, key), plain);
    QVERIFY(prompter.messages.isEmpty());
}

void TestCipher::roundTrips_data()
{
    QTest::addColumn<QString>("text");

    QString latin1;
    // Codes 128 to 254 take two UTF-8 bytes each, so both the one-byte and the two-byte ranges
    // pass through the arithmetic.
    for (int code = 1; code <= 254; ++code)
        latin1 += QChar(code);
    QTest::newRow("codes 1 to 254") << latin1;
    QTest::newRow("password") << "P@ssw0rd!";
    QTest::newRow("chinese") << "服务器密码：壹仟贰佰叁拾肆元伍角陆分";
    // Emoji lie outside the basic plane: they are surrogate pairs in QString and four bytes in
    // UTF-8.
    QTest::newRow("emoji") << "key 🔑 and 😀";
    QTest::newRow("long") << QStringLiteral("收据 receipt ").repeated(200);
}

void TestCipher::roundTrips()
{
    QFETCH(QString, text);
    // Static, so the pattern is compiled once; output must be uppercase hex in whole pairs.
    static const QRegularExpression upperHex(QStringLiteral("^([0-9A-F]{2})+$"));

    RecordingPrompter prompter;
    // The null key exercises the fallback to the configured key; the rest cover ASCII, one letter,
    // Chinese and a key longer than the text.
    const QStringList keys{QString(), "Pelvadonquist", "k", "服务器钥匙", "a much longer key than the text"};
    for (const QString &key : keys) {
        const QString cipher = EncryptString(text, key);
        QVERIFY2(upperHex.match(cipher).hasMatch(), qPrintable(cipher.left(40)));
        // One start pair plus one pair per UTF-8 byte: "P@ssw0rd!" is 9 bytes, so 20 digits.
        QCOMPARE(cipher.size(), 2 + 2 * text.toUtf8().size());
        QCOMPARE(DecryptString(cipher, key), text);
        QCOMPARE(DecryptString(cipher.toLower(), key), text);
    }
    QVERIFY(prompter.messages.isEmpty());
}

void TestCipher::emptyTextGivesStartValueOnly()
{
    RecordingPrompter prompter;
    const QString cipher = EncryptString(QString());
    QCOMPARE(cipher.size(), 2);
    QCOMPARE(DecryptString(cipher), QString());
    QVERIFY(prompter.messages.isEmpty());
}

void TestCipher::badInputIsReported_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("badPart");

    // Each case must give an empty result and exactly one report that quotes the offending pair;
    // an empty input is quoted as ''.
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("first pair") << "ZZ19C0"
                                << "'ZZ'";
    QTest::newRow("later pair") << "1019G0A0"
                                << "'G0'";
    // Pairs are checked digit by digit, so "+9" and " 1" fail even though each holds one hex
    // digit.
    QTest::newRow("sign is no digit") << "10+9"
                                      << "'+9'";
    QTest::newRow("blank is no digit") << " 1"
                                       << "' 1'";
}

void TestCipher::badInputIsReported()
{
    QFETCH(QString, cipher);
    QFETCH(QString, badPart);

    RecordingPrompter prompter;
    QCOMPARE(DecryptString(cipher, "AB"), QString());
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().first, MessageKind::Plain);
    const QString report = prompter.messages.first().second;
    // The report holds the function name, exception class and message on lines split by \r; only
    // the labels and the bad pair are checked, not the class name.
    QVERIFY2(report.startsWith(QStringLiteral("函数名：DecryptString\r异常类名：")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\r异常信息：")), qPrintable(report));
    QVERIFY2(report.contains(badPart), qPrintable(report));
}

void TestCipher::emptyKeyUsesCipherKeySetting()
{
    RecordingPrompter prompter;
    QCOMPARE(defaultCipherKey(), QStringLiteral("Pelvadonquist"));
    const QString withBuiltIn = EncryptString("secret");
    QCOMPARE(DecryptString(withBuiltIn, "Pelvadonquist"), QStringLiteral("secret"));

    // With CipherKey set to AB in Main, the table's "Hi!" ciphertext decodes without a key
    // argument.
    IniWriteString("Main", "CipherKey", "AB");
    QCOMPARE(defaultCipherKey(), QStringLiteral("AB"));
    QCOMPARE(DecryptString("1019C0A0"), QStringLiteral("Hi!"));
    QCOMPARE(DecryptString(EncryptString("secret"), "AB"), QStringLiteral("secret"));

    // An empty setting cannot serve as a key.
    IniWriteString("Main", "CipherKey", "");
    QCOMPARE(defaultCipherKey(), QStringLiteral("Pelvadonquist"));
    QVERIFY(prompter.messages.isEmpty());
}

// Only a core application is built, since no widgets are created here.
QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
