#pragma once

#include <QString>

// The program's message boxes. Every part of the program, the data layer
// included, reports through these functions; what actually shows the box is a
// replaceable Prompter, so that logic runs headless and tests can record the
// texts and answer questions.

enum class MessageKind {
    Info, // caption "完成", information icon
    Error, // caption "错误", error icon
    Tip, // caption "提示", information icon
    Plain, // the plain box without caption or icon, used for error reports
};

// The answers to "save the changes?" when a window with unsaved changes
// closes.
enum class SaveAnswer {
    Save,
    Discard,
    Cancel
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual void message(MessageKind kind, const QString &text) = 0;
    // A message with the words of the system or server behind it, shown
    // only on request ("详细信息"); without such a box, the text alone.
    virtual void messageWithDetails(MessageKind kind, const QString &text, const QString &details)
    {
        Q_UNUSED(details);
        message(kind, text);
    }
    // A Yes/No question with caption "确认"; true on Yes.
    virtual bool confirm(const QString &text) = 0;
    // The same question where No is the safe answer and Enter gives No.
    virtual bool confirmDefaultNo(const QString &text) { return confirm(text); }
    // Save, discard or cancel; without a three-way box, Yes saves and No
    // discards.
    virtual SaveAnswer askSave(const QString &text) { return confirm(text) ? SaveAnswer::Save : SaveAnswer::Discard; }
};

// Installs the prompter used from now on (not owned); nullptr restores the
// default, which writes the texts to the debug log and answers No.
void setPrompter(Prompter *prompter);
Prompter &prompter();

void ShowInfo(const QString &text);
void ShowError(const QString &text);
// The error in one plain line; details (English, technical) behind a
// "详细信息" button. Empty details: ShowError.
void ShowErrorWithDetails(const QString &text, const QString &details);
void ShowTip(const QString &text);
bool ShowConfirm(const QString &text);
// A Yes/No question whose default button is No.
bool ShowConfirmDefaultNo(const QString &text);
SaveAnswer ShowSaveQuestion(const QString &text);
void ShowPlain(const QString &text);

// The report every helper shows when it catches an error:
// "函数名：" + function + "\r异常类名：" + kind + "\r异常信息：" + message.
QString errorReportText(const QString &function, const QString &kind, const QString &message);
void ShowErrorReport(const QString &function, const QString &kind, const QString &message);
