#include "core/i18n/UiText.h"

#include "core/base/AtomicFile.h"
#include "core/i18n/Translator.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The language file read once and read again only when it changes (another
// language chosen, or a text edited in the custom text editor), so a message
// costs a hash lookup and one stat of the file.
class CurrentTranslator
{
public:
    QString language()
    {
        const QMutexLocker lock(&m_mutex);
        return m_language;
    }

    void setLanguage(const QString &language)
    {
        const QMutexLocker lock(&m_mutex);
        m_language = language;
    }

    QString translate(const QString &text)
    {
        const QMutexLocker lock(&m_mutex);
        const QFileInfo file(languageFilePath(m_language));
        const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
        const qint64 size = file.exists() ? file.size() : -1;
        if (file.absoluteFilePath() != m_path || modified != m_modified || size != m_size) {
            m_path = file.absoluteFilePath();
            m_modified = modified;
            m_size = size;
            m_translator = Translator(m_path);
        }
        return m_translator.translate(text);
    }

private:
    QMutex m_mutex;
    QString m_language;
    QString m_path;
    QDateTime m_modified;
    qint64 m_size = -1;
    Translator m_translator;
};

CurrentTranslator &currentTranslator()
{
    static CurrentTranslator translator;
    return translator;
}

} // namespace

QString currentLanguage() { return currentTranslator().language(); }

void setCurrentLanguage(const QString &language) { currentTranslator().setLanguage(language); }

QString tx(const QString &text) { return currentTranslator().translate(text); }

QString tx(const char *text) { return tx(QString::fromUtf8(text)); }

namespace {

// What goes wrong writing a file is said in the user's language too.
[[maybe_unused]] const bool lentToFiles =
    (AtomicFile::setTranslator(static_cast<QString (*)(const QString &)>(&tx)), true);

} // namespace
