#pragma once

#include "core/messages/MessageBoxes.h"

// Shows the program's message boxes as modal dialogs.
class DialogPrompter final : public Prompter
{
public:
    void message(MessageKind kind, const QString &text) override;
    bool confirm(const QString &text) override;
    bool confirmDefaultNo(const QString &text) override;
    SaveAnswer askSave(const QString &text) override;
};
