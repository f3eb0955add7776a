/*
 * Checks the Password helper's hashing, verification and hash detection through QtTest, where each
 * *_data function feeds rows to the slot of the same name. initTestCase hashes the three fixed
 * passwords once into m_hashes, and later slots look those hashes up by password. So initTestCase
 * must run first, and a row whose password is not one of the three would get an empty hash. The
 * other slots cover a fresh hash per call, a damaged hash, hashes made elsewhere with other
 * settings, and stored values in plain text, which verify is expected to compare exactly.
 */
#include "core/base/Password.h"

#include <QtTest>

// Hashing is deliberately slow, so every password is hashed once in
// initTestCase and the tests check candidates against those hashes.
class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hashHasArgon2idForm_data();
    void hashHasArgon2idForm();
    void verifyAgainstHash_data();
    void verifyAgainstHash();
    void sameTextHashesDiffer();
    void tamperedHashFails();
    void olderArgon2Hashes_data();
    void olderArgon2Hashes();
    void clearTextStoredValue_data();
    void clearTextStoredValue();
    void isHash_data();
    void isHash();

private:
    // Keyed by the clear password itself, so Empty is a key like any other and its hash is found
    // the same way.
    QHash<QString, QString> m_hashes; // password -> its hash
};

namespace {

const QString Latin = QStringLiteral("Admin123");
const QString Chinese = QStringLiteral("收据管理员密码");
// A null QString; QString compares null and empty as equal, so it matches the "" candidates in the
// rows below and works as a hash key.
const QString Empty;

} // namespace

void TestPassword::initTestCase()
{
    // One hash per password. A failed QVERIFY2 here ends initTestCase, and QtTest then runs none
    // of the test slots.
    for (const QString &password : {Latin, Chinese, Empty}) {
        const QString hashed = Password::hash(password);
        QVERIFY2(!hashed.isEmpty(), "hashing failed");
        m_hashes.insert(password, hashed);
    }
}

void TestPassword::hashHasArgon2idForm_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("latin") << Latin;
    QTest::newRow("chinese") << Chinese;
    QTest::newRow("empty") << Empty;
}

void TestPassword::hashHasArgon2idForm()
{
    QFETCH(QString, password);
    const QString hashed = m_hashes.value(password);
    // Hashes must come out in the encoded text form with the Argon2id prefix, not as raw bytes.
    QVERIFY(hashed.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(Password::isHash(hashed));
    // The empty password is skipped because every string contains the empty string.
    if (!password.isEmpty())
        QVERIFY(!hashed.contains(password));
}

void TestPassword::verifyAgainstHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("latin, right") << Latin << Latin << true;
    // Near misses must fail: one digit off, other letter case, a trailing blank and empty input.
    // So verify may neither trim nor fold case.
    QTest::newRow("latin, wrong") << Latin << "Admin124" << false;
    QTest::newRow("latin, other case") << Latin << "admin123" << false;
    QTest::newRow("latin, trailing blank") << Latin << "Admin123 " << false;
    QTest::newRow("latin, empty") << Latin << "" << false;
    QTest::newRow("chinese, right") << Chinese << Chinese << true;
    QTest::newRow("chinese, one character off") << Chinese << "收据管理员密玛" << false;
    // The empty password still gets a real hash and verifies only against empty input, not against
    // a blank.
    QTest::newRow("empty, right") << Empty << "" << true;
    QTest::newRow("empty, blank") << Empty << " " << false;
}

void TestPassword::verifyAgainstHash()
{
    QFETCH(QString, password);
    QFETCH(QString, candidate);
    QFETCH(bool, accepted);

    QCOMPARE(Password::verify(candidate, m_hashes.value(password)), accepted);
}

void TestPassword::sameTextHashesDiffer()
{
    // A second hash of the same text must differ from the first yet still verify, which holds only
    // if each call uses a new random salt.
    const QString again = Password::hash(Latin);
    QVERIFY(!again.isEmpty());
    QVERIFY(again != m_hashes.value(Latin));
    QVERIFY(Password::verify(Latin, again));
}

void TestPassword::tamperedHashFails()
{
    QString hashed = m_hashes.value(Latin);
    const int last = hashed.size() - 1;
    // Flips the last character: 'A' becomes 'B' and anything else becomes 'A', so the character
    // always changes while the string keeps its length and form.
    hashed[last] = hashed.at(last) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QVERIFY(!Password::verify(Latin, hashed));
    // A bare prefix looks like a hash but carries no parameters, salt or digest, and must be
    // refused.
    QVERIFY(!Password::verify(Latin, QStringLiteral("$argon2id$")));
    // Even when the candidate equals the stored text, a value that starts like a hash is not
    // compared as clear text.
    QVERIFY(!Password::verify(QStringLiteral("$argon2id$"), QStringLiteral("$argon2id$")));
}

void TestPassword::olderArgon2Hashes_data()
{
    // Each row carries its variant and cost parameters inside the string, and verify is expected
    // to accept both variants.
    QTest::addColumn<QString>("stored");

    // Made with libsodium at its cheapest settings for "旧密码Old1".
    QTest::newRow("argon2i")
        << "$argon2i$v=19$m=8,t=3,p=1$rfJONoLjCYpzhH17OhJjsA$gRHw9RD9A4zibzwn603Es1X5sNZ1OtXohkLvNWlUp3Q";
    QTest::newRow("argon2id")
        << "$argon2id$v=19$m=8,t=1,p=1$6YjQEiIgPAri7+FXAEG9tg$YcRuNicd0Cz6dFfEF/fRjtFiBroopVWwLkHSL5stS70";
}

void TestPassword::olderArgon2Hashes()
{
    QFETCH(QString, stored);

    QVERIFY(Password::isHash(stored));
    QVERIFY(Password::verify(QStringLiteral("旧密码Old1"), stored));
    // The same text with one letter lowered must fail against the same stored value.
    QVERIFY(!Password::verify(QStringLiteral("旧密码old1"), stored));
}

void TestPassword::clearTextStoredValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("same") << "admin"
                          << "admin" << true;
    QTest::newRow("other case") << "admin"
                                << "Admin" << false;
    QTest::newRow("trailing blank") << "admin"
                                    << "admin " << false;
    QTest::newRow("chinese, same") << "密码"
                                   << "密码" << true;
    QTest::newRow("chinese, different") << "密码"
                                        << "密吗" << false;
    QTest::newRow("empty, same") << ""
                                 << "" << true;
    QTest::newRow("empty, typed something") << ""
                                            << "x" << false;
    QTest::newRow("dollar text, same") << "$secret$"
                                       << "$secret$" << true;
}

void TestPassword::clearTextStoredValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, candidate);
    QFETCH(bool, accepted);

    // None of these values counts as a hash, not even the one wrapped in dollar signs, so verify
    // has to compare them as text.
    QVERIFY(!Password::isHash(stored));
    QCOMPARE(Password::verify(candidate, stored), accepted);
}

void TestPassword::isHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");

    QTest::newRow("argon2id prefix") << "$argon2id$v=19$..." << true;
    QTest::newRow("argon2i prefix") << "$argon2i$v=19$..." << true;
    QTest::newRow("other scheme") << "$2y$10$abcdef" << false;
    // Detection requires the prefix at position 0, in lower case, with its closing dollar sign.
    QTest::newRow("prefix not at the start") << " $argon2id$v=19" << false;
    QTest::newRow("upper case") << "$ARGON2ID$v=19" << false;
    QTest::newRow("prefix without closing dollar") << "$argon2id" << false;
    QTest::newRow("clear text") << "123456" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPassword::isHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);

    QCOMPARE(Password::isHash(stored), expected);
}

// QTEST_APPLESS_MAIN runs without an application object; nothing here uses widgets or an event
// loop.
QTEST_APPLESS_MAIN(TestPassword)
#include "tst_password.moc"
