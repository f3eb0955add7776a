/*
 * Runs the three display-free command-line actions against the database and turns each outcome
 * into an exit code: 0 when all agrees, 1 when something differs, 2 when the data cannot be read.
 * Each action first opens the database through openDatabase. Results go to out and failures to
 * err.
 */
#include "core/setup/VerifyCommand.h"

#include "core/audit/ReceiptBook.h"
#include "core/audit/ReceiptCode.h"
#include "core/audit/RecordCheck.h"
#include "core/data/Database.h"
#include "core/i18n/UiText.h"
#include "core/remote/RemoteSettings.h"
#include "core/stats/KeptSums.h"

namespace {

// The database choice is applied before Database::open so that the open uses it; a failed open is
// written to err.
bool openDatabase(QTextStream &err)
{
    applyDatabaseChoice();
    if (Database::open())
        return true;
    err << tx("数据无法读取：%1").arg(Database::lastError()) << '\n';
    return false;
}

} // namespace

int verifyDatabase(QTextStream &out, QTextStream &err)
{
    if (!openDatabase(err))
        return 2;
    // A database never started since the upgrade seals its receipts now,
    // as the first start of the program would.
    if (!ReceiptBook::adoptIfPending().result) {
        // If that sealing fails, nothing is checked and the exit code is 2.
        err << tx("已有收据的核验记录未能建立，下次启动时将再试。") << '\n';
        return 2;
    }
    const RecordCheckResult result = RecordCheck::checkDatabase();
    switch (result.status) {
    case RecordCheckResult::Status::Intact: {
        out << result.summary() << '\n';
        QString error;
        // No value means the sums could not be compared and error says why (exit 2); an empty text
        // means they agree (exit 0); any other text is the first difference (exit 1).
        const std::optional<QString> difference = KeptSums::firstDifference(&error);
        if (!difference) {
            err << error << '\n';
            return 2;
        }
        if (difference->isEmpty())
            return 0;
        out << *difference << tx("（可用 --rebuild-sums 按收据重新计算）") << '\n';
        return 1;
    }
    case RecordCheckResult::Status::Broken:
        out << result.summary() << '\n';
        return 1;
    case RecordCheckResult::Status::Unreadable:
    // Both fall through to the shared report on err with exit code 2.
    case RecordCheckResult::Status::Cancelled:
        break;
    }
    err << result.summary() << '\n';
    return 2;
}

int verifyReceiptCode(const QString &text, QTextStream &out, QTextStream &err)
{
    if (!openDatabase(err))
        return 2;
    const ReceiptCode::Verdict verdict = ReceiptCode::check(text);
    // An unreadable verdict goes to err with exit 2; every other verdict goes to out, and only
    // Unchanged gives 0.
    if (verdict.kind == ReceiptCode::Verdict::Kind::Unreadable) {
        err << verdict.lines.join(QLatin1Char('\n')) << '\n';
        return 2;
    }
    out << verdict.lines.join(QLatin1Char('\n')) << '\n';
    return verdict.kind == ReceiptCode::Verdict::Kind::Unchanged ? 0 : 1;
}

int rebuildKeptSums(QTextStream &out, QTextStream &err)
{
    if (!openDatabase(err))
        return 2;
    if (!KeptSums::rebuild()) {
        err << tx("统计合计未能重新计算。") << '\n';
        return 2;
    }
    out << tx("统计合计已按收据重新计算。") << '\n';
    return 0;
}
