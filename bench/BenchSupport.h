#pragma once

// What the benchmark programs share: a prompter that counts the message
// boxes a run would have shown (any one means something failed), timing
// and the optional number argument.

#include "core/base/AppPaths.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"
#include "core/messages/MessageBoxes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

// Makes dir a program folder with a fresh database (and the Data/Template
// folder) and points the program at it; false, after saying why, when it
// cannot.
inline bool makeProgramFolder(const QTemporaryDir &dir)
{
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("Data/Template"))) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    AppPaths::setProgramDir(dir.path());
    Database::setFilePath(QString());
    QString error;
    if (!Schema::createDatabaseFile(AppPaths::databaseFile(), &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

class CountingPrompter final : public Prompter
{
public:
    CountingPrompter() { setPrompter(this); }
    ~CountingPrompter() override { setPrompter(nullptr); }
    void message(MessageKind, const QString &text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++count;
    }
    bool confirm(const QString &) override { return false; }
    int count = 0;
};

inline double elapsedMs(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

inline double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The first command-line argument as a number of at least minimum, or
// fallback when there is none; nullopt (after printing usage) otherwise.
inline std::optional<int> numberArgument(int argc, char *argv[], int fallback, int minimum, const char *usage)
{
    if (argc < 2)
        return fallback;
    bool ok = false;
    const int value = QString::fromLocal8Bit(argv[1]).toInt(&ok);
    if (ok && value >= minimum)
        return value;
    std::fprintf(stderr, "usage: %s\n", usage);
    return std::nullopt;
}
