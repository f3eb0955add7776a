/*
 * Puts SecretStore on the desktop keyring through QtKeychain, running each job to its end on a
 * local event loop, so that every call blocks until the store answers or the timeout passes.
 * secretStore() hands out a store set through setSecretStore when there is one, otherwise a single
 * static desktop store.
 */
#include "core/remote/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("Quillora");
// A store that asks the user to unlock it waits for the answer; one that
// never answers is given up.
constexpr int AnswerTimeoutMs = 120 * 1000;

// Runs job to its end on a loop of its own.
SecretStore::Outcome run(QKeychain::Job &job)
{
    // Without an application object no event loop can run the job.
    if (!QCoreApplication::instance())
        return SecretStore::Outcome::Unavailable;
    // The jobs live on the caller's stack; auto-deletion would delete them once they finish.
    job.setAutoDelete(false);
    // A desktop without a keyring then fails here instead of keeping the secret elsewhere, so the
    // password goes into the settings file.
    job.setInsecureFallback(false);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(AnswerTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish during start(); waiting then would only run into the timeout.
    if (!finished)
        loop.exec();
    // No answer within 120 seconds counts as no store.
    if (!finished)
        return SecretStore::Outcome::Unavailable;
    switch (job.error()) {
    case QKeychain::NoError:
        return SecretStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return SecretStore::Outcome::NotFound;
    default:
        return SecretStore::Outcome::Unavailable;
    }
}

class DesktopSecretStore final : public SecretStore
{
public:
    Outcome read(const QString &key, QString *secret) override
    {
        QKeychain::ReadPasswordJob job(Service);
        job.setKey(key);
        const Outcome outcome = run(job);
        // On any other outcome *secret is left as it was.
        if (outcome == Outcome::Done)
            *secret = job.textData();
        return outcome;
    }

    Outcome write(const QString &key, const QString &secret) override
    {
        QKeychain::WritePasswordJob job(Service);
        job.setKey(key);
        job.setTextData(secret);
        return run(job);
    }

    Outcome remove(const QString &key) override
    {
        QKeychain::DeletePasswordJob job(Service);
        job.setKey(key);
        return run(job);
    }
};

// Null until setSecretStore installs a store; the pointer is not owned.
SecretStore *&chosenStore()
{
    static SecretStore *store = nullptr;
    return store;
}

} // namespace

SecretStore &secretStore()
{
    static DesktopSecretStore desktop;
    return chosenStore() ? *chosenStore() : desktop;
}

void setSecretStore(SecretStore *store) { chosenStore() = store; }
