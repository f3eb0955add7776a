/*
 * Turns the raw argument list into a CommandLine record and makes the texts shown for --help,
 * --version and a refused command line. parse registers each option with QCommandLineParser,
 * copies what it found into the record, and gathers unknown options and positional arguments in
 * unknown. A failed parse with no unknown option is taken to mean an option lacks its value.
 * refusal reads the record afterwards, so parse must run first; helpText and versionText stand on
 * their own.
 */
#include "core/setup/CommandLine.h"

#include "core/base/AppInfo.h"
#include "core/i18n/UiText.h"

#include <QCommandLineParser>

namespace {
const QString DataDirOption = QStringLiteral("data-dir");
const QString VerifyReceiptOption = QStringLiteral("verify-receipt");
} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // A single dash before a word names a long option, so "-verify" is read as "--verify" rather
    // than as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    // The value name DIR is what makes this option take a value; descriptions stay empty because
    // helpText writes its own.
    const QCommandLineOption dataDir(DataDirOption, QString(), QStringLiteral("DIR"));
    const QCommandLineOption verify(QStringLiteral("verify"));
    const QCommandLineOption verifyReceipt(VerifyReceiptOption, QString(), QStringLiteral("TEXT"));
    const QCommandLineOption rebuildSums(QStringLiteral("rebuild-sums"));
    parser.addOptions({help, version, dataDir, verify, verifyReceipt, rebuildSums});

    CommandLine line;
    if (!parser.parse(arguments)) {
        // Qt says which option lacks its value only in English; the
        // options with a value are ours to name.
        if (parser.unknownOptionNames().isEmpty()) {
            // Only the last argument can lack its value. When it ends in "-verify-receipt" that
            // option is named, otherwise --data-dir, the one other option with a value. For
            // example, {"quillora", "--verify-receipt"} gives "--verify-receipt"; the size check
            // keeps the program name from counting on its own.
            const bool receiptLast =
                arguments.size() > 1 && arguments.last().endsWith(QStringLiteral("-") + VerifyReceiptOption);
            line.missingValue = QStringLiteral("--") + (receiptLast ? VerifyReceiptOption : DataDirOption);
        }
    }
    line.help = parser.isSet(help);
    line.version = parser.isSet(version);
    line.dataDir = parser.value(dataDir);
    line.verify = parser.isSet(verify);
    line.verifyReceiptGiven = parser.isSet(verifyReceipt);
    line.verifyReceipt = parser.value(verifyReceipt);
    line.rebuildSums = parser.isSet(rebuildSums);
    // The parser hands names back without dashes: a one-letter name gets "-" and any longer one
    // "--", so "-x" stays "-x" while "-foo" is shown as "--foo".
    for (const QString &name : parser.unknownOptionNames())
        line.unknown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    // The program takes no positional arguments, so each one is refused along with the unknown
    // options.
    line.unknown << parser.positionalArguments();
    return line;
}

QString CommandLine::helpText(const QString &programName)
{
    const QStringList lines = {
        tx("用法：%1 [选项]").arg(programName),
        tx("Quillora 开具、保存并打印收据。"),
        QString(),
        tx("选项："),
        QStringLiteral("  -h, --help          ") + tx("显示本帮助后退出"),
        QStringLiteral("  -v, --version       ") + tx("显示版本后退出"),
        QStringLiteral("      --data-dir DIR  ") + tx("以 DIR 为数据目录（数据库、设置、语言文件、模板）"),
        QStringLiteral("      --verify        ")
            + tx("核验数据：收据与其记录是否一致，无需显示器；完整时退出码为 0，有不符时为 1，无法读取时为 2"),
        QStringLiteral("      --verify-receipt TEXT  ")
            + tx(
                "核验一张纸质收据：TEXT 为其二维码内容，或收据号码和核验码；与记录一致时退出码为 0，否则为 1，无法读取时为 2"),
        QStringLiteral("      --rebuild-sums  ")
            + tx(
                "按收据明细重新计算统计用的合计（--verify 发现合计不符时），无需显示器；完成时退出码为 0，无法完成时为 2"),
        QString(),
        tx("不给出 --data-dir 时：程序旁有可写的 Data 文件夹则用它，否则用 $XDG_DATA_HOME/quillora/（默认 ~/.local/share/quillora/）。"),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString CommandLine::versionText()
{
    return AppInfo::ProductName + QLatin1Char(' ') + AppInfo::VersionText + QLatin1Char('\n');
}

QString CommandLine::refusal() const
{
    // A missing value is reported before unknown arguments; the option's name decides whether the
    // message asks for a code or for a folder.
    if (!missingValue.isEmpty())
        return missingValue.endsWith(VerifyReceiptOption) ? tx("选项 %1 缺少核验码").arg(missingValue)
                                                          : tx("选项 %1 缺少目录").arg(missingValue);
    if (!unknown.isEmpty())
        return tx("无法识别的参数：%1（--help 列出可用的选项）").arg(unknown.join(QLatin1Char(' ')));
    return QString();
}
