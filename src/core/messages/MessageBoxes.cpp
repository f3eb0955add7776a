/*
 * Routes every Show* call to the Prompter that current() points at. Until setPrompter installs
 * another, a LogPrompter writes each text to the info log and answers every question No, so
 * askSave gives Discard. ShowErrorReport builds its text with errorReportText and shows it plain.
 */
#include "core/messages/MessageBoxes.h"

#include "core/i18n/UiText.h"

#include <QDebug>

namespace {

class LogPrompter final : public Prompter
{
public:
    void message(MessageKind, const QString &text) override { qInfo().noquote() << text; }
    bool confirm(const QString &text) override
    {
        qInfo().noquote() << text;
        return false;
    }
};

// Returns a reference to the pointer itself so setPrompter can rebind it; the local statics are
// built on first use.
Prompter *&current()
{
    static LogPrompter fallback;
    static Prompter *instance = &fallback;
    return instance;
}

} // namespace

void setPrompter(Prompter *p)
{
    static LogPrompter fallback;
    // nullptr rebinds to a LogPrompter local to this function, not the one inside current(); both
    // behave alike.
    current() = p ? p : &fallback;
}

Prompter &prompter() { return *current(); }

void ShowInfo(const QString &text) { prompter().message(MessageKind::Info, text); }
void ShowError(const QString &text) { prompter().message(MessageKind::Error, text); }
void ShowErrorWithDetails(const QString &text, const QString &details)
{
    // Details of whitespace only count as empty.
    if (details.trimmed().isEmpty())
        ShowError(text);
    else
        prompter().messageWithDetails(MessageKind::Error, text, details);
}
void ShowTip(const QString &text) { prompter().message(MessageKind::Tip, text); }
bool ShowConfirm(const QString &text) { return prompter().confirm(text); }
bool ShowConfirmDefaultNo(const QString &text) { return prompter().confirmDefaultNo(text); }
SaveAnswer ShowSaveQuestion(const QString &text) { return prompter().askSave(text); }
void ShowPlain(const QString &text) { prompter().message(MessageKind::Plain, text); }

QString errorReportText(const QString &function, const QString &kind, const QString &message)
{
    return tx("函数名：%1").arg(function) + QLatin1Char('\r') + tx("异常类名：%1").arg(kind) + QLatin1Char('\r')
           + tx("异常信息：%1").arg(message);
}

void ShowErrorReport(const QString &function, const QString &kind, const QString &message)
{
    ShowPlain(errorReportText(function, kind, message));
}
