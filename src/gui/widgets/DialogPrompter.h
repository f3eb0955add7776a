#pragma once

#include "core/messages/MessageBoxes.h"

// Shows the program's message boxes as modal dialogs.
class DialogPrompter final : public Prompter
{
public:
    void message(MessageKind kind, const QString &text) override;
    // The plain text first; "详细信息" shows the details under it.
    void messageWithDetails(MessageKind kind, const QString &text, const QString &details) override;
    bool confirm(const QString &text) override;
    bool confirmDefaultNo(const QString &text) override;
    SaveAnswer askSave(const QString &text) override;
};
